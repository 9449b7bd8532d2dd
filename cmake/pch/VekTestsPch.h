// Precompiled for every test program: the test framework, the standard library and, where the program uses
// them, the Qt modules. The Qt part follows the QT_<MODULE>_LIB definitions that linking a module adds, so a
// program that does not link Qt parses none of it.
#pragma once

#include "VekStdPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "VekQtPch.h"
