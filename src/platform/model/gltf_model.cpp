/*
 * Turns a glTF file into a Template, a scene description of objects and components that the engine
 * can copy. The node tree is checked first, then walked from its roots, making objects and
 * converting meshes and materials as they are met. Skins and animations come after the walk,
 * because they look nodes up in the tables of objects and paths it fills. Meshes and materials
 * that no node uses are converted too, so a fault in them also fails the load. Parts are added to
 * the asset database only after every conversion has succeeded.
 */
#include "platform/model/gltf_model.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/reflection.hpp"
#include "platform/model/gltf_accessor.hpp"
#include "platform/model/gltf_animation.hpp"
#include "platform/model/gltf_material.hpp"
#include "platform/model/gltf_mesh.hpp"
#include "platform/model/gltf_read.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {
namespace {

// A rotation matrix's quaternion (rows r[i][j] of an orthonormal 3x3).
Quaternion fromMatrix(const double r[3][3]) {
    // Each branch finds one of w, x, y, z from the diagonal, with s four times that value, and
    // divides by s for the rest. The branch is picked so that s is at least 2 for a true rotation,
    // which keeps the division accurate. A half turn about x has diagonal 1, -1, -1 and trace -1:
    // the second branch gives s = 4, x = 1 and zero for the others.
    const double trace = r[0][0] + r[1][1] + r[2][2];
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (r[2][1] - r[1][2]) / s;
        y = (r[0][2] - r[2][0]) / s;
        z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
        w = (r[2][1] - r[1][2]) / s;
        x = 0.25 * s;
        y = (r[0][1] + r[1][0]) / s;
        z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
        w = (r[0][2] - r[2][0]) / s;
        x = (r[0][1] + r[1][0]) / s;
        y = 0.25 * s;
        z = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
        w = (r[1][0] - r[0][1]) / s;
        x = (r[0][2] + r[2][0]) / s;
        y = (r[1][2] + r[2][1]) / s;
        z = 0.25 * s;
    }
    // Brings the result back to unit length when rounding, or columns not quite at right angles,
    // left it slightly off.
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                      static_cast<float>(w))
        .normalized();
}

bool allFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The node's local pose in glTF space: translation, rotation (x, y, z, w), scale.
bool nodePose(const tinygltf::Node& node, const std::string& place, double t[3], double q[4], double s[3],
              std::string& error) {
    // The pose of a node that gives nothing: no shift, no turn, scale 1. What the file leaves out
    // keeps these values.
    t[0] = t[1] = t[2] = 0.0;
    q[0] = q[1] = q[2] = 0.0;
    q[3] = 1.0;
    s[0] = s[1] = s[2] = 1.0;
    // A matrix takes the place of the separate translation, rotation and scale, which are then not
    // read.
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16 || !allFinite(node.matrix)) {
            error = place + ".matrix: expected 16 finite numbers";
            return false;
        }
        const auto& m = node.matrix;  // column-major
        double r[3][3];
        for (int c = 0; c < 3; ++c) {
            // The length of a column is the scale on that axis, and the column divided by it is
            // the rotated axis: (0, 2, 0) gives scale 2 and axis (0, 1, 0). A column of length 0
            // takes the identity's column instead, to avoid dividing by zero.
            s[c] = std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
            for (int row = 0; row < 3; ++row)
                r[row][c] = s[c] > 0.0 ? m[c * 4 + row] / s[c] : (row == c ? 1.0 : 0.0);
        }
        const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                           r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        // A negative determinant means the matrix mirrors, which no quaternion can express, so the
        // mirror moves into the x scale. The diagonal 1, -1, 1 becomes scale (-1, 1, 1) with a
        // half turn about z, whose diagonal is -1, -1, 1; multiplied together they give the same
        // matrix.
        if (det < 0.0) {
            s[0] = -s[0];
            for (int row = 0; row < 3; ++row) r[row][0] = -r[row][0];
        }
        const Quaternion rotation = fromMatrix(r);
        q[0] = rotation.x, q[1] = rotation.y, q[2] = rotation.z, q[3] = rotation.w;
        // The fourth column, elements 12 to 14, holds the translation.
        for (int i = 0; i < 3; ++i) t[i] = m[12 + i];
        return true;
    }
    // An empty list means the key was absent, so the default stays and the call succeeds. Nothing
    // is written to `into` unless the whole list is good.
    const auto take = [&](const std::vector<double>& from, std::size_t count, double* into, const char* key) {
        if (from.empty()) return true;
        if (from.size() != count || !allFinite(from)) {
            error = place + "." + key + ": expected " + std::to_string(count) + " finite numbers";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) into[i] = from[i];
        return true;
    };
    // The chain stops at the first bad key, so `error` names that one.
    return take(node.translation, 3, t, "translation") && take(node.rotation, 4, q, "rotation") &&
           take(node.scale, 3, s, "scale");
}

