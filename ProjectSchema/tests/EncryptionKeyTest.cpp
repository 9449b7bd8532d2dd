/*
 * Pins how the encryption key is derived from a seed and a 32-byte table. The key bytes checked
 * here are the low bytes of successive Mersenne Twister outputs, XORed with the table byte at the
 * same index. InitializeProjectSchemaEncryptionKey replaces the material behind later getter
 * calls, so the setting outlives a test and the fixture has to reset it.
 */
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"

#include <gtest/gtest.h>

namespace {

using namespace vantorel;

// Restores the built-in material whatever a test configured.
class EncryptionKey : public ::testing::Test
{
protected:
    void TearDown() override { InitializeProjectSchemaEncryptionKey(GetDefaultProjectSchemaKeyMaterial()); }
};

TEST_F(EncryptionKey, IsTheSameOnEveryCall)
{
    EXPECT_EQ(GetProjectSchemaEncryptionKey(), GetProjectSchemaEncryptionKey());
}

TEST_F(EncryptionKey, BuiltInKeyNeverChanges)
{
    // Every existing project file is encrypted with this key (checked against a separate MT19937).
    ProjectSchemaEncryptionKey const expected = {
        0xD5, 0x2D, 0x0C, 0xA7, 0xFD, 0xB1, 0xE2, 0x9B, 0xCC, 0xC7, 0x54, 0x05, 0xD8, 0x81, 0xA0, 0x27,
        0xD8, 0x2A, 0x03, 0xEE, 0x67, 0xC4, 0xEC, 0x69, 0x47, 0x19, 0x5B, 0xDB, 0x51, 0x0C, 0x38, 0xC3,
    };
    EXPECT_EQ(expected, GetProjectSchemaEncryptionKey());
}

TEST_F(EncryptionKey, DerivesFromMersenneTwisterLowBytes)
{
    // The reference generator seeded with 5489 starts 3499211612, 581869302, 3890346734.
    InitializeProjectSchemaEncryptionKey(ProjectSchemaKeyMaterial{5489u, {}});
    ProjectSchemaEncryptionKey const plain = GetProjectSchemaEncryptionKey();
    EXPECT_EQ(3499211612u & 0xFFu, plain[0]);
    EXPECT_EQ(581869302u & 0xFFu, plain[1]);
    EXPECT_EQ(3890346734u & 0xFFu, plain[2]);

    std::array<unsigned char, 32> table{};
    // With only the ends of the table set, plain[0] = 0x5C becomes 0x5C ^ 0xFF = 0xA3 while
    // plain[1] = 0xF6 stays. A reversed or shifted table would fail.
    table[0] = 0xFF;
    table[31] = 0x0F;
    InitializeProjectSchemaEncryptionKey(ProjectSchemaKeyMaterial{5489u, table});
    ProjectSchemaEncryptionKey const masked = GetProjectSchemaEncryptionKey();
    EXPECT_EQ(plain[0] ^ 0xFF, masked[0]);
    EXPECT_EQ(plain[1], masked[1]);
    EXPECT_EQ(plain[31] ^ 0x0F, masked[31]);
}

TEST_F(EncryptionKey, ConfiguredMaterialReplacesTheBuiltInOne)
{
    ProjectSchemaEncryptionKey const builtIn = GetProjectSchemaEncryptionKey();
    ProjectSchemaKeyMaterial configured = GetDefaultProjectSchemaKeyMaterial();
    configured.Seed += 1;
    InitializeProjectSchemaEncryptionKey(configured);
    EXPECT_NE(builtIn, GetProjectSchemaEncryptionKey());
    // Going back to the earlier material must give the earlier key, so derivation may not depend
    // on previous initializations.
    InitializeProjectSchemaEncryptionKey(GetDefaultProjectSchemaKeyMaterial());
    EXPECT_EQ(builtIn, GetProjectSchemaEncryptionKey());
}

} // namespace
