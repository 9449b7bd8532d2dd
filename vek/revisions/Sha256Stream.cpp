/*
 * Refuses a null sink before building the hashing buffer that takes the sink over for the returned
 * stream.
 */
#include "vek/revisions/Sha256Stream.h"

namespace vek {

Sha256Stream CreateSha256Stream(std::unique_ptr<std::ostream> ip_sink, std::size_t i_bufferSize)
{
    if (!ip_sink) {
        throw std::invalid_argument("ip_sink cannot be nullptr");
    }
    return Sha256Stream(std::make_unique<Sha256OutputStreamBuffer>(std::move(ip_sink), i_bufferSize));
}

} // namespace vek
