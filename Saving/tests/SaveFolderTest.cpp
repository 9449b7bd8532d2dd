#include "Saving/internal/SaveFolder.h"

#include <gtest/gtest.h>

namespace {

// The next save removes what matches the shape of a save's folder (when its lock is free): every name a save makes
// must match it, and a folder of the user's that merely looks alike must not.
TEST(SaveFolderName, TheLeftoversShapeTakesTheSavesNamesAndNoOthers)
{
    const QString made = Saving::internal::createSaveFolderName();
    EXPECT_TRUE(Saving::internal::isSaveFolderName(made)) << made.toStdString();
    EXPECT_NE(made, Saving::internal::createSaveFolderName());

    const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    for (const QString& other :
         {uuid + QStringLiteral(".saving"), QStringLiteral(".%1.saving.old").arg(uuid),
          QStringLiteral(".%1.vantorel").arg(uuid), QStringLiteral(".%1.saving").arg(uuid.toUpper()),
          QStringLiteral(".%1.saving").arg(uuid.chopped(1)), QStringLiteral("..saving"),
          QStringLiteral("x.%1.saving").arg(uuid)})
        EXPECT_FALSE(Saving::internal::isSaveFolderName(other)) << other.toStdString();
    EXPECT_TRUE(Saving::internal::isSaveFolderName(QStringLiteral(".%1.saving").arg(uuid)));
}

} // namespace
