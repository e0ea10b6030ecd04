/*
 * Turns glTF accessors into plain arrays of floats or indices. Both readers begin with locate(),
 * which checks the accessor, its view and its buffer against each other and describes the elements
 * in a Span. Only when it succeeds do they size the output, walk the elements by stride and
 * convert the components. A failure returns false with a message in `error`, and the output is
 * then not to be used.
 */
#include "platform/model/gltf_accessor.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/model/gltf_read.hpp"

namespace arbook::engine {
namespace {

// Components per element. Types not listed give 0, which locate() refuses whenever the caller asks
// for a positive width.
int widthOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// Goes back from a width to the glTF name, so that one message can name both the type expected and
// the type found.
const char* typeName(int width) {
    switch (width) {
        case 1:
            return "SCALAR";
        case 2:
            return "VEC2";
        case 3:
            return "VEC3";
        case 4:
            return "VEC4";
        case 16:
            return "MAT4";
        default:
            return "another type";
    }
}

// 0 marks a component type that is not read here, and locate() turns it into an error before the
// size enters any arithmetic.
int componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The element bytes of a checked accessor: `stride` apart, `count` of them;
// null `data` for an accessor without a buffer view (all zeros).
struct Span {
    // Borrowed from the model's buffer, so it holds only as long as that buffer is neither changed
    // nor freed.
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    bool normalized = false;
};

// The order of the checks matters: each index is proven before it is used as a subscript, and the
// view is known to fit its buffer before the elements are measured against the view. `span` may be
// half filled after a failure; read it only when this returns true.
bool locate(const tinygltf::Model& model, int index, int width, Span& span, std::string& error) {
    const std::string place = "accessors[" + std::to_string(index) + "]";
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = "no accessor " + std::to_string(index) + " (the file has " +
                std::to_string(model.accessors.size()) + ")";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    if (widthOf(a.type) != width) {
        error = place + ": expected " + std::string(typeName(width)) + ", found " + typeName(widthOf(a.type));
        return false;
    }
    const int size = componentBytes(a.componentType);
    if (size == 0) {
        error = place + ".componentType: unknown component type " + std::to_string(a.componentType);
        return false;
    }
    // The lower bound keeps `a.count - 1` below from wrapping around. The upper one limits what
    // the readers allocate, which matters most without a buffer view, where no buffer size bounds
    // the count.
    if (a.count == 0 || a.count > GltfLimits::maxElements) {
        error = place + ".count: " + std::to_string(a.count) + " elements (a model's accessor holds 1 to " +
                std::to_string(GltfLimits::maxElements) + ")";
        return false;
    }
    if (a.sparse.isSparse) {
        error = place + ".sparse: sparse accessors are not read";
        return false;
    }
    span.count = a.count;
    span.componentType = a.componentType;
    span.normalized = a.normalized;
    // Returns only after count and type are set, since the readers still need them to check the
    // type and size the zeros.
    if (a.bufferView < 0) return true;
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = place + ".bufferView: no buffer view " + std::to_string(a.bufferView) + " (the file has " +
                std::to_string(model.bufferViews.size()) + ")";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::string viewPlace = "bufferViews[" + std::to_string(a.bufferView) + "]";
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        error = viewPlace + ".buffer: no buffer " + std::to_string(view.buffer);
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Compares by subtraction because offset plus length could overflow; the first test keeps the
    // subtraction from going below zero. In a buffer of 100 bytes, a view at offset 40 may hold up
    // to 60.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        error = viewPlace + ": lies outside buffer " + std::to_string(view.buffer) + " (" +
                std::to_string(data.size()) + " bytes; is the buffer's file missing?)";
        return false;
    }
    const std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(width);
    // A stride of 0 means tightly packed elements: 12 bytes for a VEC3 of floats. 252 is the
    // largest stride glTF permits.
    const std::size_t stride = view.byteStride == 0 ? element : view.byteStride;
    if (stride < element || stride > 252) {
        error = viewPlace + ".byteStride: " + std::to_string(stride) + " does not fit elements of " +
                std::to_string(element) + " bytes";
        return false;
    }
    // The last element needs only its own bytes, not a whole stride. Ten elements of 12 bytes, 16
    // apart from offset 0, end at 16 * 9 + 12 = 156 rather than 160.
    const std::uint64_t end = static_cast<std::uint64_t>(a.byteOffset) +
                              static_cast<std::uint64_t>(stride) * (a.count - 1) + element;
    if (end > view.byteLength) {
        error = place + ": " + std::to_string(a.count) + " elements from byte " +
                std::to_string(a.byteOffset) + " run past the end of " + viewPlace + " (" +
                std::to_string(view.byteLength) + " bytes)";
        return false;
    }
    span.data = data.data() + view.byteOffset + a.byteOffset;
    span.stride = stride;
    return true;
}

// Copies the bytes because `at` need not be aligned for T, and reading through a cast pointer
// would be undefined behaviour.
template <class T>
T load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

}  // namespace

