#include "MeasureTools/MeasurementPointHandle.h"

namespace MeasureTools {
namespace {

const ViewPanes::Overlay::ToolOverlayIcons
    measurementPointIcons(QStringLiteral(":/Icons/MeasurementPointNormal.svg"),
                          QStringLiteral(":/Icons/MeasurementPointHighlighted.svg"),
                          QStringLiteral(":/Icons/MeasurementPointSelected.svg"));

} // namespace

MeasurementPointHandle::MeasurementPointHandle(int index) : ToolOverlayItem(measurementPointIcons), m_index(index)
{
    // The base placed the icons with its own transform while it was being built.
    applyTransforms();
}

MeasurementPointHandle::~MeasurementPointHandle() = default;

vek::Matrix<double> MeasurementPointHandle::calculateIconsTransform() const
{
    const vek::Matrix<double> placed =
        getViewTransformProvider().getTransform(vek::Point<double, 3>(0.0, 0.0, 0.0)) * getTransform();
    // Elements 12 to 14 of the matrix's values are its translation.
    const double* values = placed.GetAsPtr();
    return vek::Matrix<double>::Translate(values[12], values[13], values[14]);
}

void MeasurementPointHandle::updateTransform(const vek::Point<double, 3>& point)
{
    setTransform(vek::Matrix<double>::Translate(point[0], point[1], point[2]));
}

} // namespace MeasureTools
