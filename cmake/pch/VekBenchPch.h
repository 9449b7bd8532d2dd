// Precompiled for every benchmark program: Google Benchmark, the standard library and the Qt modules it links.
#pragma once

#include "VekStdPch.h"

#include <benchmark/benchmark.h>

#include "VekQtPch.h"
