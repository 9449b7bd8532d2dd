#include "Utilities/PrivateFolder.h"

#include <gtest/gtest.h>

namespace {

// The next save or opening removes what matches the shape of a private folder (when its lock is free): every name
// that a save or an opening makes must match it, and a folder of the user's that merely looks alike must not.
TEST(PrivateFolderName, TheLeftoversShapeTakesTheNamesOfSavesAndOpeningsAndNoOthers)
{
    using Utilities::PrivateFolder;
    for (const PrivateFolder::Purpose purpose : {PrivateFolder::Purpose::Saving, PrivateFolder::Purpose::Opening}) {
        const QString made = PrivateFolder::createName(purpose);
        EXPECT_TRUE(PrivateFolder::isName(made)) << made.toStdString();
        EXPECT_NE(made, PrivateFolder::createName(purpose));
    }
    EXPECT_TRUE(PrivateFolder::createName(PrivateFolder::Purpose::Saving).endsWith(QStringLiteral(".saving")));
    EXPECT_TRUE(PrivateFolder::createName(PrivateFolder::Purpose::Opening).endsWith(QStringLiteral(".opening")));

    const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    for (const QString& other :
         {uuid + QStringLiteral(".saving"), QStringLiteral(".%1.saving.old").arg(uuid),
          QStringLiteral(".%1.vantorel").arg(uuid), QStringLiteral(".%1.saving").arg(uuid.toUpper()),
          QStringLiteral(".%1.saving").arg(uuid.chopped(1)), QStringLiteral("..saving"),
          QStringLiteral("x.%1.saving").arg(uuid), QStringLiteral(".%1.openings").arg(uuid),
          QStringLiteral(".%1.rollback").arg(uuid)})
        EXPECT_FALSE(PrivateFolder::isName(other)) << other.toStdString();
    EXPECT_TRUE(PrivateFolder::isName(QStringLiteral(".%1.saving").arg(uuid)));
    EXPECT_TRUE(PrivateFolder::isName(QStringLiteral(".%1.opening").arg(uuid)));
}

} // namespace