// The type must have a field of this name, because the field's type name is copied into the value.
FieldDesc assetField(const TypeInfo& type, const char* field, std::shared_ptr<Asset> asset) {
    FieldDesc spec;
    spec.field = type.findField(field);
    spec.value.kind = ValueDesc::Kind::Asset;
    spec.value.asset = std::move(asset);
    spec.value.typeName = spec.field->typeName;
    return spec;
}

// One builder serves one call of build(): the objects and components pile up in out_, which is
// never cleared and is in the end shared with the Template.
class ModelBuilder {
public:
    ModelBuilder(const AssetLoadContext& context, const GltfFile& file)
        : context_(context), model_(file.model), textures_(file) {}

    std::shared_ptr<Template> build(std::string& error);

private:
    bool checkTree(std::vector<int>& roots, std::string& error);
    bool addNode(int node, int parent, int slot, int depth, const std::string& parentPath,
                 std::string& error);
    int addObject(std::string name, int parent, int slot, int depth);
    void addComponent(int object, const TypeInfo* type, const char* field, std::shared_ptr<Asset> asset);
    std::shared_ptr<Material> materialAt(int index, std::string& error);
    // Gives every skinned renderer its bones, and its mesh the bind poses.
    bool bindSkins(std::string& error);
    // The name a part of a kind goes by: its own when it is the only one of its kind with it.
    std::string partName(const std::string& name, int index, const std::set<std::string>& repeated) const {
        // Two meshes named "Leg" at 0 and 3 go by "0" and "3"; a single "Leg" keeps its name. An
        // unnamed part goes by its index.
        return name.empty() || repeated.count(name) ? std::to_string(index) : name;
    }
    // A part is found under the model's own path, as in "robot.glb#meshes/Leg".
    void addPart(const std::string& kindAndName, std::shared_ptr<Asset> asset) {
        context_.database->add(context_.path + "#" + kindAndName, std::move(asset));
    }

