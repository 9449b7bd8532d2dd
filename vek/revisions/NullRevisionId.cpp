/*
 * Builds the empty revision's id from its 64 hexadecimal digits.
 */
#include "vek/revisions/NullRevisionId.h"

namespace vek {

const ProjectRevisionId
    NullRevisionId(Sha256Hash(std::string("30e87b8f8b716b5e5fd0f9b0ea7c38ec65020924933b47f29604230157170e89")));

} // namespace vek
