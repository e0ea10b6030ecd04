#pragma once
// Immediate-mode drawing, as post-render code uses it: activate a material's
// pass, push and multiply the matrix stack, then emit vertices between
// begin() and end(). Each finished list lands in the frame's DrawList with
// the matrix that was on top of the stack when it began.
//
// Only line lists exist; vertices of an unfinished line (an odd count) are
// dropped by end(). Calls outside begin()/end() that need a list are ignored.
#include <memory>

#include "platform/core/math/color.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class Camera;
class Material;

class GL {
public:
    enum Mode { Lines = 1 };

    // The material whose pass the next lists are drawn with; false when the
    // pass does not exist (a material has one pass here, pass 0).
    static bool setPass(const std::shared_ptr<Material>& material, int pass);

    static void pushMatrix();
    // Throws std::logic_error on an empty stack: a pop without its push.
    static void popMatrix();
    // Multiplies the top of the stack by `m` on the right.
    static void multMatrix(const Matrix4x4& m);
    static const Matrix4x4& modelview();
    static std::size_t stackDepth();

    static void begin(Mode mode);
    static void color(const Color& c);
    static void vertex3(float x, float y, float z);
    static void vertex(const Vector3& v) { vertex3(v.x, v.y, v.z); }
    static void end();

    // The camera the post-render moment runs for, stamped on the lists;
    // the render loop sets it. Resets the stack and the list in progress.
    static void beginCamera(const Camera* camera);
};

}  // namespace arbook::engine
