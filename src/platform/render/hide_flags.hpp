#pragma once
// Marks on objects made at run time for the engine's own use: hidden from
// scene views and never written into saved content.
#include "platform/core/fwd.hpp"

namespace arbook::engine {

enum class HideFlags : unsigned { None = 0, HideInHierarchy = 1, DontSave = 2, HideAndDontSave = 3 };

void setHideFlags(const Object& object, HideFlags flags);
// None for an object never marked.
HideFlags hideFlags(const Object& object);

}  // namespace arbook::engine
