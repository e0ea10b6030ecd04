// Counts in a scene file that size a component's buffers stop at their limit,
// before anything is allocated. The components are the app's and the render
// module's, so the cases run with every type registered.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"

namespace arbook {
namespace {

struct Oversized {
    const char* text;
    const char* place;
    const char* message;
};

TEST(BufferLimitsTest, ACountOverItsLimitIsRefusedWithItsPlace) {
    const Oversized cases[] = {
        {R"({"objects": [{"components": [{"type": "JobRender", "fields": {"computeSize": 2147483647}}]}]})",
         "objects[0].components[0].fields.computeSize",
         "JobRender.computeSize is 2147483647, over its limit of 1000000"},
        {R"({"objects": [{"components": [{"type": "NewBehaviourScript", "fields": {"lineCount": 2147483647}}]}]})",
         "objects[0].components[0].fields.lineCount",
         "NewBehaviourScript.lineCount is 2147483647, over its limit of 100000"},
        {R"({"objects": [{"components": [{"type": "ParticleSystem", "fields": {"maxParticles": 2147483647}}]}]})",
         "objects[0].components[0].fields.maxParticles",
         "ParticleSystem.maxParticles is 2147483647, over its limit of 1000000"},
        {R"({"objects": [{"components": [{"type": "Text", "fields": {"fontSize": 2147483647}}]}]})",
         "objects[0].components[0].fields.fontSize", "Text.fontSize is 2147483647, over its limit of 1000"},
    };
    engine::World world;
    for (const Oversized& c : cases) {
        SCOPED_TRACE(c.place);
        engine::ContentReader reader(world.service<engine::AssetDatabase>());
        EXPECT_FALSE(reader.parseScene("scenes/Test.json", c.text));
        ASSERT_EQ(reader.problems().size(), 1u);
        EXPECT_EQ(reader.problems().front().place, c.place);
        EXPECT_NE(reader.problems().front().message.find(c.message), std::string::npos)
            << reader.problems().front().text();
    }
}

}  // namespace
}  // namespace arbook
