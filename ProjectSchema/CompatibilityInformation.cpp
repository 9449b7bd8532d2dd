/*
 * Defines the schema version numbers of this program and decides whether a stored project may be
 * read or written by it. The version record passes its three numbers through the archive and is
 * then checked by the overload that matches the archive's direction. Refusal is reported by
 * throwing UnsupportedVersionException. Later code can ask IsFeatureSupported whether a document
 * is new enough to hold a given feature.
 */
#include "ProjectSchema/CompatibilityInformation.h"

#include "ProjectSchema/Process.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ProjectSchema/UnsupportedVersionException.h"
#include "ProjectSchema/VersionSupport.h"

namespace vantorel {

CompatibilityInformation::CompatibilityInformation(int i_version, int i_minimal_reader_version,
                                                   int i_minimal_compatible_version)
    : Version(i_version), MinimalReaderVersion(i_minimal_reader_version),
      MinimalCompatibleVersion(i_minimal_compatible_version)
{
}

std::string const& CompatibilityInformation::GetInternalName()
{
    static std::string const name("CompatibilityInformation");
    return name;
}

int GetProjectSchemaVersion()
{
    // Compared with the minimums stored in a project, so raising it lets this program accept
    // projects that demand more.
    return 2;
}

int GetProjectSchemaMinimalReaderVersion()
{
    // Stored with new projects through the function below; it is not consulted when this program
    // checks a project it reads.
    return 2;
}

int GetProjectSchemaMinimalCompatibleVersion()
{
    // Has two uses: it is stored with new projects, and it is the lowest project version that the
    // reading check accepts.
    return 2;
}

CompatibilityInformation GetProjectSchemaCompatibilityInformation()
{
    return CompatibilityInformation(GetProjectSchemaVersion(), GetProjectSchemaMinimalReaderVersion(),
                                    GetProjectSchemaMinimalCompatibleVersion());
}

namespace io {

UnsupportedVersionException::UnsupportedVersionException(std::string const& i_message) : std::runtime_error(i_message)
{
}

UnsupportedVersionException::~UnsupportedVersionException() = default;

void EnsureVersionIsSupported(Deserializer const&, CompatibilityInformation const& i_information)
{
    // Judged by the stored minimum, not by the stored version: version 5 with minimal reader 2
    // passes, while minimal reader 3 throws because 2 < 3.
    if (GetProjectSchemaVersion() < i_information.MinimalReaderVersion)
        throw UnsupportedVersionException(
            "Unable to deserialize data model with newer version: " + std::to_string(i_information.Version) +
            "\nMinimal reader version to deserialize this document: " +
            std::to_string(i_information.MinimalReaderVersion) +
            "\nCurrent version: " + std::to_string(GetProjectSchemaVersion()));
    // A project of version 1 is refused here because 1 < 2.
    if (i_information.Version < GetProjectSchemaMinimalCompatibleVersion())
        throw UnsupportedVersionException(
            "Unable to deserialize data model with older version: " + std::to_string(i_information.Version) +
            "\nMinimal compatible version to deserialize this document: " +
            std::to_string(i_information.MinimalCompatibleVersion) +
            "\nCurrent version: " + std::to_string(GetProjectSchemaVersion()));
}

void EnsureVersionIsSupported(Serializer const&, CompatibilityInformation const& i_information)
{
    // Writing tests a different stored minimum from reading, so a project can be readable and
    // still refuse to be written.
    if (GetProjectSchemaVersion() < i_information.MinimalCompatibleVersion)
        throw UnsupportedVersionException(
            "Unable to serialize data model with newer version: " + std::to_string(i_information.Version) +
            "\nMinimal compatible version to serialize this document: " +
            std::to_string(i_information.MinimalCompatibleVersion) +
            "\nCurrent version: " + std::to_string(GetProjectSchemaVersion()));
}

bool IsFeatureSupported(Deserializer const& i_archive, int i_feature_version)
{
    // The version is the one given to the reader at construction; a document of version 2 has
    // features numbered 2 or lower.
    return i_archive.GetProjectSchemaVersion() >= i_feature_version;
}

bool IsFeatureSupported(Serializer const&, int)
{
    // A writer produces the current schema, so no feature is held back.
    return true;
}

namespace {

template <class Archive, class Record> void CompatibilityInformationVisit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Version", io_record.Version));
    Process(io_archive, MakeNamedValue("MinimalReaderVersion", io_record.MinimalReaderVersion));
    Process(io_archive, MakeNamedValue("MinimalCompatibleVersion", io_record.MinimalCompatibleVersion));
    // Archive selects the reading or the writing check. By the time it throws, the numbers have
    // already passed through the archive, so a reader's record is filled even on refusal.
    EnsureVersionIsSupported(io_archive, io_record);
}

} // namespace

void Process(Serializer& io_archive, CompatibilityInformation const& i_value)
{
    CompatibilityInformationVisit(io_archive, i_value);
}

void Process(Deserializer& io_archive, CompatibilityInformation& o_value)
{
    CompatibilityInformationVisit(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
