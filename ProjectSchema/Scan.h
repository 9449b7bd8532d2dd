#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/SliceImage.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/imaging/VolumeOrientation.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/Size.h"

#include <string>
#include <vector>

namespace vantorel {

// The CT scan of a planning. The slice pixels are not here: each slice image is a fragment of its own.
// Fields carry the names of their elements, so outside the class the records whose field shares their name
// are named with their class key: class Scan::ScannerConfiguration.
class PROJECTSCHEMA_EXPORT Scan
{
public:
    enum class CompressionType
    {
        Ct = 0,
        Mr = 1,
        Min = 2,
        Air = 3,
        None = 4,
        // No name: a scan cannot be written until it is set.
        NotSet = 5,
    };

    class ContrastControlPoint
    {
    public:
        int GrayValue = 0;
        int MappedValue = 0;
    };

    // Acquisition data as the scanner reported it; stored and returned unchecked.
    class ScannerConfiguration
    {
    public:
        std::string ManufacturerName;
        std::string ScannerModel;
        double Voltage = 0.0;
        double Amperage = 0.0;
        double ExposureTime = 0.0;
        double Exposure = 0.0;
        double TableHeight = 0.0;
        double ReconstructionDiameter = 0.0;
        double SliceThickness = 0.0;
        Scan::CompressionType CompressionType = Scan::CompressionType::NotSet;
        std::string Contrast;
        std::string ReconstructionAlgorithm;
        std::string OriginOrientation;
    };

    class LabInformation
    {
    public:
        std::string Institute;
        std::string DentalLab;
        std::string Radiologist;
        std::string Dentist;
        std::string Clinician;
        std::string Physician;
        std::string Comments;
    };

    Scan();

    static const std::string& GetInternalName();

    Uuid Id;
    std::string Date;
    std::string ClinicalId;
    vek::Range<int> OriginalGrayValuesRange{0, 0};
    vek::Range<int> ContrastGrayValuesRange{0, 0};
    std::vector<ContrastControlPoint> ContrastFunction;
    // Width and height of every slice image, in pixels.
    vek::Size<int, 2> ImageSize;
    vek::Size<double, 2> PixelSize;
    vek::VolumeOrientation Orientation;
    // In stacking order.
    std::vector<SliceImage> SliceImages;
    class ScannerConfiguration ScannerConfiguration;
    class LabInformation LabInformation;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Scan::CompressionType& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Scan::CompressionType& o_value);
// Writing refuses, before anything is written, a scan whose ids or pixel size could not be read back.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Scan& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Scan& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Scan::ContrastControlPoint& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Scan::ContrastControlPoint& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Scan::ScannerConfiguration& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Scan::ScannerConfiguration& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Scan::LabInformation& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Scan::LabInformation& o_value);
} // namespace io

} // namespace vantorel
