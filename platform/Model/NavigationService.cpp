/*
 * Turns a request to show an object into a signal, with the meta types registered first so that
 * queued receivers can get the shared pointer.
 */
#include "Model/NavigationService.h"

#include "Model/Dom/Object.h"

namespace Model {

NavigationService::NavigationService(QObject* parent) : QObject(parent)
{
    registerMetaTypes();
}

NavigationService::~NavigationService() = default;

void NavigationService::navigate(const std::shared_ptr<Dom::Object>& object)
{
    if (object)
        emit navigating(object);
}

} // namespace Model
