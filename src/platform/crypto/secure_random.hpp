#pragma once
// Bytes from the operating system's cryptographic generator, for keys, IVs
// and tokens.
#include <cstdint>
#include <span>

namespace arbook::engine {

// Throws std::runtime_error if the generator cannot deliver.
void secureRandomBytes(std::span<std::uint8_t> out);

}  // namespace arbook::engine
