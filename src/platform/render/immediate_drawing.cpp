/*
 * Turns begin, vertex and end calls into line lists through one static state shared by the calls.
 * begin copies the matrix, material, pass and camera into a new list, so changing them later
 * leaves that list alone, while the colour is read at each vertex. The camera must be set by
 * beginCamera before a list begins, and end moves the list into the DrawList.
 */
#include "platform/render/immediate_drawing.hpp"

#include <stdexcept>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/render/material.hpp"

namespace arbook::engine {

namespace {

// Immediate drawing happens on the main thread only, in the render step.
struct ImmediateState {
    // Never empty: popMatrix refuses to remove the last entry and beginCamera puts an identity
    // back, so back() is valid throughout.
    std::vector<Matrix4x4> stack{Matrix4x4::identity()};
    std::shared_ptr<Material> material;
    int pass = 0;
    const Camera* camera = nullptr;
    bool open = false;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    LineListDraw list;
};

ImmediateState& state() {
    static ImmediateState s;
    return s;
}

}  // namespace

bool GL::setPass(const std::shared_ptr<Material>& material, int pass) {
    if (!material || pass != 0) return false;
    state().material = material;
    state().pass = pass;
    return true;
}

void GL::pushMatrix() { state().stack.push_back(state().stack.back()); }

void GL::popMatrix() {
    if (state().stack.size() <= 1) throw std::logic_error("GL::popMatrix without a matching pushMatrix");
    state().stack.pop_back();
}

void GL::multMatrix(const Matrix4x4& m) { state().stack.back() = state().stack.back() * m; }

const Matrix4x4& GL::modelview() { return state().stack.back(); }

std::size_t GL::stackDepth() { return state().stack.size() - 1; }

void GL::begin(Mode /*mode*/) {
    ImmediateState& s = state();
    s.open = true;
    s.list = LineListDraw{};
    s.list.matrix = s.stack.back();
    s.list.material = s.material;
    s.list.pass = s.pass;
    s.list.camera = s.camera;
}

void GL::color(const Color& c) { state().color = c; }

void GL::vertex3(float x, float y, float z) {
    ImmediateState& s = state();
    if (!s.open) return;
    s.list.vertices.push_back({Vector3(x, y, z), s.color});
}

void GL::end() {
    ImmediateState& s = state();
    if (!s.open) return;
    s.open = false;
    // Three vertices make one line, and the third is dropped.
    if (s.list.vertices.size() % 2 != 0) s.list.vertices.pop_back();
    DrawList::current().addLineList(std::move(s.list));
    s.list = LineListDraw{};
}

void GL::beginCamera(const Camera* camera) {
    ImmediateState& s = state();
    // Matrices left pushed for an earlier camera are discarded here, but the material, pass and
    // colour carry over.
    s.stack.assign(1, Matrix4x4::identity());
    s.open = false;
    s.camera = camera;
}

}  // namespace arbook::engine