    // The context and the file are held by reference, here and in textures_, so both must outlive
    // the builder.
    const AssetLoadContext& context_;
    const tinygltf::Model& model_;
    GltfTextures textures_;
    std::shared_ptr<SceneDescription> out_ = std::make_shared<SceneDescription>();
    // By material index; a negative key holds the plain white material shared by primitives that
    // name none.
    std::map<int, std::shared_ptr<Material>> materials_;
    // By mesh and primitive index, so nodes that use the same mesh share one asset instead of
    // converting it again.
    std::map<std::pair<int, int>, std::shared_ptr<Mesh>> meshes_;
    // Per node, the object names from below the model's root down to it, joined with "/". The path
    // stays empty for a node outside the scene.
    std::vector<std::string> nodePaths_;
    std::vector<int> nodeObjects_;  // per node, its object, or -1 outside the scene
    struct Skinned {
        // An index into out_->components and not a pointer, as that vector can move its elements
        // while the walk goes on adding.
        int component;
        int skin;
        int node;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Skinned> skinned_;
    // Grows by one entry with every object, so an object's index is valid here as well.
    std::vector<std::vector<std::string>> childNames_;  // per object
};

// Must pass before addNode runs, which indexes nodes unchecked and calls itself for each child. It
// fills `roots` with the nodes the walk starts from.
bool ModelBuilder::checkTree(std::vector<int>& roots, std::string& error) {
    const std::size_t count = model_.nodes.size();
    std::vector<int> parent(count, -1);
    for (std::size_t n = 0; n < count; ++n) {
        const auto& children = model_.nodes[n].children;
        for (std::size_t c = 0; c < children.size(); ++c) {
            const int child = children[c];
            const std::string place = "nodes[" + std::to_string(n) + "].children[" + std::to_string(c) + "]";
            if (child < 0 || static_cast<std::size_t>(child) >= count) {
                error = place + ": no node " + std::to_string(child) + " (the file has " +
                        std::to_string(count) + ")";
                return false;
            }
            // A parent is entered only once, so a second claim on the same child is caught here,
            // as is a node that lists itself.
            if (parent[static_cast<std::size_t>(child)] >= 0 || static_cast<std::size_t>(child) == n) {
                error = place + ": node " + std::to_string(child) + " has more than one parent";
                return false;
            }
            parent[static_cast<std::size_t>(child)] = static_cast<int>(n);
        }
    }
    // Walking up from every node ends at a root unless the parents form a loop.
    for (std::size_t n = 0; n < count; ++n) {
        // A path without a loop visits at most `count` nodes. If nodes 0 and 1 are each other's
        // child, count is 2 and the third step reports the loop.
        std::size_t steps = 0;
        for (int at = static_cast<int>(n); at >= 0; at = parent[static_cast<std::size_t>(at)])
            if (++steps > count) {
                error = "nodes[" + std::to_string(n) + "]: the node tree loops back on itself";
                return false;
            }
    }
    // A file without scenes shows all its nodes: each one that has no parent becomes a root.
    if (model_.scenes.empty()) {
        for (std::size_t n = 0; n < count; ++n)
            if (parent[n] < 0) roots.push_back(static_cast<int>(n));
        return true;
    }
    // When the file names no default scene, its first one is used.
    const int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) >= model_.scenes.size()) {
        error = "scene: no scene " + std::to_string(sceneIndex) + " (the file has " +
                std::to_string(model_.scenes.size()) + ")";
        return false;
    }
    const auto& nodes = model_.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    std::set<int> seen;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string place =
            "scenes[" + std::to_string(sceneIndex) + "].nodes[" + std::to_string(i) + "]";
        const int n = nodes[i];
        if (n < 0 || static_cast<std::size_t>(n) >= count) {
            error =
                place + ": no node " + std::to_string(n) + " (the file has " + std::to_string(count) + ")";
            return false;
        }
        // A node listed twice, or listed here and also below a parent, would be built twice, and
        // nodeObjects_ can hold only one object per node.
        if (parent[static_cast<std::size_t>(n)] >= 0 || !seen.insert(n).second) {
            error = place + ": node " + std::to_string(n) + " is not a root of the scene";
            return false;
        }
        roots.push_back(n);
    }
    return true;
}

// Returns the new object's index in out_->objects. The stored name can differ from the one passed
// in, so callers that build paths must read it back from the object.
int ModelBuilder::addObject(std::string name, int parent, int slot, int depth) {
    // "/" separates the names in a node path, so "arm/left" is stored as "arm_left".
    for (char& c : name)
        if (c == '/') c = '_';
    if (parent >= 0) {
        auto& siblings = childNames_[static_cast<std::size_t>(parent)];
        // A name already used under this parent gets its slot number added: a second "Arm" in slot
        // 3 becomes "Arm 3".
        if (std::find(siblings.begin(), siblings.end(), name) != siblings.end())
            name += " " + std::to_string(slot);
        siblings.push_back(name);
    }
    ObjectDesc spec;
    spec.name = std::move(name);
    spec.parent = parent;
    spec.slot = slot;
    out_->objects.push_back(std::move(spec));
    childNames_.emplace_back();
    out_->depth = std::max(out_->depth, depth);
    return static_cast<int>(out_->objects.size()) - 1;
}

void ModelBuilder::addComponent(int object, const TypeInfo* type, const char* field,
                                std::shared_ptr<Asset> asset) {
    ComponentDesc component;
    component.type = type;
    component.object = object;
    int slot = 0;
    // The slot is the number of components the object already has, so a MeshFilter added first
    // gets 0 and the MeshRenderer after it gets 1.
    for (const ComponentDesc& c : out_->components) slot += c.object == object;
    component.slot = slot;
    if (asset) component.fields.push_back(assetField(*type, field, std::move(asset)));
    out_->components.push_back(std::move(component));
}

