/*
 * Draws two 64-bit numbers per id from the seeded generator and formats them as text in the
 * 8-4-4-4-12 layout, from which the Uuid is built.
 */
#include "tools/make-sample-planning/IdSource.h"

#include <cstdio>

namespace SamplePlanning {

IdSource::IdSource(std::uint64_t seed) : m_random(seed) {}

vantorel::Uuid IdSource::next()
{
    // The high half is drawn first; swapping the two draws would change the ids a seed gives.
    const std::uint64_t high = m_random();
    const std::uint64_t low = m_random();
    // Version 4 in the third group, variant 10 in the fourth.
    const unsigned timeLow = static_cast<unsigned>(high >> 32);
    const unsigned timeMid = static_cast<unsigned>((high >> 16) & 0xffffu);
    const unsigned timeHigh = static_cast<unsigned>((high & 0x0fffu) | 0x4000u);
    const unsigned clock = static_cast<unsigned>(((low >> 48) & 0x3fffu) | 0x8000u);
    const unsigned long long node = low & 0xffffffffffffull;
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", timeLow, timeMid, timeHigh, clock, node);
    return vantorel::Uuid(text);
}

} // namespace SamplePlanning
