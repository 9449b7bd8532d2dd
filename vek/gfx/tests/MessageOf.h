#pragma once

#include "testsupport/MessageOf.h"

namespace VekGfxTests {

using TestSupport::MessageOf;

} // namespace VekGfxTests
