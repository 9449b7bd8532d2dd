/*
 * Checks the device that cached programs will be made with, and looks programs up by signature
 * without inserting an entry, unlike Fetch in the header.
 */
#include "vek/gfx/ProgramCache.h"

#include <stdexcept>

namespace vek {

ProgramCache::ProgramCache(std::shared_ptr<Device> ip_device) : mp_device(std::move(ip_device))
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
}

ProgramCache::~ProgramCache() = default;

std::shared_ptr<DrawingProgram> ProgramCache::GetCachedProgramBySignature(std::string const& i_signature) const
{
    auto const found = m_programs.find(i_signature);
    return found == m_programs.end() ? nullptr : found->second;
}

} // namespace vek
