#include "Saving/internal/SaveFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveFolderName, IsADotAUuidAndTheSavingSuffix)
{
    const QString first = Saving::internal::createSaveFolderName();
    EXPECT_TRUE(Saving::internal::isSaveFolderName(first)) << first.toStdString();
    EXPECT_TRUE(first.startsWith('.') && first.endsWith(QStringLiteral(".saving"))) << first.toStdString();
    EXPECT_EQ(44, first.size()) << first.toStdString();
    EXPECT_NE(first, Saving::internal::createSaveFolderName());
}

} // namespace
