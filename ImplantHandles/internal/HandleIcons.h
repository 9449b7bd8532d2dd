#pragma once

#include "ViewPanes/Overlay/ToolOverlayItem.h"

namespace ImplantHandles {
namespace Internal {

// The icon sets of the handles, in the library's resources.
const ViewPanes::Overlay::ToolOverlayIcons& rotationRedIcons();
const ViewPanes::Overlay::ToolOverlayIcons& rotationBlueIcons();
const ViewPanes::Overlay::ToolOverlayIcons& rotationAroundIcons();
const ViewPanes::Overlay::ToolOverlayIcons& translationRedIcons();
const ViewPanes::Overlay::ToolOverlayIcons& translationGreenIcons();
const ViewPanes::Overlay::ToolOverlayIcons& translationBlueIcons();

} // namespace Internal
} // namespace ImplantHandles
