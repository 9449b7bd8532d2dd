#pragma once

#include "ViewPanesExport.h"

#include <QObject>

#include <memory>
#include <set>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {

// The model classes whose objects may be hover-highlighted and click-selected in the views. Classes are held by
// their class-name pointer, compared by address: only an object's most derived class counts, never a base.
// Threads: UI thread.
class VIEWPANES_EXPORT HighlightableObjectsFilter : public QObject
{
    Q_OBJECT

public:
    HighlightableObjectsFilter();
    ~HighlightableObjectsFilter() override;

    // Adds (true) or removes (false) the class; false, changing nothing, for a null object or name.
    bool setHighlightable(std::shared_ptr<Model::Dom::Object> object, bool highlightable);
    bool setHighlightable(const char* class_name, bool highlightable);
    bool isHighlightable(std::shared_ptr<Model::Dom::Object> object) const;
    bool isHighlightable(const char* class_name) const;

private:
    std::set<const char*> m_classNames;
};

} // namespace ViewPanes
