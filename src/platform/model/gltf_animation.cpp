/*
 * Converts one glTF animation into a looping clip, with three curves for each channel it keeps.
 * convertAnimation() checks a channel and its sampler, reads the keys into a Channel and passes
 * that to sampleRotation() or sampleVector(), which write through addKey(). Steps, arcs and the
 * mirrored x axis all end up as ordinary keys. The first bad channel ends the conversion with null
 * and a message, while channels for weights or for nodes with an empty path are passed over.
 */
#include "platform/model/gltf_animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_clip.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/model/gltf_accessor.hpp"
#include "platform/model/gltf_read.hpp"

namespace arbook::engine {
namespace {

// A step becomes two keys, the held value just before the next key and then the new value. The gap
// cannot be zero, because addKey() drops a key whose time does not grow.
constexpr float stepGap = 1e-4f;  // seconds between a held value and the next key
constexpr float degreesPerSample = 6.0f;

enum class Interpolation { Linear, Step, Cubic };

struct Channel {
    std::vector<float> times;
    std::vector<float> values;  // `width` per key, tangents dropped
    Interpolation interpolation = Interpolation::Linear;
};

// Times then values for one key at `time` on each of `curves`.
void addKey(std::vector<AnimationCurve>& curves, float time, const float* values) {
    // `values` must hold one number for each curve. Skipping times that are not later than the
    // last key keeps every curve strictly rising, even where rounding makes two sampled times
    // equal.
    for (std::size_t c = 0; c < curves.size(); ++c) {
        auto& keys = curves[c].keys;
        if (!keys.empty() && time <= keys.back().time) continue;
        keys.push_back({time, values[c]});
    }
}

// The angle nearest `previous` that equals `angle` modulo 360.
float unwrap(float angle, float previous) { return angle + 360.0f * std::round((previous - angle) / 360.0f); }

// Converts the keys to Euler angles and adds keys between them, as straight lines between Euler
// angles would leave the arc. Cubic channels arrive without tangents and are sampled like linear
// ones.
void sampleRotation(const Channel& ch, std::vector<AnimationCurve>& curves) {
    const auto quaternionAt = [&](std::size_t key) {
        const float* q = &ch.values[key * 4];
        // Mirroring x turns a rotation (x, y, z, w) into (x, -y, -z, w).
        return Quaternion(q[0], -q[1], -q[2], q[3]).normalized();
    };
    Vector3 previous{};
    bool first = true;
    const auto emit = [&](float time, const Quaternion& q) {
        Vector3 e = q.eulerAngles();
        // Going from 350 to 10 degrees, linear keys would turn back through 340 degrees.
        // unwrap(10, 350) gives 10 + 360 * round(340 / 360) = 370, so the curve goes on by 20.
        if (!first) e = {unwrap(e.x, previous.x), unwrap(e.y, previous.y), unwrap(e.z, previous.z)};
        first = false;
        previous = e;
        const float values[3] = {e.x, e.y, e.z};
        addKey(curves, time, values);
    };
    const std::size_t count = ch.times.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Quaternion q = quaternionAt(k);
        emit(ch.times[k], q);
        // The last key has no successor, so the loop must end before `k + 1` is read.
        if (k + 1 == count) break;
        const float t0 = ch.times[k], t1 = ch.times[k + 1];
        Quaternion next = quaternionAt(k + 1);
        if (ch.interpolation == Interpolation::Step) {
            // When two keys are closer than the gap, the max falls back to t0 and addKey() drops
            // the extra key.
            emit(std::max(t0, t1 - stepGap), q);
            continue;
        }
        // A turn of 90 degrees gives ceil(90 / 6) = 15 steps, so 14 keys are added between the
        // two. The end points are left out of the loop below, since the outer loop emits them.
        const int steps =
            std::clamp(static_cast<int>(std::ceil(Quaternion::angle(q, next) / degreesPerSample)), 1, 64);
        for (int s = 1; s < steps; ++s) {
            const float f = static_cast<float>(s) / static_cast<float>(steps);
            emit(t0 + (t1 - t0) * f, Quaternion::slerp(q, next, f));
        }
    }
}

void sampleVector(const Channel& ch, bool mirror, std::vector<AnimationCurve>& curves) {
    for (std::size_t k = 0; k < ch.times.size(); ++k) {
        float v[3] = {ch.values[k * 3], ch.values[k * 3 + 1], ch.values[k * 3 + 2]};
        // Only translations are mirrored; a scale factor along x stays the same under mirroring.
        if (mirror) v[0] = -v[0];
        addKey(curves, ch.times[k], v);
        if (ch.interpolation == Interpolation::Step && k + 1 < ch.times.size())
            addKey(curves, std::max(ch.times[k], ch.times[k + 1] - stepGap), v);
    }
}

}  // namespace

