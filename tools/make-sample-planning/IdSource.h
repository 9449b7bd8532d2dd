#pragma once

#include "ProjectSchema/Uuid.h"

#include <cstdint>
#include <random>

namespace SamplePlanning {

// Version-4 style ids from a seeded generator: the same seed gives the same ids in the same order, so the sample
// file's content does not change from one run to the next.
class IdSource
{
public:
    explicit IdSource(std::uint64_t seed);

    vantorel::Uuid next();

private:
    std::mt19937_64 m_random;
};

} // namespace SamplePlanning
