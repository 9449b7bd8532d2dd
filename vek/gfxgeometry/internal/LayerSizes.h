#pragma once

#include "vek/gfx/VertexAttribute.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vek {
namespace Internal {

// Layers come from files: a layer whose size differs from what it describes (points, triangles) is refused
// before anything is written, instead of being read past its end.
template <class Container>
void CheckLayerSizes(Flags<VertexAttribute> i_requested, Container const& i_layers, std::size_t i_count,
                     char const* ip_what)
{
    auto const check = [&](auto const& ip_layer, VertexAttribute i_attribute, char const* ip_name) {
        if ((i_requested & i_attribute) != Flags<VertexAttribute>(i_attribute) || !ip_layer)
            return;
        if (ip_layer->GetSize() != i_count)
            throw std::invalid_argument(std::string("The ") + ip_name + " layer holds " +
                                        std::to_string(ip_layer->GetSize()) + " entries for " +
                                        std::to_string(i_count) + " " + ip_what);
    };
    check(i_layers.GetNormalLayer(), VertexAttribute::Normal, "normal");
    check(i_layers.GetColorLayer(), VertexAttribute::VertexColor, "color");
    check(i_layers.GetTexcoordLayer(), VertexAttribute::TextureCoords2D, "texture coordinate");
    check(i_layers.GetScalarLayer(), VertexAttribute::VertexScalar, "scalar");
}

} // namespace Internal
} // namespace vek
