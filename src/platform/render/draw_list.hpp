#pragma once
// What was drawn this frame, in the order it was asked for: immediate-mode
// line lists, instanced mesh draws and the debug lines still showing. Tests
// read it after a frame; a rendering backend draws from it. The list is
// emptied when the next frame begins; debug lines stay until they expire.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math/color.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class Camera;
class Material;
class Mesh;

struct LineVertex {
    Vector3 position;  // in the space of the list's matrix
    Color color;
};

struct LineListDraw {
    Matrix4x4 matrix = Matrix4x4::identity();  // the matrix stack's top when the list began
    std::shared_ptr<Material> material;        // the active pass's material; null when none was set
    int pass = 0;
    const Camera* camera = nullptr;    // the camera whose post-render moment drew it
    std::vector<LineVertex> vertices;  // two per line
};

struct InstancedDraw {
    Ref<Mesh> mesh;
    int subMesh = 0;
    Ref<Material> material;
    std::vector<Matrix4x4> matrices;  // one per instance drawn
};

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double expiresAt = 0.0;  // unscaled seconds since start
};

class DrawList : public WorldService {
public:
    explicit DrawList(World& world);

    // The current world's list.
    static DrawList& current();

    const std::vector<LineListDraw>& lineLists() const { return lineLists_; }
    std::span<const InstancedDraw> instancedDraws() const { return {instanced_.data(), instancedCount_}; }
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }

    void addLineList(LineListDraw draw) { lineLists_.push_back(std::move(draw)); }
    void addInstanced(InstancedDraw draw);
    // The next instanced draw's entry, to fill in place: its matrices keep
    // the storage of the frames before, so a steady scene allocates nothing.
    InstancedDraw& nextInstanced();
    void addDebugLine(DebugLine line) { debugLines_.push_back(line); }

private:
    void beginFrame();

    World& world_;
    std::vector<LineListDraw> lineLists_;
    std::vector<InstancedDraw> instanced_;  // the first instancedCount_ are this frame's
    std::size_t instancedCount_ = 0;
    std::vector<DebugLine> debugLines_;
};

}  // namespace arbook::engine
