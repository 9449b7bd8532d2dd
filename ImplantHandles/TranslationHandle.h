#pragma once

#include "ImplantHandles/Handle.h"

namespace ImplantHandles {

// Moves the screw along the primary axis. The icon and colour follow that axis: blue along the curve, red
// buccal, lingual, occlusal or apical, green along the implant axis; any other primary axis is a broken
// precondition (fatal).
class IMPLANTHANDLES_EXPORT TranslationHandle : public Handle
{
    Q_OBJECT

public:
    TranslationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position);
    ~TranslationHandle() override;

    double getDefaultDelta() const override;
    // Millimetres.
    void transform(double distance) override;
    // The drag projected onto the primary axis.
    void transform(const vek::Point<double, 3>& from, const vek::Point<double, 3>& to) override;
};

} // namespace ImplantHandles