// Has to run after all roots are walked, because a joint can be a node that is visited later than
// the mesh it moves.
bool ModelBuilder::bindSkins(std::string& error) {
    for (const Skinned& s : skinned_) {
        const std::string place = "nodes[" + std::to_string(s.node) + "].skin";
        if (static_cast<std::size_t>(s.skin) >= model_.skins.size()) {
            error = place + ": no skin " + std::to_string(s.skin) + " (the file has " +
                    std::to_string(model_.skins.size()) + ")";
            return false;
        }
        const tinygltf::Skin& skin = model_.skins[static_cast<std::size_t>(s.skin)];
        const std::string skinPlace = "skins[" + std::to_string(s.skin) + "]";
        // Gives -1 both for a node number out of range and for a node outside the scene, so one
        // test covers the two.
        const auto objectOf = [&](int node) {
            return node >= 0 && static_cast<std::size_t>(node) < nodeObjects_.size()
                       ? nodeObjects_[static_cast<std::size_t>(node)]
                       : -1;
        };
        // The bones keep the order of skin.joints, since the bone indices in the mesh count along
        // that list.
        ValueDesc bones;
        bones.kind = ValueDesc::Kind::List;
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            if (objectOf(skin.joints[j]) < 0) {
                error = skinPlace + ".joints[" + std::to_string(j) + "]: node " +
                        std::to_string(skin.joints[j]) + " is not in the model's scene";
                return false;
            }
            ValueDesc bone;
            bone.kind = ValueDesc::Kind::Transform;
            bone.index = objectOf(skin.joints[j]);
            bone.typeName = "Transform";
            bones.items.push_back(std::move(bone));
        }
        // All four indices of a vertex are tested, even those with weight 0.
        for (const BoneWeight& w : s.mesh->boneWeights())
            for (int b : w.boneIndex)
                if (static_cast<std::size_t>(b) >= skin.joints.size()) {
                    error = place + ": the mesh names joint " + std::to_string(b) + " of a skin with " +
                            std::to_string(skin.joints.size());
                    return false;
                }
        // Identity stays for a skin that gives no matrices. The file's are column by column, so
        // element (0, 3) of joint 1, its x shift, is m[28] and changes sign, while (0, 0) and (1,
        // 2) keep theirs.
        std::vector<Matrix4x4> bindposes(skin.joints.size(), Matrix4x4::identity());
        if (skin.inverseBindMatrices >= 0) {
            std::vector<float> m;
            if (!readAccessorFloats(model_, skin.inverseBindMatrices, 16, m, error)) {
                error = skinPlace + ".inverseBindMatrices: " + error;
                return false;
            }
            // Each joint needs one matrix of 16 numbers: 3 joints take exactly 48.
            if (m.size() != bindposes.size() * 16) {
                error = skinPlace + ".inverseBindMatrices: " + std::to_string(m.size() / 16) +
                        " matrices for " + std::to_string(bindposes.size()) + " joints";
                return false;
            }
            // Mirrored in x as the meshes are: elements that mix x with another axis change sign.
            for (std::size_t j = 0; j < bindposes.size(); ++j)
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        bindposes[j](r, c) = m[j * 16 + static_cast<std::size_t>(c * 4 + r)] *
                                             ((r == 0) != (c == 0) ? -1.0f : 1.0f);
        }
        s.mesh->setBindposes(std::move(bindposes));
        // This reference stays valid through the loop body, which adds fields but no components.
        ComponentDesc& renderer = out_->components[static_cast<std::size_t>(s.component)];
        FieldDesc bonesField;
        bonesField.field = renderer.type->findField("bones");
        bonesField.value = std::move(bones);
        bonesField.value.typeName = bonesField.field->typeName;
        renderer.fields.push_back(std::move(bonesField));
        // The skin's skeleton node comes first, then its first joint. If neither gives an object
        // in the scene, rootBone is left unset.
        const int rootObject = objectOf(skin.skeleton >= 0    ? skin.skeleton
                                        : skin.joints.empty() ? -1
                                                              : skin.joints.front());
        if (rootObject >= 0) {
            FieldDesc root;
            root.field = renderer.type->findField("rootBone");
            root.value.kind = ValueDesc::Kind::Transform;
            root.value.index = rootObject;
            root.value.typeName = root.field->typeName;
            renderer.fields.push_back(std::move(root));
        }
    }
    return true;
}

// Only a material that was made is kept. On failure the result is null, and the caller decides
// whether to put a place in front of `error`.
std::shared_ptr<Material> ModelBuilder::materialAt(int index, std::string& error) {
    auto found = materials_.find(index);
    if (found != materials_.end()) return found->second;
    auto made = index < 0 ? defaultGltfMaterial() : convertMaterial(model_, index, textures_, error);
    if (made) materials_[index] = made;
    return made;
}

