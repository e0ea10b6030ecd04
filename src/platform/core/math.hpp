#pragma once
// Everything the engine's maths offers, in one include.
#include "platform/core/math/color.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"
