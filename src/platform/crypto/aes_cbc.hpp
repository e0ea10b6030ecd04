#pragma once
// AES in CBC mode with PKCS#7 padding. CBC gives secrecy only: a changed
// ciphertext is not always detected, so data that must not be tampered with
// needs a MAC on top.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace arbook::engine {

inline constexpr std::size_t kAesBlockSize = 16;

// Keys are 16, 24 or 32 bytes (AES-128/192/256) and the IV is 16 bytes;
// anything else throws std::invalid_argument.
std::vector<std::uint8_t> aesCbcEncrypt(std::span<const std::uint8_t> plain,
                                        std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);

// nullopt, with `error` set, when the ciphertext is not whole blocks or its
// padding is wrong (most often a wrong key). A wrong key can still, rarely,
// leave valid-looking padding and return garbage.
std::optional<std::vector<std::uint8_t>> aesCbcDecrypt(std::span<const std::uint8_t> cipher,
                                                       std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv, std::string& error);

}  // namespace arbook::engine
