/*
 * Fills a buffer from OpenSSL's RAND_bytes, in pieces because that call takes an int count.
 */
#include "VekCrypto/SecureRandom.h"

#include <climits>
#include <openssl/rand.h>
#include <stdexcept>

namespace vek {

void FillWithSecureRandomData(unsigned char* op_bytes, std::size_t i_count)
{
    // Tested before the pointer, so null is accepted together with a count of zero.
    if (i_count == 0) {
        return;
    }
    if (op_bytes == nullptr) {
        throw std::invalid_argument("op_bytes cannot be nullptr");
    }
    while (i_count > 0) {
        const int piece = i_count > INT_MAX ? INT_MAX : static_cast<int>(i_count);
        if (RAND_bytes(op_bytes, piece) != 1) {
            throw std::runtime_error("Secure random source failed");
        }
        op_bytes += piece;
        i_count -= static_cast<std::size_t>(piece);
    }
}

} // namespace vek
