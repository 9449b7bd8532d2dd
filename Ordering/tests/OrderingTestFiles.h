/*
 * Writes and reads whole files for the tests, reporting a failed write as a test failure and a
 * failed read as a marker value.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace OrderingTest {

// A failed assertion leaves this function but not the calling test.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(content.size(), file.write(content));
}

// "<missing>" when the file cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace OrderingTest
