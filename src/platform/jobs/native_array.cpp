/*
 * Turns a refused native array access into a std::out_of_range naming the reason, the index and
 * the length.
 */
#include "platform/jobs/native_array.hpp"

namespace arbook::engine::detail {

void throwNativeArrayFault(const char* what, std::size_t index, std::size_t length) {
    throw std::out_of_range(std::string("native array access ") + what + ": index " + std::to_string(index) +
                            ", length " + std::to_string(length));
}

}  // namespace arbook::engine::detail
