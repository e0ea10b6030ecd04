/*
 * Keeps one key and one IV and hands both to the aes_cbc functions on each encrypt or decrypt. The
 * constructor fills them at random, and the setters replace them after a size check. The IV does
 * not advance between calls, so equal plaintexts give equal ciphertexts until generateIV or setIV
 * runs.
 */
#include "platform/crypto/aes.hpp"

#include <openssl/crypto.h>

#include <stdexcept>

#include "platform/crypto/aes_cbc.hpp"
#include "platform/crypto/secure_random.hpp"

namespace arbook::engine {

namespace {

void wipe(std::vector<std::uint8_t>& bytes) {
    // Unlike a plain memset, OPENSSL_cleanse is not optimised away when the buffer is never read
    // again.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace

Aes::Aes() {
    generateKey();
    generateIV();
}

Aes::~Aes() {
    wipe(key_);
    wipe(iv_);
}

void Aes::generateKey() {
    wipe(key_);
    key_.resize(keySizeBits / 8);
    secureRandomBytes(key_);
}

void Aes::generateIV() {
    wipe(iv_);
    iv_.resize(kAesBlockSize);
    secureRandomBytes(iv_);
}

void Aes::setKey(std::span<const std::uint8_t> key) {
    // The size is checked before the wipe, so a refused key leaves the current one in place.
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw std::invalid_argument("Specified key is not a valid size for this algorithm.");
    wipe(key_);
    key_.assign(key.begin(), key.end());
}

void Aes::setIV(std::span<const std::uint8_t> iv) {
    if (iv.size() != kAesBlockSize)
        throw std::invalid_argument(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    wipe(iv_);
    iv_.assign(iv.begin(), iv.end());
}

std::vector<std::uint8_t> Aes::encrypt(std::span<const std::uint8_t> plain) const {
    return aesCbcEncrypt(plain, key_, iv_);
}

std::vector<std::uint8_t> Aes::decrypt(std::span<const std::uint8_t> cipher) const {
    std::string error;
    auto plain = aesCbcDecrypt(cipher, key_, iv_, error);
    if (!plain) throw CryptographicError(error.empty() ? "Padding is invalid and cannot be removed." : error);
    return std::move(*plain);
}

std::vector<std::uint8_t> utf8Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string utf8Text(std::span<const std::uint8_t> bytes) {
    std::size_t start = 0;
    // The size test comes first because shorter input has no third byte to read.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    return {bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end()};
}

}  // namespace arbook::engine
