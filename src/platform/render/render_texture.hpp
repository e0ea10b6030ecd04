#pragma once
// Render textures: pictures a camera draws into, which materials and raw
// images then show like any texture (a portal's doorway, a mirror). Their
// pixels live on the rendering device only; the headless backend leaves them
// unwritten.
//
// A ".rendertexture" content file holds one setting per line, as material
// files do ('#' comments and blank lines skipped):
//
//   width = 512
//   height = 512
//   depth = 24          bits of depth buffer: 0, 16 or 24 (default 24)
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/texture.hpp"

namespace arbook::engine {

class RenderTexture final : public Texture {
public:
    // Throws std::invalid_argument for a side outside 1..maxSize or a depth
    // other than 0, 16 or 24.
    RenderTexture(int width, int height, int depth = 24);

    int depth() const { return depth_; }

    // The text of a ".rendertexture" file; nullptr with `error` set.
    static std::shared_ptr<RenderTexture> parse(std::string_view text, std::string& error);

private:
    int depth_;
};

}  // namespace arbook::engine
