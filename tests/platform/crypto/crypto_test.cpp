/*
 * Exercises AES in CBC mode, secure random bytes and Base64. AES is held to published vectors
 * first, then to round trips and to each way that padding, length or key size can be wrong. Data
 * that cannot be decrypted gives an empty result and an error text, while a key or IV of the wrong
 * size throws. The helpers build predictable byte strings, so each failure can be repeated.
 */
#include "platform/crypto/aes_cbc.hpp"
#include "platform/crypto/base64.hpp"
#include "platform/crypto/secure_random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e. Writing the bound as i + 1 < size
// avoids unsigned wraparound on empty text and leaves out an odd last digit.
Bytes fromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Consecutive byte values from start, wrapping from 255 to 0; counting(3, 7) is 7, 8, 9.
Bytes counting(std::size_t size, std::uint8_t start = 0) {
    Bytes out(size);
    std::iota(out.begin(), out.end(), start);
    return out;
}

const Bytes kIv = fromHex("000102030405060708090a0b0c0d0e0f");

// NIST SP 800-38A, F.2.1 / F.2.3 / F.2.5 (CBC encryption of the same four blocks).
struct KnownAnswer {
    // Also becomes part of the test's name, so it must be unique in the table and use only letters
    // and digits.
    const char* name;
    std::string_view key;
    std::string_view cipher;
};

constexpr std::string_view kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

const KnownAnswer kKnownAnswers[] = {
    {"Aes128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"Aes192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"Aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes, so it has to stay in the type's namespace.
void PrintTo(const KnownAnswer& testCase, std::ostream* out) { *out << testCase.name; }

class AesKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// The 64 plaintext bytes already fill four blocks, so PKCS#7 adds a whole block and the output is
// 80 bytes. The published vectors have no padding, hence only the first 64 bytes are compared; in
// CBC a later block cannot change an earlier one.
TEST_P(AesKnownAnswer, MatchesNistVectorThenAddsAFullPaddingBlock) {
    const Bytes key = fromHex(GetParam().key);
    const Bytes plain = fromHex(kNistPlain);
    const Bytes expected = fromHex(GetParam().cipher);
    const Bytes cipher = aesCbcEncrypt(plain, key, kIv);
    ASSERT_EQ(cipher.size(), plain.size() + kAesBlockSize);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), expected);

    std::string error;
    // A refused decryption is an empty optional, which never equals plain, so the check fails and
    // prints the error.
    EXPECT_EQ(aesCbcDecrypt(cipher, key, kIv, error), plain) << error;
}

