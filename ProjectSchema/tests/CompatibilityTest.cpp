/*
 * Checks the version gate of project documents: which combinations of version, minimal reader
 * version and minimal compatible version can be read or written, and the exact message of each
 * refusal. Reading tests feed hand-built text through the shared helper and compare the outcome as
 * one string. The writing test goes through the serializer instead, and the last test covers the
 * feature query on readers and writers. The expected texts contain the current version 2, so
 * raising the schema version means updating them as well.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ProjectSchema/UnsupportedVersionException.h"
#include "ProjectSchema/VersionSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace vantorel;

// Built by hand because the writer refuses some of these combinations, such as 3, 3, 3, and could
// not produce them for the reading tests.
std::string Document(int i_version, int i_reader, int i_compatible)
{
    return "<CompatibilityInformation><Version>" + std::to_string(i_version) + "</Version><MinimalReaderVersion>" +
           std::to_string(i_reader) + "</MinimalReaderVersion><MinimalCompatibleVersion>" +
           std::to_string(i_compatible) + "</MinimalCompatibleVersion></CompatibilityInformation>";
}

// Turns the outcome of a read into text. The "unsupported: " prefix separates a version refusal
// from other runtime errors, so a test notices when the wrong kind is thrown. Exceptions of other
// types pass through and fail the test.
std::string CompatibilityReadError(std::string const& i_text)
{
    CompatibilityInformation information;
    try {
        schema_test::ReadDocument(i_text, CompatibilityInformation::GetInternalName(), information);
    } catch (io::UnsupportedVersionException const& error) {
        return std::string("unsupported: ") + error.what();
    } catch (std::runtime_error const& error) {
        return error.what();
    }
    return "no error";
}

TEST(Compatibility, SchemaVersionsAreTwo)
{
    EXPECT_EQ(2, GetProjectSchemaVersion());
    EXPECT_EQ(2, GetProjectSchemaMinimalReaderVersion());
    EXPECT_EQ(2, GetProjectSchemaMinimalCompatibleVersion());
    CompatibilityInformation const information = GetProjectSchemaCompatibilityInformation();
    EXPECT_EQ(2, information.Version);
    EXPECT_EQ(2, information.MinimalReaderVersion);
    EXPECT_EQ(2, information.MinimalCompatibleVersion);
    EXPECT_EQ("CompatibilityInformation", CompatibilityInformation::GetInternalName());
    CompatibilityInformation const empty;
    EXPECT_EQ(0, empty.Version);
}

TEST(Compatibility, ReadableProjectsRead)
{
    EXPECT_EQ("no error", CompatibilityReadError(Document(2, 2, 2)));
    // A newer schema that version 2 can still read.
    EXPECT_EQ("no error", CompatibilityReadError(Document(3, 2, 3)));
}

TEST(Compatibility, NewerProjectIsRefused)
{
    // Differs from the readable 3, 2, 3 above in the minimal reader version: 3 is more than the
    // current version 2, so the document is refused.
    EXPECT_EQ("unsupported: Unable to deserialize data model with newer version: 3\n"
              "Minimal reader version to deserialize this document: 3\n"
              "Current version: 2",
              CompatibilityReadError(Document(3, 3, 3)));
}

TEST(Compatibility, OlderProjectIsRefused)
{
    EXPECT_EQ("unsupported: Unable to deserialize data model with older version: 1\n"
              "Minimal compatible version to deserialize this document: 1\n"
              "Current version: 2",
              CompatibilityReadError(Document(1, 1, 1)));
}

TEST(Compatibility, MissingNumberFailsBeforeTheCheck)
{
    // Version 9 with minimal reader version 9 would be refused as too new. The missing element is
    // reported instead, so all three numbers are read before they are judged.
    EXPECT_EQ("Cannot get child deserializer, path: /CompatibilityInformation/MinimalCompatibleVersion",
              CompatibilityReadError("<CompatibilityInformation><Version>9</Version><MinimalReaderVersion>9"
                                     "</MinimalReaderVersion></CompatibilityInformation>"));
}

TEST(Compatibility, WritingChecksTheMinimalCompatibleVersion)
{
    CompatibilityInformation read;
    schema_test::ReadDocument(
        schema_test::WriteDocument("CompatibilityInformation", GetProjectSchemaCompatibilityInformation()),
        "CompatibilityInformation", read);
    EXPECT_EQ(2, read.Version);
    try {
        // The exception is expected from this call, and the line after it is reached only when
        // nothing was thrown. The message speaks of serializing and names the minimal compatible
        // version, unlike the one for reading.
        schema_test::WriteDocument("CompatibilityInformation", CompatibilityInformation(3, 3, 3));
        ADD_FAILURE() << "wrote a project this program may not write into";
    } catch (io::UnsupportedVersionException const& error) {
        EXPECT_STREQ("Unable to serialize data model with newer version: 3\n"
                     "Minimal compatible version to serialize this document: 3\n"
                     "Current version: 2",
                     error.what());
    }
}

TEST(Compatibility, FeatureSupportFollowsTheReaderVersion)
{
    std::istringstream stream("<Root/>");
    // The last argument is the version that the feature query compares with: with 3, feature
    // version 3 is supported and 4 is not. A writer reports support even for 100.
    io::Deserializer reader(stream, "Root", 3);
    EXPECT_TRUE(io::IsFeatureSupported(reader, 3));
    EXPECT_FALSE(io::IsFeatureSupported(reader, 4));
    std::ostringstream out;
    io::Serializer writer(out, "Root");
    EXPECT_TRUE(io::IsFeatureSupported(writer, 100));
}

} // namespace
