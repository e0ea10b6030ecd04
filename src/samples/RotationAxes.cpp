/*
 * Gives each mouse-axis mode a name in the reflection system, spelled like its enumerator.
 */
#include "samples/RotationAxes.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

ARBOOK_ENUM(RotationAxes, "RotationAxes",
            {{"MouseXAndY", RotationAxes::MouseXAndY},
             {"MouseX", RotationAxes::MouseX},
             {"MouseY", RotationAxes::MouseY}});

}  // namespace arbook