// Makes the object of one node, then its mesh parts, then its children by calling itself. `slot`
// is the node's position among its parent's children.
bool ModelBuilder::addNode(int node, int parent, int slot, int depth, const std::string& parentPath,
                           std::string& error) {
    // Also bounds the recursion. The model's own object counts as level 1, so the file's root
    // nodes are at level 2.
    if (depth > GltfLimits::maxNodeDepth) {
        error = "nodes[" + std::to_string(node) + "]: nodes are nested deeper than " +
                std::to_string(GltfLimits::maxNodeDepth) + " levels";
        return false;
    }
    const tinygltf::Node& n = model_.nodes[static_cast<std::size_t>(node)];
    const std::string place = "nodes[" + std::to_string(node) + "]";
    double t[3], q[4], s[3];
    if (!nodePose(n, place, t, q, s, error)) return false;
    const int object =
        addObject(n.name.empty() ? "node " + std::to_string(node) : n.name, parent, slot, depth);
    // Valid only until the next addObject, which can move the objects; it is last used for the
    // path below.
    ObjectDesc& spec = out_->objects[static_cast<std::size_t>(object)];
    spec.position = {static_cast<float>(-t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])};
    // Mirroring in x keeps a turn about x and reverses turns about y and z, so y and z change
    // sign. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). The scale
    // needs no change.
    spec.rotation = Quaternion(static_cast<float>(q[0]), static_cast<float>(-q[1]), static_cast<float>(-q[2]),
                               static_cast<float>(q[3]))
                        .normalized();
    spec.scale = {static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2])};
    // Uses the stored name, which addObject may have altered, so that the path matches the real
    // object.
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + spec.name;
    nodePaths_[static_cast<std::size_t>(node)] = path;
    nodeObjects_[static_cast<std::size_t>(node)] = object;

    // Counts mesh parts and child nodes together: with two parts in slots 0 and 1, the first child
    // node gets slot 2.
    int childSlot = 0;
    if (n.mesh >= 0) {
        if (static_cast<std::size_t>(n.mesh) >= model_.meshes.size()) {
            error = place + ".mesh: no mesh " + std::to_string(n.mesh) + " (the file has " +
                    std::to_string(model_.meshes.size()) + ")";
            return false;
        }
        const tinygltf::Mesh& mesh = model_.meshes[static_cast<std::size_t>(n.mesh)];
        const auto& registry = TypeRegistry::instance();
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            auto key = std::make_pair(n.mesh, static_cast<int>(p));
            // The reference stays good while other meshes are added, as a std::map does not move
            // its entries.
            auto& made = meshes_[key];
            if (!made) made = convertPrimitive(model_, n.mesh, static_cast<int>(p), error);
            if (!made) return false;
            auto material = materialAt(mesh.primitives[p].material, error);
            if (!material) {
                error = "meshes[" + std::to_string(n.mesh) + "].primitives[" + std::to_string(p) +
                        "].material: " + error;
                return false;
            }
            // A single primitive sits on the node's own object. With several, each gets a child
            // object, because a renderer draws one material: "Body" gives "Body 0" and "Body 1".
            int holder = object;
            if (mesh.primitives.size() > 1)
                holder = addObject(made->name() + " " + std::to_string(p), object, childSlot++, depth + 1);
            if (n.skin >= 0) {
                // The bones are known once the whole tree is made.
                addComponent(holder, registry.find<SkinnedMeshRenderer>(), "sharedMesh", made);
                // The component just added; it takes its second field here, before another
                // addComponent can move it.
                ComponentDesc& skinned = out_->components.back();
                skinned.fields.push_back(assetField(*skinned.type, "sharedMaterial", material));
                skinned_.push_back({static_cast<int>(out_->components.size()) - 1, n.skin, node, made});
                continue;
            }
            addComponent(holder, registry.find<MeshFilter>(), "sharedMesh", made);
            addComponent(holder, registry.find<MeshRenderer>(), "sharedMaterial", material);
        }
    }
    for (int child : n.children)
        if (!addNode(child, object, childSlot++, depth + 1, path, error)) return false;
    return true;
}

