#pragma once

#include "vek/gfx/scenegraph/Node.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace View3DTests {

// A scene node that draws nothing and reports the bounds a test gives it; Change raises its visuals event.
class BoxNode : public vek::scenegraph::Node
{
public:
    static std::shared_ptr<BoxNode> Create(vek::Rect<float, 3> const& i_bounds)
    {
        auto node = std::shared_ptr<BoxNode>(new BoxNode());
        node->m_bounds = i_bounds;
        return node;
    }

    void Accept(vek::treequencer::IVisitor&) override {}
    vek::Rect<float, 3> GetBounds() const override { return m_bounds; }

    void Change(vek::Rect<float, 3> const& i_bounds)
    {
        m_bounds = i_bounds;
        OnVisualsChanged();
    }

private:
    BoxNode() = default;

    vek::Rect<float, 3> m_bounds;
};

} // namespace View3DTests
