/*
 * Completes an operation once, updating its state before the listeners hear of it.
 */
#include "platform/core/async_operation.hpp"

namespace arbook::engine {

void AsyncOperation::finish() {
    if (done_) return;
    progress_ = 1.0f;
    done_ = true;
    completed_.raise(*this);
}

}  // namespace arbook::engine
