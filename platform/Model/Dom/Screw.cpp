/*
 * Answers questions about a screw from its parametric data and library entry, which the derived
 * classes supply, and keeps its link to a restorative space and its cached position on the curve.
 * The two setTransform overloads differ in what they do to that cache: one forgets it when the
 * screw moves, the other replaces it. Both then hand the move to Surface.
 */
#include "Model/Dom/Screw.h"

#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/internal/CurveProjection.h"

namespace Model {
namespace Dom {

Screw::Screw(std::shared_ptr<ISurfaceDataProvider> provider) : Surface(std::move(provider)) {}

Screw::~Screw() = default;

double Screw::getTotalLength() const
{
    return getScrewData().TotalLength;
}

double Screw::getOcclusalDiameter() const
{
    return getScrewData().OcclusalDiameter;
}

double Screw::getDisplayLength() const
{
    // A catalogue length of 0 or less counts as not given: with a total length of 11.5, a
    // catalogue length of 10 yields 10 and one of 0 yields 11.5.
    const double catalogLength = getLibraryModel().CatalogLength;
    return catalogLength > 0.0 ? catalogLength : getTotalLength();
}

const vantorel::Uuid& Screw::getManufacturerId() const
{
    return getLibraryModel().ManufacturerId;
}

QString Screw::getManufacturer() const
{
    return QString::fromStdString(getLibraryModel().Manufacturer);
}

QString Screw::getProductLine() const
{
    return QString::fromStdString(getLibraryModel().ProductLine);
}

QString Screw::getProductNumber() const
{
    return QString::fromStdString(getLibraryModel().ProductNumber);
}

const vantorel::Uuid& Screw::getLibraryId() const
{
    return getLibraryModel().Id;
}

bool Screw::isSpecified() const
{
    const vantorel::Uuid& id = getLibraryId();
    // Both tests are needed: an id can be valid in form and still be all zeros, which means that
    // no library entry was chosen.
    return id.IsValid() && !id.IsZero();
}

std::shared_ptr<RestorativeSpace> Screw::getRestorativeSpace() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_restorativeSpace.lock();
}

vek::Point<double, 3> Screw::getPlatformPoint() const
{
    return getTransform() * vek::Point<double, 3>(0.0, 0.0, 0.0);
}

vek::Point<double, 3> Screw::getApicalPoint() const
{
    return getTransform() * vek::Point<double, 3>(0.0, 0.0, getTotalLength());
}

double Screw::calculatePositionOnCurve(const std::shared_ptr<const PanoramicCurve>& curve,
                                       const vek::Point<double, 3>& point)
{
    // A curve object can exist without a usable polyline, so both pointers are checked before the
    // projection.
    if (!curve || !curve->getCurve())
        return -1.0;
    return calculatePositionOnCurve(*curve->getCurve(), point);
}

double Screw::calculatePositionOnCurve(const vek::PolylineCurveLength<double>& curve,
                                       const vek::Point<double, 3>& point)
{
    const auto projection = Internal::projectOntoCurve(curve, point);
    return projection ? projection->arcLength : -1.0;
}

void Screw::setTransform(const vek::Matrix<double>& transform)
{
    // The position is forgotten before Surface emits transformChanged, so a directly connected
    // slot does not read the old position with the new transform. Setting an equal matrix keeps
    // the cache.
    if (transform != getTransform())
        m_positionOnCurve.store(-1.0);
    Surface::setTransform(transform);
}

// Stores the position even if the matrix is unchanged, in which case Surface emits no signal. It
// calls Surface directly because the one-argument override would reset the position just stored.
void Screw::setTransform(const vek::Matrix<double>& transform, double positionOnCurve)
{
    m_positionOnCurve.store(positionOnCurve);
    Surface::setTransform(transform);
}

void Screw::linkRestorativeSpace(const std::shared_ptr<RestorativeSpace>& space)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    m_restorativeSpace = space;
}

void Screw::unlinkRestorativeSpace(const RestorativeSpace* space)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    // Clears the link only while it still leads to the calling space; a space that has since been
    // replaced must not remove its successor's link.
    if (m_restorativeSpace.lock().get() == space)
        m_restorativeSpace.reset();
}

} // namespace Dom
} // namespace Model
