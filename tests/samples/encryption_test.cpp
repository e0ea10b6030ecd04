// The encryption round trip and the addressable instance.
#include "samples/RijndaelExample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/crypto/aes.hpp"
#include "platform/crypto/argument_error.hpp"
#include "platform/scene/addressables.hpp"
#include "platform/scene/asset_database.hpp"
#include "samples/BuildAssetBundlesExample.hpp"
#include "support/content_folder.hpp"

namespace arbook {

// Checks an AES text encryption sample and the delayed instantiation of a template from a content
// folder. This struct forwards the tests' calls to the sample's two static functions without
// changing anything, so its errors reach the tests as thrown. The encryption tests look at the
// logged output of the component, a round trip, and the order in which missing arguments are
// reported. The last test writes a template to disk, lets two components load by key, and checks
// the instance, the logged error and a failing operation.
struct RijndaelExampleAccess {
    static auto encrypt(std::string_view text, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> iv) {
        return RijndaelExample::EncryptStringToBytes(text, key, iv);
    }
    // Key and IV have the same type, so swapping them would still compile. Keep the order cipher,
    // key, IV.
    static auto decrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> iv) {
        return RijndaelExample::DecryptStringFromBytes(cipher, key, iv);
    }
};

namespace encryption_test {
namespace {

using namespace engine;
using Access = RijndaelExampleAccess;
using scene_test::ContentFolder;

constexpr double kFrame = 1.0 / 60.0;

std::string runOnce(runner::EngineHost& host) {
    // The capture lives only for this call, so the second run sees its own line alone, although
    // the object of the first run is still in the scene.
    LogCapture log;
    GameObject::create("Crypto").addComponent<RijndaelExample>();
    host.step(kFrame);
    EXPECT_EQ(log.texts().size(), 1u);
    // EXPECT does not stop the function, so an empty log has to be handled before the first
    // element is read.
    return log.texts().empty() ? std::string() : log.texts()[0];
}

TEST(RijndaelExampleTest, LogsOneBlockAsDecimalBytesAndDiffersBetweenRuns) {
    runner::EngineHost host;
    const std::string first = runOnce(host);
    const std::string second = runOnce(host);
    for (const std::string& line : {first, second}) {
        // One AES block is 16 bytes, each printed as one to three digits with no separator, so the
        // line has 16 to 48 characters. Bytes 7, 42 and 255, for example, give "742255".
        EXPECT_GE(line.size(), 16u);
        EXPECT_LE(line.size(), 48u);
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
            << line;
    }
    // AES gives equal output for equal text, key and IV, so different lines for the same text mean
    // that a run does not reuse both key and IV.
    EXPECT_NE(first, second);
}

TEST(RijndaelExampleTest, RoundTripReturnsTheTextInOneBlock) {
    Aes cipher;
    const auto encrypted = Access::encrypt("arcode", cipher.key(), cipher.iv());
    // The six bytes of "arcode" are padded with ten more to fill one 16-byte block.
    EXPECT_EQ(encrypted.size(), 16u);
    EXPECT_EQ(Access::decrypt(encrypted, cipher.key(), cipher.iv()), "arcode");
    Aes other;
    // A wrong key fails on the padding (or, rarely, yields other text).
    try {
        // The IV stays the same, so the key is the only difference. Both outcomes are accepted
        // because random output can happen to end in valid padding.
        EXPECT_NE(Access::decrypt(encrypted, other.key(), cipher.iv()), "arcode");
    } catch (const CryptographicError&) {
    }
}

TEST(RijndaelExampleTest, MissingArgumentsAreNamedInOrder) {
    Aes cipher;
    const std::vector<std::uint8_t> none;
    // Any non-empty bytes will do, since these calls must fail on the missing argument before
    // anything is decrypted.
    const std::vector<std::uint8_t> block(16, 1);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* name;
    };
    // Several cases leave out later arguments as well, which pins the order of the checks. With
    // everything empty, the text or ciphertext must be named first, then the key, then the IV.
    const Case cases[] = {
        {"empty text before the key", [&] { Access::encrypt("", none, none); }, "plainText"},
        {"encrypt without key", [&] { Access::encrypt("a", none, none); }, "Key"},
        {"encrypt without IV", [&] { Access::encrypt("a", cipher.key(), none); }, "IV"},
        {"empty ciphertext first", [&] { Access::decrypt(none, none, none); }, "cipherText"},
        {"decrypt without key", [&] { Access::decrypt(block, none, cipher.iv()); }, "Key"},
        {"decrypt without IV", [&] { Access::decrypt(block, cipher.key(), none); }, "IV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentNullError& e) {
            EXPECT_EQ(e.paramName(), c.name);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos);
        }
    }
}

TEST(AddressablesTest, InstanceAppearsAtTheOriginAfterTheFrameAndFailuresAreReported) {
    ContentFolder folder;
    // The template stands at (5, 5, 5), so finding the instance at the origin proves that the
    // requested position replaces the stored one.
    folder.write("templates/Explosion.json",
                 R"({"objects": [{"id": "e", "name": "Explosion", "transform": {"position": [5, 5, 5]}}]})");
    runner::EngineHost host;
    host.world().service<AssetDatabase>().setContentRoot(folder.root());
    BuildAssetBundlesExample& example = GameObject::create("Loader").addComponent<BuildAssetBundlesExample>();
    example.explosion.RuntimeKey = "templates/Explosion.json";
    BuildAssetBundlesExample& missing =
        GameObject::create("Missing").addComponent<BuildAssetBundlesExample>();
    missing.explosion.RuntimeKey = "templates/Nothing.json";
    // Capturing starts after the setup, so only messages from the step are counted.
    LogCapture log;
    host.step(kFrame);
    GameObject* made = nullptr;
    for (GameObject* root : host.world().activeScene().rootObjects())
        if (root->name() == "Explosion(Clone)") made = root;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), Vector3::zero());
    EXPECT_EQ(made->transform().rotation(), Quaternion::identity());
    EXPECT_EQ(log.count("error: Addressables: cannot instantiate \"templates/Nothing.json\""), 1u);

    // A reference with no key set must fail too, but not at once: the operation stays open until
    // the next step and only then reports that it did not succeed.
    auto operation = Addressables::instantiateAsync(AssetReference{}, Vector3::one(), Quaternion::identity());
    EXPECT_FALSE(operation->isDone());
    host.step(kFrame);
    EXPECT_TRUE(operation->isDone());
    EXPECT_FALSE(operation->succeeded());
}

}  // namespace
}  // namespace encryption_test
}  // namespace arbook
