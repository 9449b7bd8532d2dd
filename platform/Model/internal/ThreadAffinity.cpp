/*
 * Moves an object into the target thread only where Qt allows it, then reads the thread back to
 * report the outcome.
 */
#include "Model/internal/ThreadAffinity.h"

#include <QObject>
#include <QThread>

namespace Model {
namespace Internal {

bool adoptIntoThread(QObject& object, QThread* target)
{
    if (object.thread() == target)
        return true;
    // An object with a parent is refused as well, since Qt does not move a child apart from its
    // parent.
    if (object.thread() != QThread::currentThread() || object.parent())
        return false;
    object.moveToThread(target);
    return object.thread() == target;
}

} // namespace Internal
} // namespace Model
