#pragma once
// Where routine frames live. Frames come from pools of equal blocks kept per
// thread, carved from large chunks, so the frames of routines started one
// after another sit side by side and freeing one is a push on a list. The
// chunks are kept for the life of the process, so a frame may be freed on
// any thread and its block is simply used again there. Frames larger than the
// biggest block, and every frame in a build with the address sanitizer (so
// that it still sees a freed frame being used), come from the global heap.
#include <cstddef>

namespace arbook::engine::detail {

void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace arbook::engine::detail