std::shared_ptr<Template> ModelBuilder::build(std::string& error) {
    std::vector<int> roots;
    if (!checkTree(roots, error)) return nullptr;
    out_->file = context_.path;
    // Sized before the walk, since addNode writes to both by node index.
    nodePaths_.assign(model_.nodes.size(), std::string());
    nodeObjects_.assign(model_.nodes.size(), -1);
    // The file name without its ending names the top object, so "robot.glb" gives "robot". It
    // holds all the root nodes, even if there is only one.
    const int root = addObject(std::filesystem::path(context_.path).stem().string(), -1, 0, 1);
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!addNode(roots[i], root, static_cast<int>(i), 2, "", error)) return nullptr;
    if (!bindSkins(error)) return nullptr;

    // Every mesh and material, placed or not, is read and checked.
    for (std::size_t m = 0; m < model_.meshes.size(); ++m)
        for (std::size_t p = 0; p < model_.meshes[m].primitives.size(); ++p) {
            // Primitives met during the walk are already here; only those no node has placed are
            // converted now.
            auto& made = meshes_[{static_cast<int>(m), static_cast<int>(p)}];
            if (!made) made = convertPrimitive(model_, static_cast<int>(m), static_cast<int>(p), error);
            if (!made) return nullptr;
        }
    for (std::size_t m = 0; m < model_.materials.size(); ++m)
        if (!materialAt(static_cast<int>(m), error)) return nullptr;

    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (std::size_t a = 0; a < model_.animations.size(); ++a) {
        // Comes after the walk, which fills nodePaths_.
        auto clip = convertAnimation(model_, static_cast<int>(a), nodePaths_, error);
        if (!clip) return nullptr;
        clips.push_back(std::move(clip));
    }

    const auto repeatedNames = [](const auto& items) {
        std::set<std::string> seen, repeated;
        for (const auto& item : items)
            if (!seen.insert(item.name).second) repeated.insert(item.name);
        return repeated;
    };
    const auto meshNames = repeatedNames(model_.meshes);
    for (const auto& [key, mesh] : meshes_) {
        const tinygltf::Mesh& source = model_.meshes[static_cast<std::size_t>(key.first)];
        std::string name = "meshes/" + partName(source.name, key.first, meshNames);
        // The primitive number is added only when the mesh has several, as in "meshes/Body/1".
        if (source.primitives.size() > 1) name += "/" + std::to_string(key.second);
        addPart(name, mesh);
    }
    const auto materialNames = repeatedNames(model_.materials);
    // The plain white default has a negative key and no entry in the file, so it is not listed as
    // a part.
    for (const auto& [index, material] : materials_)
        if (index >= 0)
            addPart("materials/" + partName(model_.materials[static_cast<std::size_t>(index)].name, index,
                                            materialNames),
                    material);
    const auto textureNames = repeatedNames(model_.textures);
    // Textures are made on demand, so one that no material asked for is still null here and is
    // passed over.
    for (std::size_t i = 0; i < textures_.made().size(); ++i)
        if (textures_.made()[i])
            addPart("textures/" + partName(model_.textures[i].name, static_cast<int>(i), textureNames),
                    textures_.made()[i]);
    // A model without animations gets neither a controller nor an Animator.
    if (!clips.empty()) {
        auto controller = std::make_shared<AnimatorController>();
        const auto animationNames = repeatedNames(model_.animations);
        std::set<std::string> stateNames;
        for (std::size_t a = 0; a < clips.size(); ++a) {
            const std::string name = partName(model_.animations[a].name, static_cast<int>(a), animationNames);
            addPart("animations/" + name, clips[a]);
            AnimatorState state;
            // A state takes its clip's name if that is still free, else the part name. If
            // animations 0 and 1 and their clips are all named "Walk", the states are "Walk" and
            // "1".
            state.name = stateNames.insert(clips[a]->name()).second ? clips[a]->name() : name;
            stateNames.insert(state.name);
            state.clip = clips[a];
            controller->addState(std::move(state));
        }
        controller->setName(out_->objects.front().name);
        addPart("controller", controller);
        // The Animator goes on the top object because the paths in nodePaths_ start just below it.
        addComponent(root, TypeRegistry::instance().find<Animator>(), "runtimeAnimatorController",
                     controller);
    }
    return std::make_shared<Template>(out_);
}

}  // namespace

// The builder only refers to `file` and `context`, and both live until build() returns.
std::shared_ptr<Asset> loadGltfModel(const AssetLoadContext& context, std::string_view bytes,
                                     std::string& error) {
    GltfFile file;
    if (!readGltf(context, bytes, file, error)) return nullptr;
    return ModelBuilder(context, file).build(error);
}

}  // namespace arbook::engine

// Both endings share one loader, which passes the bytes to readGltf without looking at the ending
// itself.
ARBOOK_REGISTER_ASSET_LOADER(".gltf", &arbook::engine::loadGltfModel);
ARBOOK_REGISTER_ASSET_LOADER(".glb", &arbook::engine::loadGltfModel);