INSTANTIATE_TEST_SUITE_P(Nist, AesKnownAnswer, ::testing::ValuesIn(kKnownAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesCbc, RoundTripsEveryLengthAcrossBlockBoundaries) {
    for (const std::size_t keySize : {16u, 24u, 32u}) {
        const Bytes key = counting(keySize, 0x40);
        // Lengths up to 33 pass both the 16 and the 32 byte boundary, with one byte to spare on
        // either side.
        for (std::size_t length = 0; length <= 33; ++length) {
            SCOPED_TRACE(testing::Message() << "key " << keySize << " length " << length);
            const Bytes plain = counting(length, 7);
            const Bytes cipher = aesCbcEncrypt(plain, key, kIv);
            // At least one byte of padding is added: 15 bytes give 16, but 16 give 32 and 33 give
            // 48.
            EXPECT_EQ(cipher.size(), (length / kAesBlockSize + 1) * kAesBlockSize);
            std::string error;
            EXPECT_EQ(aesCbcDecrypt(cipher, key, kIv, error), plain) << error;
        }
    }
}

TEST(AesCbc, WrongKeyNeverYieldsThePlaintext) {
    const Bytes key = counting(16, 1);
    const Bytes plain = counting(40);
    const Bytes cipher = aesCbcEncrypt(plain, key, kIv);
    // Flips each bit of one key byte in turn. Shifting 128 left gives 256, which the cast cuts to
    // 0, and that ends the loop after eight rounds.
    for (std::uint8_t flip = 1; flip != 0; flip = static_cast<std::uint8_t>(flip << 1)) {
        Bytes wrongKey = key;
        wrongKey[5] ^= flip;
        std::string error;
        const auto decrypted = aesCbcDecrypt(cipher, wrongKey, kIv, error);
        // A wrong key can by chance produce valid padding, so a result is allowed as long as it
        // differs from the plaintext.
        if (decrypted) {
            EXPECT_NE(*decrypted, plain);
        } else {
            EXPECT_EQ(error, "wrong key or damaged data");
        }
    }
}

// Decrypting one block under a changed IV changes the recovered padding byte
// for byte, so each padding rule can be hit exactly.
struct PaddingCase {
    const char* name;
    // Index of the IV byte to change, and so of the plaintext byte that changes with it.
    std::size_t position;
    std::uint8_t paddingBecomes;
    // Bytes left after the padding is removed, or nullopt where decryption must be refused.
    std::optional<std::size_t> plainLength;
};

// With the last byte at 0x02 the one before is still 0x10, so the padding is inconsistent.
// Changing byte 0 while the last still says sixteen shows that the whole run is checked, not just
// its end. A last byte of 0x01 is valid and leaves 15 bytes.
const PaddingCase kPaddingCases[] = {
    {"ZeroPadding", 15, 0x00, std::nullopt},
    {"PaddingLongerThanBlock", 15, 0x11, std::nullopt},
    {"InconsistentPaddingBytes", 15, 0x02, std::nullopt},
    {"FullBlockPaddingWithOneWrongByte", 0, 0x00, std::nullopt},
    {"SingleBytePadding", 15, 0x01, 15},
    {"Untouched", 0, 0x10, 0},
};

void PrintTo(const PaddingCase& testCase, std::ostream* out) { *out << testCase.name; }

class AesPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(AesPadding, FollowsPkcs7) {
    const PaddingCase& testCase = GetParam();
    const Bytes key = counting(16, 3);
    // An empty message is one block of sixteen 0x10 bytes.
    const Bytes cipher = aesCbcEncrypt({}, key, kIv);
    Bytes iv = kIv;
    // CBC XORs the decrypted first block with the IV, so a bit flipped in the IV flips the same
    // bit in the plaintext. To turn 0x10 into 0x01, the IV byte is XORed with 0x11.
    iv[testCase.position] ^= static_cast<std::uint8_t>(0x10 ^ testCase.paddingBecomes);
    std::string error;
    const auto decrypted = aesCbcDecrypt(cipher, key, iv, error);
    if (testCase.plainLength) {
        ASSERT_TRUE(decrypted) << error;
        EXPECT_EQ(decrypted->size(), *testCase.plainLength);
    } else {
        EXPECT_FALSE(decrypted);
        EXPECT_EQ(error, "wrong key or damaged data");
    }
}

INSTANTIATE_TEST_SUITE_P(Pkcs7, AesPadding, ::testing::ValuesIn(kPaddingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Empty input is refused as well, since even an empty message encrypts to one block.
TEST(AesCbc, CiphertextThatIsNotWholeBlocksIsRefused) {
    const Bytes key = counting(16);
    for (const std::size_t size : {0u, 1u, 15u, 17u, 31u}) {
        std::string error;
        EXPECT_FALSE(aesCbcDecrypt(counting(size), key, kIv, error));
        EXPECT_EQ(error, "ciphertext is not a whole number of AES blocks");
    }
}

// The ciphertext passed to decrypt is one whole block, so its length cannot be the reason for a
// refusal and only the key or IV size is at fault.
TEST(AesCbc, BadKeyOrIvSizeThrows) {
    const Bytes plain = counting(8);
    std::string error;
    for (const std::size_t keySize : {0u, 15u, 17u, 20u, 33u, 64u}) {
        const Bytes key = counting(keySize);
        EXPECT_THROW(aesCbcEncrypt(plain, key, kIv), std::invalid_argument) << keySize;
        EXPECT_THROW(aesCbcDecrypt(counting(16), key, kIv, error), std::invalid_argument) << keySize;
    }
    for (const std::size_t ivSize : {0u, 8u, 15u, 17u, 32u}) {
        const Bytes iv = counting(ivSize);
        EXPECT_THROW(aesCbcEncrypt(plain, counting(16), iv), std::invalid_argument) << ivSize;
        EXPECT_THROW(aesCbcDecrypt(counting(16), counting(16), iv, error), std::invalid_argument) << ivSize;
    }
    try {
        aesCbcEncrypt(plain, counting(20), kIv);
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), "AES key must be 16, 24 or 32 bytes, got 20");
    }
}

TEST(SecureRandom, FillsBuffersIndependently) {
    std::array<std::uint8_t, 32> first{};
    std::array<std::uint8_t, 32> second{};
    secureRandomBytes(first);
    secureRandomBytes(second);
    // Equal draws, or an untouched all-zero buffer, have odds of 2^-256.
    EXPECT_NE(first, second);
    EXPECT_NE(first, (std::array<std::uint8_t, 32>{}));
    // An empty buffer must be accepted and simply do nothing.
    secureRandomBytes({});
}

// The row with 0xfb 0xff splits into the 6-bit groups 62, 63 and 60, which are "+", "/" and "8",
// and one "=" fills the block of four.
struct Base64Case {
    std::string_view plain;
    std::string_view encoded;
};

// RFC 4648 section 10, plus the two characters past the letters and digits.
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xfb\xff", "+/8="},
};

// The conversion to unsigned bytes keeps "\xfb" as 0xfb even where char is signed.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64, EncodesAndDecodesKnownValues) {
    for (const auto& testCase : kBase64Cases) {
        SCOPED_TRACE(testCase.encoded);
        EXPECT_EQ(base64Encode(bytesOf(testCase.plain)), testCase.encoded);
        EXPECT_EQ(base64Decode(testCase.encoded), bytesOf(testCase.plain));
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    const Bytes all = counting(256);
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const Bytes part(all.begin(), all.begin() + length);
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
}

// Besides wrong lengths, misplaced padding and foreign characters, this refuses leftover bits that
// are not zero. "Zh==" would decode to the same byte as "Zg==", and "Zm9=" to the same two as
// "Zm8=", so accepting them would give one value several spellings. The URL-safe "-" and "_" do
// not count as Base64 here.
TEST(Base64, RefusesMalformedText) {
    for (const std::string_view text : {"Zg", "Zg=", "Zm9vY", "Zg=a", "Z===", "====", "=Zg=", "Zg==Zg==",
                                        "Zm9v!A==", "Zm 9v", "Zm9v\n", "Zh==", "Zm9=", "Zm-v", "Zm_v"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64Decode(text));
    }
}

}  // namespace
}  // namespace arbook::engine
