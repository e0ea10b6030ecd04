/*
 * Fills a caller's buffer from OpenSSL's RAND_bytes, piece by piece, and turns a refusal into an
 * exception that carries OpenSSL's own error text when there is one.
 */
#include "platform/crypto/secure_random.hpp"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace arbook::engine {

void secureRandomBytes(std::span<std::uint8_t> out) {
    // RAND_bytes counts in int.
    constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
    while (!out.empty()) {
        const std::size_t piece = std::min(out.size(), kMaxPiece);
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1) {
            const unsigned long code = ERR_get_error();
            ERR_clear_error();
            std::string message = "secure random generator failed";
            if (code != 0) {
                char text[256];
                ERR_error_string_n(code, text, sizeof text);
                message += ": ";
                message += text;
            }
            throw std::runtime_error(message);
        }
        // Drops the filled front, so 2.5 GiB takes passes of 1, 1 and 0.5 GiB.
        out = out.subspan(piece);
    }
}

}  // namespace arbook::engine
