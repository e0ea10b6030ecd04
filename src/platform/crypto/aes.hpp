#pragma once
// A cipher object with the usual defaults: AES (a 128-bit block), a 256-bit
// key, CBC mode and PKCS#7 padding. The key and IV live only in this object
// and are wiped from memory when it goes; nothing here logs or stores them.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

class Aes {
public:
    static constexpr int keySizeBits = 256;
    static constexpr int blockSizeBits = 128;

    // Starts with a fresh random key and IV.
    Aes();
    ~Aes();
    Aes(const Aes&) = delete;
    Aes& operator=(const Aes&) = delete;

    void generateKey();
    void generateIV();
    const std::vector<std::uint8_t>& key() const { return key_; }
    const std::vector<std::uint8_t>& iv() const { return iv_; }
    // Throw std::invalid_argument for a key that is not 16, 24 or 32 bytes or
    // an IV that is not 16.
    void setKey(std::span<const std::uint8_t> key);
    void setIV(std::span<const std::uint8_t> iv);

    std::vector<std::uint8_t> encrypt(std::span<const std::uint8_t> plain) const;
    // Throws CryptographicError for a ciphertext that is not whole blocks or
    // whose padding is wrong (most often a wrong key or IV).
    std::vector<std::uint8_t> decrypt(std::span<const std::uint8_t> cipher) const;

private:
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> iv_;
};

class CryptographicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 text to bytes, without a byte-order mark.
std::vector<std::uint8_t> utf8Bytes(std::string_view text);
// Bytes to UTF-8 text; a leading UTF-8 byte-order mark is dropped.
std::string utf8Text(std::span<const std::uint8_t> bytes);

}  // namespace arbook::engine