// `index` must name an animation of the model, and `nodePaths` needs an entry for every node, as
// both are used as subscripts without a check.
std::shared_ptr<AnimationClip> convertAnimation(const tinygltf::Model& model, int index,
                                                const std::vector<std::string>& nodePaths,
                                                std::string& error) {
    const tinygltf::Animation& a = model.animations[static_cast<std::size_t>(index)];
    const std::string place = "animations[" + std::to_string(index) + "]";
    auto clip = std::make_shared<AnimationClip>();
    clip->setName(a.name.empty() ? "animation " + std::to_string(index) : a.name);
    clip->setLooping(true);
    float length = 0.0f;
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
        const tinygltf::AnimationChannel& channel = a.channels[c];
        const std::string at = place + ".channels[" + std::to_string(c) + "]";
        if (channel.target_node < 0 || static_cast<std::size_t>(channel.target_node) >= model.nodes.size()) {
            error = at + ".target.node: no node " + std::to_string(channel.target_node);
            return nullptr;
        }
        const std::string& path = channel.target_path;
        // Skipped before its sampler is looked at, so morph data that could not be read does not
        // fail the animation.
        if (path == "weights") continue;
        if (path != "translation" && path != "rotation" && path != "scale") {
            error =
                at + ".target.path: expected translation, rotation, scale or weights, found \"" + path + "\"";
            return nullptr;
        }
        if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= a.samplers.size()) {
            error = at + ".sampler: no sampler " + std::to_string(channel.sampler);
            return nullptr;
        }
        const tinygltf::AnimationSampler& sampler = a.samplers[static_cast<std::size_t>(channel.sampler)];
        const std::string samplerPlace = place + ".samplers[" + std::to_string(channel.sampler) + "]";
        Channel ch;
        // An empty interpolation name passes all the tests and keeps Channel's default, Linear.
        if (sampler.interpolation == "STEP")
            ch.interpolation = Interpolation::Step;
        else if (sampler.interpolation == "CUBICSPLINE")
            ch.interpolation = Interpolation::Cubic;
        else if (!sampler.interpolation.empty() && sampler.interpolation != "LINEAR") {
            error = samplerPlace + ".interpolation: expected LINEAR, STEP or CUBICSPLINE";
            return nullptr;
        }
        if (!readAccessorFloats(model, sampler.input, 1, ch.times, error)) {
            error = samplerPlace + ".input: " + error;
            return nullptr;
        }
        if (ch.times.size() > GltfLimits::maxKeys) {
            error = samplerPlace + ".input: more than " + std::to_string(GltfLimits::maxKeys) + " keys";
            return nullptr;
        }
        // Strictly growing times let each segment have a positive length and keep addKey() from
        // dropping real keys.
        for (std::size_t k = 0; k < ch.times.size(); ++k)
            if (ch.times[k] < 0.0f || (k > 0 && ch.times[k] <= ch.times[k - 1])) {
                error = samplerPlace + ".input: key times must start at 0 or later and grow (key " +
                        std::to_string(k) + ")";
                return nullptr;
            }
        const int width = path == "rotation" ? 4 : 3;
        std::vector<float> raw;
        if (!readAccessorFloats(model, sampler.output, width, raw, error)) {
            error = samplerPlace + ".output: " + error;
            return nullptr;
        }
        // A cubic sampler stores three elements per key: in-tangent, value, out-tangent. Ten
        // rotation keys thus need 120 floats, against 40 for the other modes.
        const std::size_t perKey = ch.interpolation == Interpolation::Cubic ? 3 : 1;
        if (raw.size() != ch.times.size() * perKey * static_cast<std::size_t>(width)) {
            error = samplerPlace +
                    ".output: " + std::to_string(raw.size() / static_cast<std::size_t>(width)) +
                    " values for " + std::to_string(ch.times.size()) + " keys";
            return nullptr;
        }
        // Keeps the middle element of each three. For key 1 of a translation that is floats (1 * 3
        // + 1) * 3 = 12 up to, but not including, 15.
        if (perKey == 3) {
            for (std::size_t k = 0; k < ch.times.size(); ++k)
                ch.values.insert(ch.values.end(),
                                 raw.begin() + static_cast<std::ptrdiff_t>((k * 3 + 1) * width),
                                 raw.begin() + static_cast<std::ptrdiff_t>((k * 3 + 2) * width));
        } else {
            ch.values = std::move(raw);
        }
        const std::string& nodePath = nodePaths[static_cast<std::size_t>(channel.target_node)];
        const bool inScene = !nodePath.empty();
        // Comes after the reads, so bad data is reported even for a node outside the scene.
        if (!inScene) continue;
        std::vector<AnimationCurve> curves(3);
        const char* prefix = path == "translation" ? "localPosition"
                             : path == "scale"     ? "localScale"
                                                   : "localEulerAngles";
        // The curves must stand in the order x, y, z, because the samplers hand addKey() their
        // values in that order.
        for (int axis = 0; axis < 3; ++axis) {
            const std::string name = std::string(prefix) + "." + "xyz"[axis];
            parseAnimatedProperty(name, curves[static_cast<std::size_t>(axis)].property);
            curves[static_cast<std::size_t>(axis)].path = nodePath;
        }
        if (path == "rotation")
            sampleRotation(ch, curves);
        else
            sampleVector(ch, path == "translation", curves);
        // back() is valid because the accessor reader refuses a count of 0, so there is at least
        // one key.
        length = std::max(length, ch.times.back());
        for (AnimationCurve& curve : curves) clip->addCurve(std::move(curve));
    }
    // The minimum gives a length above zero to a clip whose only keys lie at time 0 or that kept
    // no channel.
    clip->setLength(std::max(length, 1.0f / 60.0f));
    return clip;
}

}  // namespace arbook::engine
