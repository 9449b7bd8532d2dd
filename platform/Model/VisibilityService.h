#pragma once

#include "Model/Dom/Object.h"
#include "ModelExport.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace Model {

class ObjectIndex;

namespace Dom {
class Screw;
}

// Keeps the parts of a screw shown exactly while the screw is shown ("Model::VisibilityService" in the objects
// pool). The dependent objects are a screw's restorative space and an implant's abutment; each follows its
// screw's visibility changes as they happen, and all of them take their screw's visibility on
// updateDependentObjectsVisibility. The filter chooses which dependent objects follow: an empty filter lets every
// one follow, otherwise only those for which it is true (a view preset that hides abutments keeps them out).
//
// Threads: GUI thread only.
class MODEL_EXPORT VisibilityService : public QObject
{
    Q_OBJECT

public:
    using Filter = std::function<bool(std::shared_ptr<Dom::Object>)>;

    explicit VisibilityService(ObjectIndex& objectIndex, QObject* parent = nullptr);
    ~VisibilityService() override;

    void setDependentObjectsFilter(Filter filter);
    void updateDependentObjectsVisibility();

private:
    void follow(const std::shared_ptr<Dom::Object>& object);
    void forget(const std::shared_ptr<Dom::Object>& object);
    void updateDependentsOf(const Dom::Screw& screw);
    bool isFollowing(const std::shared_ptr<Dom::Object>& dependent) const;

    ObjectIndex& m_objectIndex;
    Filter m_filter;
    std::map<const Dom::Object*, QMetaObject::Connection> m_connections;
};

} // namespace Model
