#pragma once

#include "VekMesh3D/TIIndexedLayer.h"
#include "vek/gfx/VertexAttribute.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vek {
namespace Internal {

// The layers of one indexing kind: a normal layer that is never null, optional colour, texture-coordinate and
// scalar layers, and the attributes they can supply. Copies share the layers.
template <class NormalT, class ColorT, class TexcoordT, class ScalarT> class RenderLayerContainer
{
public:
    using NormalLayer = TIIndexedLayer<NormalT>;
    using ColorLayer = TIIndexedLayer<ColorT>;
    using TexcoordLayer = TIIndexedLayer<TexcoordT>;
    using ScalarLayer = TIIndexedLayer<ScalarT>;

    // Throws std::invalid_argument for a null layer.
    explicit RenderLayerContainer(std::shared_ptr<NormalLayer> ip_normals)
        : mp_normals(Checked(std::move(ip_normals))), m_available(VertexAttribute::Normal)
    {
    }

    std::shared_ptr<NormalLayer> const& GetNormalLayer() const { return mp_normals; }
    std::shared_ptr<ColorLayer> const& GetColorLayer() const { return mp_colors; }
    std::shared_ptr<TexcoordLayer> const& GetTexcoordLayer() const { return mp_texcoords; }
    std::shared_ptr<ScalarLayer> const& GetScalarLayer() const { return mp_scalars; }

    // Throws std::invalid_argument for a null layer and keeps the old one.
    void SetNormalLayer(std::shared_ptr<NormalLayer> ip_normals) { mp_normals = Checked(std::move(ip_normals)); }
    // A null layer withdraws its attribute.
    void SetColorLayer(std::shared_ptr<ColorLayer> ip_colors)
    {
        Set(mp_colors, std::move(ip_colors), VertexAttribute::VertexColor);
    }
    void SetTexcoordLayer(std::shared_ptr<TexcoordLayer> ip_texcoords)
    {
        Set(mp_texcoords, std::move(ip_texcoords), VertexAttribute::TextureCoords2D);
    }
    void SetScalarLayer(std::shared_ptr<ScalarLayer> ip_scalars)
    {
        Set(mp_scalars, std::move(ip_scalars), VertexAttribute::VertexScalar);
    }

    // Normal, and the attribute of every optional layer present; never Position3D.
    Flags<VertexAttribute> GetAvailableRenderData() const { return m_available; }

private:
    static std::shared_ptr<NormalLayer> Checked(std::shared_ptr<NormalLayer> ip_normals)
    {
        if (!ip_normals)
            throw std::invalid_argument("Normal layer cannot be nullptr");
        return ip_normals;
    }

    template <class Layer>
    void Set(std::shared_ptr<Layer>& o_member, std::shared_ptr<Layer> ip_layer, VertexAttribute i_attribute)
    {
        o_member = std::move(ip_layer);
        if (o_member)
            m_available |= i_attribute;
        else
            m_available &= Flags<VertexAttribute>(~Flags<VertexAttribute>(i_attribute).GetBits());
    }

    std::shared_ptr<NormalLayer> mp_normals;
    Flags<VertexAttribute> m_available;
    std::shared_ptr<ColorLayer> mp_colors;
    std::shared_ptr<TexcoordLayer> mp_texcoords;
    std::shared_ptr<ScalarLayer> mp_scalars;
};

} // namespace Internal
} // namespace vek
