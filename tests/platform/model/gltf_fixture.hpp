#pragma once
// A small glTF model for tests, written in code: a root node "Body" (moved
// to (1, 2, 3)) with a child "Wing" holding a textured quad, and an animation
// "Flap" that turns the wing 90 degrees about y in one second. The quad lies
// on z = 0 from (0, 0) to (1, 1), facing +z; its 2 x 2 picture has red and
// green on top, blue and white below. Tests break one part at a time.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/png_image.hpp"

namespace arbook::model_test {

class GltfFixture {
public:
    nlohmann::json doc;
    std::string bin;  // the one buffer
    std::string png;  // the picture

    GltfFixture() {
        engine::DecodedImage image{
            2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
        std::vector<std::uint8_t> encoded;
        std::string why;
        engine::encodePng(image, encoded, why);
        png.assign(encoded.begin(), encoded.end());

        const int positions = view(floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        const int normals = view(floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
        const int uvs = view(floats({0, 1, 1, 1, 1, 0, 0, 0}));
        const int indices = view(shorts({0, 1, 2, 0, 2, 3}));
        const int times = view(floats({0, 1}));
        const float h = 0.70710678f;
        const int turns = view(floats({0, 0, 0, 1, 0, h, 0, h}));
        accessor(positions, 5126, 4, "VEC3");
        doc["accessors"][0]["min"] = {0, 0, 0};
        doc["accessors"][0]["max"] = {1, 1, 0};
        accessor(normals, 5126, 4, "VEC3");
        accessor(uvs, 5126, 4, "VEC2");
        accessor(indices, 5123, 6, "SCALAR");
        accessor(times, 5126, 2, "SCALAR");
        accessor(turns, 5126, 2, "VEC4");
        const nlohmann::json rest = nlohmann::json::parse(R"({
          "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"name": "Body", "translation": [1, 2, 3], "children": [1]}, {"name": "Wing", "mesh": 0}],
          "meshes": [{"name": "Quad", "primitives": [
            {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
          "materials": [{"name": "Feather",
                         "pbrMetallicRoughness": {"baseColorFactor": [0.5, 1, 0, 1], "baseColorTexture": {"index": 0}}}],
          "textures": [{"name": "Pattern", "source": 0, "sampler": 0}],
          "samplers": [{"magFilter": 9728, "wrapS": 33071}],
          "animations": [{"name": "Flap", "samplers": [{"input": 4, "output": 5}],
                          "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]}]})");
        doc.update(rest);
    }

    // The model as a ".gltf" whose buffer and picture are the files
    // "bird.bin" and "bird.png" beside it.
    std::string gltf() const {
        nlohmann::json d = doc;
        d["buffers"] =
            nlohmann::json::array({nlohmann::json{{"uri", "bird.bin"}, {"byteLength", bin.size()}}});
        d["images"] = nlohmann::json::array({nlohmann::json{{"uri", "bird.png"}}});
        return d.dump();
    }

    // The model as a ".glb": the picture rides in the binary chunk.
    std::string glb() const {
        nlohmann::json d = doc;
        std::string chunk = bin + png;
        while (chunk.size() % 4) chunk.push_back('\0');
        d["bufferViews"].push_back(
            nlohmann::json{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", png.size()}});
        d["images"] = nlohmann::json::array(
            {nlohmann::json{{"bufferView", d["bufferViews"].size() - 1}, {"mimeType", "image/png"}}});
        d["buffers"] = nlohmann::json::array({nlohmann::json{{"byteLength", chunk.size()}}});
        std::string json = d.dump();
        while (json.size() % 4) json.push_back(' ');
        std::string out = "glTF";
        word(out, 2);
        word(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + chunk.size()));
        word(out, static_cast<std::uint32_t>(json.size()));
        out += "JSON" + json;
        word(out, static_cast<std::uint32_t>(chunk.size()));
        out += std::string("BIN\0", 4) + chunk;
        return out;
    }

    // Makes the wing a skinned mesh on one joint, a new child "Joint" of the
    // body, whose inverse bind matrix moves by (1, 0, 0).
    void addSkin() {
        std::string joints(16, '\0');
        const int jointView = view(joints);
        const int weightView = view(floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0, 0, 0}));
        const int matrixView = view(floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}));
        accessor(jointView, 5121, 4, "VEC4");
        accessor(weightView, 5126, 4, "VEC4");
        accessor(matrixView, 5126, 1, "MAT4");
        const int count = static_cast<int>(doc["accessors"].size());
        doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = count - 3;
        doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = count - 2;
        doc["nodes"].push_back(nlohmann::json{{"name", "Joint"}});
        doc["nodes"][0]["children"].push_back(2);
        doc["nodes"][1]["skin"] = 0;
        doc["skins"] =
            nlohmann::json::array({nlohmann::json{{"joints", {2}}, {"inverseBindMatrices", count - 1}}});
    }

    // Writes a 16-bit value into the buffer at a byte offset (to break an index).
    void setShort(std::size_t at, std::uint16_t value) { std::memcpy(bin.data() + at, &value, 2); }
    std::size_t viewOffset(int index) const {
        return doc["bufferViews"][index]["byteOffset"].get<std::size_t>();
    }

private:
    static void word(std::string& out, std::uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), 4);
    }
    static std::string floats(std::initializer_list<float> values) {
        std::string out;
        for (float v : values) out.append(reinterpret_cast<const char*>(&v), 4);
        return out;
    }
    static std::string shorts(std::initializer_list<std::uint16_t> values) {
        std::string out;
        for (std::uint16_t v : values) out.append(reinterpret_cast<const char*>(&v), 2);
        return out;
    }
    int view(const std::string& bytes) {
        while (bin.size() % 4) bin.push_back('\0');
        doc["bufferViews"].push_back(
            nlohmann::json{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}});
        bin += bytes;
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }
    void accessor(int view, int componentType, int count, const char* type) {
        doc["accessors"].push_back(nlohmann::json{
            {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
    }
};

}  // namespace arbook::model_test
