/*
 * Lets the base index decide whether an add or remove changes anything, and emits the signal only
 * after it has, so listeners find the index already up to date.
 */
#include "Clearance/CollisionsIndex.h"

#include <mutex>

namespace Clearance {

CollisionsIndex::CollisionsIndex()
{
    static std::once_flag once;
    // Queued connections look the argument type up by this exact spelling.
    std::call_once(once, [] {
        qRegisterMetaType<std::shared_ptr<Clearance::Collision>>("std::shared_ptr<Clearance::Collision>");
    });
}

CollisionsIndex::~CollisionsIndex() = default;

bool CollisionsIndex::add(std::shared_ptr<Collision> collision)
{
    if (!Model::Index<Collision>::add(collision))
        return false;
    emit added(collision);
    return true;
}

bool CollisionsIndex::remove(std::shared_ptr<Collision> collision)
{
    if (!Model::Index<Collision>::remove(collision))
        return false;
    emit removed(collision);
    return true;
}

} // namespace Clearance
