#include "Core/Settings.h"

#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <string>

namespace Core {

namespace {

QString keyOf(const QString& i_group, const QString& i_key)
{
    return i_group.isEmpty() ? i_key : i_group + '/' + i_key;
}

std::string encodedPathOf(const QString& i_path)
{
    return QFile::encodeName(i_path).toStdString();
}

} // namespace

Settings& Settings::getInstance()
{
    // Destroyed at exit, which writes out what is still pending.
    static Settings instance;
    return instance;
}

Settings::Settings() = default;

Settings::~Settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_store)
        writeOut();
}

void Settings::writeOut() const
{
    m_store->sync();
    // The settings name the last user and the folders of opened plannings: the file is the user's alone.
    vek::PrivateFiles::Narrow(encodedPathOf(m_store->fileName()));
}

QSettings& Settings::store() const
{
    if (!m_store)
        openStore(QString());
    return *m_store;
}

void Settings::openStore(const QString& i_path) const
{
    if (m_store)
        writeOut();
    if (i_path.isEmpty())
        m_store =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    else
        m_store = std::make_unique<QSettings>(i_path, QSettings::IniFormat);
}

QVariant Settings::getValue(const QString& i_group, const QString& i_key, const QVariant& i_default) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return store().value(keyOf(i_group, i_key), i_default);
}

void Settings::setValue(const QString& i_group, const QString& i_key, const QVariant& i_value, bool i_writeNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Qt may write the file later by itself: it is made in a folder that is the user's alone.
    vek::PrivateFiles::MakeFolder(encodedPathOf(QFileInfo(store().fileName()).absolutePath()));
    store().setValue(keyOf(i_group, i_key), i_value);
    if (i_writeNow)
        writeOut();
}

void Settings::setFilePath(const QString& i_path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    openStore(i_path);
}

QString Settings::getFilePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return store().fileName();
}

} // namespace Core
