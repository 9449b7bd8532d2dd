#include "Saving/internal/FileReplacement.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(HiddenProjectFileName, IsADotAUuidAndTheProjectExtension)
{
    const QRegularExpression form(
        QStringLiteral("^\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.vantorel$"));
    const QString first = Saving::internal::createHiddenProjectFileName();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, Saving::internal::createHiddenProjectFileName());
}

} // namespace
