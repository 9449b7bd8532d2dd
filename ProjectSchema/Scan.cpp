/*
 * Stores and restores a scan with its nested parts: contrast control points, slice images, scanner
 * settings and lab details. Each part has a visitor that lists its elements once, and a writer and
 * a reader that both call it; the scan's visitor reaches the parts through named values and
 * containers, which call those members in turn. Compression types are stored by name through a
 * table. The scan's writer checks the ids and the pixel size before it adds the first element; its
 * reader does not run these checks.
 */
#include "ProjectSchema/Scan.h"

#include "ProjectSchema/NamedEnum.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/internal/IdCheck.h"
#include <cmath>
#include <stdexcept>

namespace vantorel {

// A new scan starts with the axes X, Y and Z in this order, each with its flag false, until a
// reader or caller replaces Orientation.
Scan::Scan()
    : Orientation(vek::OrientedAxis3D(vek::Axis3D::X, false), vek::OrientedAxis3D(vek::Axis3D::Y, false),
                  vek::OrientedAxis3D(vek::Axis3D::Z, false))
{
}

const std::string& Scan::GetInternalName()
{
    static const std::string name("Scan");
    return name;
}

namespace io {

namespace {

const NamedEnum<Scan::CompressionType>& CompressionTypeNames()
{
    // The lambda fills the table before it becomes const, and the static keeps it for later calls,
    // so the references handed out stay valid.
    static const NamedEnum<Scan::CompressionType> names = [] {
        NamedEnum<Scan::CompressionType> table;
        table.Assign(Scan::CompressionType::Ct, "ct");
        table.Assign(Scan::CompressionType::Mr, "mr");
        table.Assign(Scan::CompressionType::Min, "min");
        table.Assign(Scan::CompressionType::Air, "air");
        table.Assign(Scan::CompressionType::None, "none");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const Scan::CompressionType& i_value)
{
    CompressionTypeNames().Write(io_archive, i_value);
}

// The match is exact: "ct" gives Ct, while "CT" throws and leaves o_value as it was.
void Process(Deserializer& io_archive, Scan::CompressionType& o_value)
{
    CompressionTypeNames().Read(io_archive, o_value);
}

namespace {

template <class Archive, class Record> void VisitScan(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Date", io_record.Date));
    Process(io_archive, MakeNamedValue("ClinicalId", io_record.ClinicalId));
    Process(io_archive, MakeNamedValue("OriginalGrayValuesRange", io_record.OriginalGrayValuesRange));
    Process(io_archive, MakeNamedValue("ContrastGrayValuesRange", io_record.ContrastGrayValuesRange));
    Process(io_archive, MakeNamedContainer("ContrastFunction", "ControlPoint", io_record.ContrastFunction));
    Process(io_archive, MakeNamedValue("ImageSize", io_record.ImageSize));
    Process(io_archive, MakeNamedValue("PixelSize", io_record.PixelSize));
    Process(io_archive, MakeNamedValue("Orientation", io_record.Orientation));
    // Order matters: a planning's image indices are zero-based positions in this list, so indices
    // 0 and 2 mean the first and the third slice.
    Process(io_archive, MakeNamedContainer("SliceImages", "SliceImage", io_record.SliceImages));
    Process(io_archive, MakeNamedValue("ScannerConfiguration", io_record.ScannerConfiguration));
    Process(io_archive, MakeNamedValue("LabInformation", io_record.LabInformation));
}

template <class Archive, class Record> void VisitControlPoint(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("GrayValue", io_record.GrayValue));
    Process(io_archive, MakeNamedValue("MappedValue", io_record.MappedValue));
}

template <class Archive, class Record> void VisitSliceImage(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("TablePosition", io_record.TablePosition));
    Process(io_archive, MakeNamedValue("ImageId", io_record.ImageId));
}

// Reading fails when one of these elements is missing, so a field added here makes scans written
// without it unreadable.
template <class Archive, class Record> void VisitScanner(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ManufacturerName", io_record.ManufacturerName));
    Process(io_archive, MakeNamedValue("ScannerModel", io_record.ScannerModel));
    Process(io_archive, MakeNamedValue("Voltage", io_record.Voltage));
    Process(io_archive, MakeNamedValue("Amperage", io_record.Amperage));
    Process(io_archive, MakeNamedValue("ExposureTime", io_record.ExposureTime));
    Process(io_archive, MakeNamedValue("Exposure", io_record.Exposure));
    Process(io_archive, MakeNamedValue("TableHeight", io_record.TableHeight));
    Process(io_archive, MakeNamedValue("ReconstructionDiameter", io_record.ReconstructionDiameter));
    Process(io_archive, MakeNamedValue("SliceThickness", io_record.SliceThickness));
    Process(io_archive, MakeNamedValue("CompressionType", io_record.CompressionType));
    Process(io_archive, MakeNamedValue("Contrast", io_record.Contrast));
    Process(io_archive, MakeNamedValue("ReconstructionAlgorithm", io_record.ReconstructionAlgorithm));
    Process(io_archive, MakeNamedValue("OriginOrientation", io_record.OriginOrientation));
}

template <class Archive, class Record> void VisitLab(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Institute", io_record.Institute));
    Process(io_archive, MakeNamedValue("DentalLab", io_record.DentalLab));
    Process(io_archive, MakeNamedValue("Radiologist", io_record.Radiologist));
    Process(io_archive, MakeNamedValue("Dentist", io_record.Dentist));
    Process(io_archive, MakeNamedValue("Clinician", io_record.Clinician));
    Process(io_archive, MakeNamedValue("Physician", io_record.Physician));
    Process(io_archive, MakeNamedValue("Comments", io_record.Comments));
}

// Sizes cannot be negative by construction, but a NaN component would be written as text no reader takes.
void CheckSize(const std::string& i_path, const vek::Vector<double, 2>& i_size)
{
    for (double component : i_size) {
        // NaN compares unequal to everything, itself included, so an ordinary comparison with a
        // NaN constant would not find it.
        if (std::isnan(component)) {
            throw std::runtime_error("Cannot write size that is not a number, path: " + i_path);
        }
    }
}

// The names passed along repeat the element names used in VisitScan and VisitSliceImage, so that a
// reported path matches the stored element; rename them together.
void CheckValues(const std::string& i_path, const Scan& i_scan)
{
    const Internal::IdCheck check(i_path);
    check.Require("Id", i_scan.Id);
    const Internal::IdCheck slices = check.Child("SliceImages").Child("SliceImage");
    // An empty list passes, as the loop then checks nothing. The slice's position is not handed to
    // the check, which gets the same path for each slice.
    for (const SliceImage& slice : i_scan.SliceImages) {
        slices.Require("ImageId", slice.ImageId);
    }
    CheckSize(i_path + "/PixelSize", i_scan.PixelSize.GetAsVector());
}

} // namespace

void Process(Serializer& io_archive, const Scan& i_value)
{
    // Has to stay ahead of the visit: a check that throws later would leave a half-written scan in
    // the archive.
    CheckValues(io_archive.GetPath(), i_value);
    VisitScan(io_archive, i_value);
}

void Process(Deserializer& io_archive, Scan& o_value)
{
    VisitScan(io_archive, o_value);
}

void Process(Serializer& io_archive, const Scan::ContrastControlPoint& i_value)
{
    VisitControlPoint(io_archive, i_value);
}

void Process(Deserializer& io_archive, Scan::ContrastControlPoint& o_value)
{
    VisitControlPoint(io_archive, o_value);
}

void Process(Serializer& io_archive, const SliceImage& i_value)
{
    VisitSliceImage(io_archive, i_value);
}

void Process(Deserializer& io_archive, SliceImage& o_value)
{
    VisitSliceImage(io_archive, o_value);
}

// The word class is required: ScannerConfiguration is also the name of a data member of Scan,
// which hides the nested class in ordinary lookup.
void Process(Serializer& io_archive, const class Scan::ScannerConfiguration& i_value)
{
    VisitScanner(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Scan::ScannerConfiguration& o_value)
{
    VisitScanner(io_archive, o_value);
}

// Needs the class keyword for the same reason, as Scan has a data member LabInformation too.
void Process(Serializer& io_archive, const class Scan::LabInformation& i_value)
{
    VisitLab(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Scan::LabInformation& o_value)
{
    VisitLab(io_archive, o_value);
}

} // namespace io

} // namespace vantorel
