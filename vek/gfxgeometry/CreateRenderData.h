/*
 * Declares the factories that wrap computed mesh layers in a render layer container, from which a
 * geometry source reads its vertex values. The element type of the normals picks the family: one
 * vector per entry gives a per-vertex container, an array of three gives a container with one
 * value per triangle corner. The type of the second pointer picks the layer it fills, so one call
 * can't combine colors, texture coordinates and scalars.
 */
#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"
#include "vek/gfxgeometry/VIRenderLayerContainer.h"

#include <memory>

namespace vek {

// A container of the normals and at most one further layer, whose attribute is added only when it is not null.
// A null normal layer throws std::invalid_argument "Normal layer cannot be nullptr".
using VINormals = TIIndexedLayer<Vector<float, 3>>;
using TINormals = TIIndexedLayer<std::array<Vector<float, 3>, 3>>;

VEKGFXGEOMETRYSOURCES_EXPORT VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals);
// Takes a computed layer straight from its sole owner; a unique_ptr argument matches this overload
// exactly, ahead of the implicit conversion to shared_ptr.
VEKGFXGEOMETRYSOURCES_EXPORT VIRenderLayerContainer CreateRenderData(std::unique_ptr<VINormals> ip_normals);
// A literal nullptr as second argument is ambiguous between the three layer types, so leaving the
// layer out takes a typed null pointer.
VEKGFXGEOMETRYSOURCES_EXPORT VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals,
                                                                     std::shared_ptr<TIIndexedLayer<Color>> ip_colors);
VEKGFXGEOMETRYSOURCES_EXPORT VIRenderLayerContainer
CreateRenderData(std::shared_ptr<VINormals> ip_normals, std::shared_ptr<TIIndexedLayer<Vector<float, 2>>> ip_texcoords);
VEKGFXGEOMETRYSOURCES_EXPORT VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals,
                                                                     std::shared_ptr<TIIndexedLayer<float>> ip_scalars);

VEKGFXGEOMETRYSOURCES_EXPORT TIRenderLayerContainer CreateRenderData(std::shared_ptr<TINormals> ip_normals);
VEKGFXGEOMETRYSOURCES_EXPORT TIRenderLayerContainer CreateRenderData(std::unique_ptr<TINormals> ip_normals);
VEKGFXGEOMETRYSOURCES_EXPORT TIRenderLayerContainer CreateRenderData(
    std::shared_ptr<TINormals> ip_normals, std::shared_ptr<TIIndexedLayer<std::array<Color, 3>>> ip_colors);
VEKGFXGEOMETRYSOURCES_EXPORT TIRenderLayerContainer
CreateRenderData(std::shared_ptr<TINormals> ip_normals,
                 std::shared_ptr<TIIndexedLayer<std::array<Vector<float, 2>, 3>>> ip_texcoords);
VEKGFXGEOMETRYSOURCES_EXPORT TIRenderLayerContainer CreateRenderData(
    std::shared_ptr<TINormals> ip_normals, std::shared_ptr<TIIndexedLayer<std::array<float, 3>>> ip_scalars);

} // namespace vek
