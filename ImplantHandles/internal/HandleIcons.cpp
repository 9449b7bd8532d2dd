/*
 * Builds the icon sets of the rotation and translation handles once, as constants of this library,
 * and hands them out by reference. Each set is three resource paths made from one name pattern.
 */
#include "ImplantHandles/internal/HandleIcons.h"

namespace ImplantHandles {
namespace Internal {

namespace {

ViewPanes::Overlay::ToolOverlayIcons iconSet(const char* name)
{
    // The name keeps its %1 until arg() fills it, and arg() leaves the stem as it was, so
    // "RotateArrow%1Red.svg" gives ":/Icons/RotateArrowNormalRed.svg", then the Highlighted and
    // Selected paths.
    const QString stem = QStringLiteral(":/Icons/") + QLatin1String(name);
    return ViewPanes::Overlay::ToolOverlayIcons(stem.arg(QStringLiteral("Normal")),
                                                stem.arg(QStringLiteral("Highlighted")),
                                                stem.arg(QStringLiteral("Selected")));
}

// These are built during static initialisation, so an initialiser of a global in another source
// file must not rely on them.
const ViewPanes::Overlay::ToolOverlayIcons rotation_red = iconSet("RotateArrow%1Red.svg");
const ViewPanes::Overlay::ToolOverlayIcons rotation_blue = iconSet("RotateArrow%1Blue.svg");
const ViewPanes::Overlay::ToolOverlayIcons rotation_around = iconSet("RotateAroundArrow%1.svg");
const ViewPanes::Overlay::ToolOverlayIcons translation_red = iconSet("TranslateArrow%1Red.svg");
const ViewPanes::Overlay::ToolOverlayIcons translation_green = iconSet("TranslateArrow%1Green.svg");
const ViewPanes::Overlay::ToolOverlayIcons translation_blue = iconSet("TranslateArrow%1Blue.svg");

} // namespace

const ViewPanes::Overlay::ToolOverlayIcons& rotationRedIcons()
{
    return rotation_red;
}
const ViewPanes::Overlay::ToolOverlayIcons& rotationBlueIcons()
{
    return rotation_blue;
}
const ViewPanes::Overlay::ToolOverlayIcons& rotationAroundIcons()
{
    return rotation_around;
}
const ViewPanes::Overlay::ToolOverlayIcons& translationRedIcons()
{
    return translation_red;
}
const ViewPanes::Overlay::ToolOverlayIcons& translationGreenIcons()
{
    return translation_green;
}
const ViewPanes::Overlay::ToolOverlayIcons& translationBlueIcons()
{
    return translation_blue;
}

} // namespace Internal
} // namespace ImplantHandles
