#pragma once

#include "UiCommonsExport.h"

#include <QString>

class QPainterPath;

namespace UiCommons {

class PainterPathContainer;

// Reading vector symbols from SVG: groups and path elements with their fill, stroke and opacity attributes
// ("opacity", "fill", "fill-opacity", "fill-rule", "stroke", "stroke-opacity", "stroke-width", "stroke-linecap",
// "stroke-linejoin", "stroke-miterlimit"); every other element and attribute is ignored. Each function reports
// failure only by returning false; what was appended before the failure stays.

// The file may be a Qt resource path. False when it cannot be opened or its content fails.
UICOMMONS_EXPORT bool parseSvgFile(const QString& fileName, PainterPathContainer& container);

// Appends one painter path per path element; false for text that is not XML, a root element that is not "svg",
// a malformed attribute value of a path element or malformed path data.
UICOMMONS_EXPORT bool parseSvg(const QString& text, PainterPathContainer& container);

// Appends the drawing commands of SVG path data (a "d" attribute) to the path; false for an unknown command
// or an arc flag other than 0 or 1, keeping what was appended before it.
UICOMMONS_EXPORT bool parseSvgPathData(const QString& pathData, QPainterPath& path);

} // namespace UiCommons