bool readAccessorFloats(const tinygltf::Model& model, int index, int width, std::vector<float>& out,
                        std::string& error, bool allowIntegers) {
    Span span;
    if (!locate(model, index, width, span, error)) return false;
    const std::string place = "accessors[" + std::to_string(index) + "]";
    if (span.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !span.normalized && !allowIntegers) {
        error = place + ": expected floats or normalised integers";
        return false;
    }
    // Past this check an unsigned int is seen only with `allowIntegers`, so the default case below
    // can take it as its plain value without scaling.
    if (span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && !allowIntegers) {
        error = place + ".componentType: unsigned ints cannot be normalised";
        return false;
    }
    // The zeros are already the whole answer for an accessor without a buffer view.
    out.assign(span.count * static_cast<std::size_t>(width), 0.0f);
    if (!span.data) return true;
    const int size = componentBytes(span.componentType);
    for (std::size_t i = 0; i < span.count; ++i) {
        const unsigned char* element = span.data + i * span.stride;
        for (int c = 0; c < width; ++c) {
            // Components lie packed inside an element, and the stride covers any gap between
            // elements. In a VEC3 of shorts the third component starts 4 bytes in.
            const unsigned char* at = element + c * size;
            float v = 0.0f;
            switch (span.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    v = load<float>(at);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = span.normalized ? at[0] / 255.0f : at[0];
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto s = load<std::int8_t>(at);
                    // Signed bytes reach one step further down than up: -128 / 127 is about
                    // -1.008, so the max holds it at -1, the same as -127. Shorts are treated
                    // alike below.
                    v = span.normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    const auto s = load<std::uint16_t>(at);
                    v = span.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    const auto s = load<std::int16_t>(at);
                    v = span.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default:
                    v = static_cast<float>(load<std::uint32_t>(at));
                    break;
            }
            // Only float components can fail here. The elements before the bad one are already in
            // `out` by then.
            if (!std::isfinite(v)) {
                error = place + ": element " + std::to_string(i) + " is not a finite number";
                return false;
            }
            out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
        }
    }
    return true;
}

// Gives the indices as stored, without comparing them with a vertex count; a caller that uses them
// as subscripts has to check their range.
bool readAccessorIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out,
                         std::string& error) {
    Span span;
    if (!locate(model, index, 1, span, error)) return false;
    const int size = componentBytes(span.componentType);
    if (span.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        span.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        span.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        error = "accessors[" + std::to_string(index) +
                "].componentType: indices are unsigned bytes, shorts or ints";
        return false;
    }
    out.assign(span.count, 0);
    if (!span.data) return true;
    for (std::size_t i = 0; i < span.count; ++i) {
        const unsigned char* at = span.data + i * span.stride;
        // The size alone is enough to pick the type, since signed and float components were
        // refused above.
        out[i] = size == 1 ? at[0] : size == 2 ? load<std::uint16_t>(at) : load<std::uint32_t>(at);
    }
    return true;
}

}  // namespace arbook::engine
