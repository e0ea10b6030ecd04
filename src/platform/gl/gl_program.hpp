#pragma once
// GLSL ES 3.00 programs. A program that does not compile or link is refused
// with its name and the driver's reason (one error line); whatever would
// have drawn with it falls back to another program, so the rest of the
// frame is still drawn.
#include <optional>
#include <string>
#include <string_view>

namespace arbook::engine {

// Needs a current GL context. 0 with `error` ("shader \"NAME\": the fragment
// stage does not compile: 0:3(1): error: ...") when it fails.
unsigned compileProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                        std::string& error);

}  // namespace arbook::engine
