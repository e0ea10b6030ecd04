/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Both directions take the
 * same path: startCipher checks the key and IV sizes and sets up a context, then runCipher feeds
 * the data through it and trims the output to the bytes produced. Wrong key or IV sizes and setup
 * failures throw in either direction, while ciphertext that can't be decrypted comes back as
 * nullopt with an error text.
 */
#include "platform/crypto/aes_cbc.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace arbook::engine {
namespace {

// EVP counts bytes in int, so large buffers go through in pieces.
constexpr std::size_t kMaxUpdateBytes = std::size_t{1} << 30;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const EVP_CIPHER* cipherForKey(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw std::invalid_argument("AES key must be 16, 24 or 32 bytes, got " + std::to_string(keySize));
    }
}

// Takes the oldest queued OpenSSL error and drops the rest, so failures on
// this thread don't pile up in its queue.
std::string takeOpenSslError(const char* what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    std::string message = what;
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        message += ": ";
        message += text;
    }
    return message;
}

CipherContext startCipher(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, bool encrypt) {
    // The key length alone picks the AES variant, and a bad one throws here before a context is
    // allocated.
    const EVP_CIPHER* cipher = cipherForKey(key.size());
    if (iv.size() != kAesBlockSize) {
        throw std::invalid_argument("AES-CBC IV must be 16 bytes, got " + std::to_string(iv.size()));
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        throw std::runtime_error(takeOpenSslError("AES setup failed"));
    }
    // EVP contexts pad by default, so PKCS#7 is in force without being requested.
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        throw std::runtime_error(takeOpenSslError("AES setup failed"));
    }
    return context;
}

// Runs all of `input` through the cipher and then the final block, writing
// into `output`, which has room for the input plus one block.
bool runCipher(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> input,
               std::vector<std::uint8_t>& output) {
    std::size_t written = 0;
    while (!input.empty()) {
        // A piece of 2^30 bytes fits in an int even with a block added, and it is a multiple of
        // 16, so no block is split between pieces.
        const std::size_t piece = std::min(input.size(), kMaxUpdateBytes);
        int produced = 0;
        if (EVP_CipherUpdate(context, output.data() + written, &produced, input.data(),
                             static_cast<int>(piece)) != 1) {
            return false;
        }
        // The output position moves by what was produced, not by what was fed in: EVP holds back a
        // partial block, and when decrypting also the last full one, since it may be padding.
        written += static_cast<std::size_t>(produced);
        input = input.subspan(piece);
    }
    int produced = 0;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding,
    // so a wrong key usually shows up only here.
    if (EVP_CipherFinal_ex(context, output.data() + written, &produced) != 1) {
        return false;
    }
    // Encrypting 20 bytes starts with a 36-byte buffer; the update writes 16 and the final call
    // 16, so it shrinks to 32.
    output.resize(written + static_cast<std::size_t>(produced));
    return true;
}

}  // namespace

std::vector<std::uint8_t> aesCbcEncrypt(std::span<const std::uint8_t> plain,
                                        std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    CipherContext context = startCipher(key, iv, true);
    std::vector<std::uint8_t> cipher(plain.size() + kAesBlockSize);
    if (!runCipher(context.get(), plain, cipher)) {
        throw std::runtime_error(takeOpenSslError("AES encryption failed"));
    }
    return cipher;
}

std::optional<std::vector<std::uint8_t>> aesCbcDecrypt(std::span<const std::uint8_t> cipher,
                                                       std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv, std::string& error) {
    error.clear();
    CipherContext context = startCipher(key, iv, false);
    // Padding adds 1 to 16 bytes, so even an empty plaintext encrypts to one block and an empty
    // ciphertext can't be valid.
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) {
        error = "ciphertext is not a whole number of AES blocks";
        return std::nullopt;
    }
    std::vector<std::uint8_t> plain(cipher.size() + kAesBlockSize);
    if (!runCipher(context.get(), cipher, plain)) {
        // What was decrypted before the padding failed may be real plaintext.
        OPENSSL_cleanse(plain.data(), plain.size());
        // The queued OpenSSL error is dropped, as the caller gets a fixed text instead, and a
        // later failure on this thread would otherwise report this one.
        ERR_clear_error();
        error = "wrong key or damaged data";
        return std::nullopt;
    }
    return plain;
}

}  // namespace arbook::engine
