#pragma once
// An encryption round trip of a short text with a fresh random key, run once
// at start; the ciphertext is logged, the key and IV never are.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"

namespace arbook {

class RijndaelExample : public engine::Behaviour {
public:
    void start() override;

private:
    // Reached by the tests of the cipher operations.
    friend struct RijndaelExampleAccess;
    static std::vector<std::uint8_t> EncryptStringToBytes(std::string_view plainText,
                                                          std::span<const std::uint8_t> Key,
                                                          std::span<const std::uint8_t> IV);
    static std::string DecryptStringFromBytes(std::span<const std::uint8_t> cipherText,
                                              std::span<const std::uint8_t> Key,
                                              std::span<const std::uint8_t> IV);
};

}  // namespace arbook
