/*
 * Encrypts a short text with a freshly generated key and IV, decrypts it again and logs the
 * ciphertext bytes as decimal numbers. Both helpers refuse empty arguments and then set up a
 * cipher object of their own from the key and IV passed in, so the same pair has to reach both.
 */
#include "samples/RijndaelExample.hpp"

#include <exception>

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/crypto/aes.hpp"
#include "platform/crypto/argument_error.hpp"

namespace arbook {

using namespace engine;

void RijndaelExample::start() {
    try {
        // Declared outside the inner block so that the text outlives the cipher object.
        std::string line;
        {
            // The cipher object wipes its key and IV when it goes out of scope.
            Aes cipher;
            cipher.generateKey();
            cipher.generateIV();
            const std::vector<std::uint8_t> encrypted =
                EncryptStringToBytes("arcode", cipher.key(), cipher.iv());
            // The decrypted text is discarded; a standard exception thrown here skips the
            // ciphertext line and has its message logged instead.
            DecryptStringFromBytes(encrypted, cipher.key(), cipher.iv());
            // The decimal values are joined without separators, so the bytes 12 and 3 read the
            // same as 1 and 23.
            for (std::uint8_t byte : encrypted) line += std::to_string(byte);
        }
        Log::info(line);
    } catch (const std::exception& e) {
        Log::info(e.what());
    }
}

std::vector<std::uint8_t> RijndaelExample::EncryptStringToBytes(std::string_view plainText,
                                                                std::span<const std::uint8_t> Key,
                                                                std::span<const std::uint8_t> IV) {
    // Empty text counts as a missing argument, so this helper never produces ciphertext for an
    // empty string.
    if (plainText.empty()) throw ArgumentNullError("plainText");
    if (Key.empty()) throw ArgumentNullError("Key");
    if (IV.empty()) throw ArgumentNullError("IV");
    Aes cipher;
    cipher.setKey(Key);
    cipher.setIV(IV);
    std::vector<std::uint8_t> text = utf8Bytes(plainText);
    return cipher.encrypt(text);
}

std::string RijndaelExample::DecryptStringFromBytes(std::span<const std::uint8_t> cipherText,
                                                    std::span<const std::uint8_t> Key,
                                                    std::span<const std::uint8_t> IV) {
    if (cipherText.empty()) throw ArgumentNullError("cipherText");
    if (Key.empty()) throw ArgumentNullError("Key");
    if (IV.empty()) throw ArgumentNullError("IV");
    Aes cipher;
    cipher.setKey(Key);
    cipher.setIV(IV);
    return utf8Text(cipher.decrypt(cipherText));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::RijndaelExample) { t.component().base<arbook::engine::Behaviour>(); }
