#pragma once

#include "VekCryptoExport.h"

#include <cstddef>

namespace vek {

// Fills op_bytes with i_count bytes from the operating system's secure random source.
// Throws std::runtime_error when the source fails. Any thread.
VEKCRYPTO_EXPORT void FillWithSecureRandomData(unsigned char* op_bytes, std::size_t i_count);

} // namespace vek
