#pragma once

#include "ViewPanes/ViewTool.h"
#include "ViewPanesExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {

// A tool bound to one model object (the base of the implant and measurement editing tools). It holds the object
// weakly: its owner keeps it only while the object lives. A null object, and asking for an object that is gone,
// are fatal.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ObjectTool : public ViewTool
{
    Q_OBJECT

public:
    ObjectTool(std::shared_ptr<Model::Dom::Object> object, ViewController& controller);
    ~ObjectTool() override;

    std::shared_ptr<Model::Dom::Object> getObject() const;

private:
    std::weak_ptr<Model::Dom::Object> m_object;
};

} // namespace ViewPanes
