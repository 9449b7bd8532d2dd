/*
 * Defines construction and virtual destruction out of line, in one place.
 */
#include "VekUtility/EventHandlerBase.h"

namespace vek {

EventHandlerBase::EventHandlerBase() = default;

EventHandlerBase::~EventHandlerBase() = default;

} // namespace vek
