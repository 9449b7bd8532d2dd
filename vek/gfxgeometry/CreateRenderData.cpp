/*
 * Builds render layer containers from normals and at most one further layer: colors, texture
 * coordinates or scalars. The normals go into the container's constructor and the other layer is
 * set afterwards; the argument types alone choose the overload. The VI overloads take layers with
 * one value per element, the TI overloads layers with an array of three.
 */
#include "vek/gfxgeometry/CreateRenderData.h"

namespace vek {

VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals)
{
    return VIRenderLayerContainer(std::move(ip_normals));
}

// Takes over sole ownership: the caller's pointer is empty after the call, and the normals are
// shared from then on. A moved unique_ptr matches this overload exactly, so it is preferred to the
// shared_ptr one.
VIRenderLayerContainer CreateRenderData(std::unique_ptr<VINormals> ip_normals)
{
    return VIRenderLayerContainer(std::shared_ptr<VINormals>(std::move(ip_normals)));
}

// The pointers are taken by value, so the moves empty only the parameters; a caller who passed
// copies still shares the normals and colors with the container. A bare nullptr as second argument
// does not compile, as it fits the color, texture coordinate and scalar overloads equally well.
VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<Color>> ip_colors)
{
    VIRenderLayerContainer container(std::move(ip_normals));
    container.SetColorLayer(std::move(ip_colors));
    return container;
}

VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<Vector<float, 2>>> ip_texcoords)
{
    VIRenderLayerContainer container(std::move(ip_normals));
    container.SetTexcoordLayer(std::move(ip_texcoords));
    return container;
}

VIRenderLayerContainer CreateRenderData(std::shared_ptr<VINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<float>> ip_scalars)
{
    VIRenderLayerContainer container(std::move(ip_normals));
    container.SetScalarLayer(std::move(ip_scalars));
    return container;
}

TIRenderLayerContainer CreateRenderData(std::shared_ptr<TINormals> ip_normals)
{
    return TIRenderLayerContainer(std::move(ip_normals));
}

TIRenderLayerContainer CreateRenderData(std::unique_ptr<TINormals> ip_normals)
{
    return TIRenderLayerContainer(std::shared_ptr<TINormals>(std::move(ip_normals)));
}

// Each element holds three colors, so the corners of one triangle can differ, where the VI
// overload takes a single color per element.
TIRenderLayerContainer CreateRenderData(std::shared_ptr<TINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<std::array<Color, 3>>> ip_colors)
{
    TIRenderLayerContainer container(std::move(ip_normals));
    container.SetColorLayer(std::move(ip_colors));
    return container;
}

TIRenderLayerContainer CreateRenderData(std::shared_ptr<TINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<std::array<Vector<float, 2>, 3>>> ip_texcoords)
{
    TIRenderLayerContainer container(std::move(ip_normals));
    container.SetTexcoordLayer(std::move(ip_texcoords));
    return container;
}

TIRenderLayerContainer CreateRenderData(std::shared_ptr<TINormals> ip_normals,
                                        std::shared_ptr<TIIndexedLayer<std::array<float, 3>>> ip_scalars)
{
    TIRenderLayerContainer container(std::move(ip_normals));
    container.SetScalarLayer(std::move(ip_scalars));
    return container;
}

} // namespace vek
