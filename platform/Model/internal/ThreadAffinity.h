#pragma once

class QObject;
class QThread;

namespace Model {
namespace Internal {

// Makes the object live in the target thread: moves it there when it lives in the calling thread (Qt moves an
// object only from its own thread). False when it lives in a third thread and stays there.
bool adoptIntoThread(QObject& object, QThread* target);

} // namespace Internal
} // namespace Model
