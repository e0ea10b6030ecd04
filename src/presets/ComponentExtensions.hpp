#pragma once
// Copies the settings of one component onto another of the same runtime
// type, through the reflection registry: every writable property (except the
// obsolete and editor-hidden ones), then every field. Three properties are
// swapped for their shared twins, so a copy shares the source's materials
// and mesh instead of making instances of them.
#include <map>
#include <string>

#include "platform/core/fwd.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

// Markers a registered member may carry, for HasAnnotation.
struct ObsoleteAttribute {};
struct EditorBrowsableAttribute {};

class ComponentExtensions {
public:
    static const std::map<std::string, std::string> exceptions;

    // `comp` as T when both have one runtime type, else null (nothing changed).
    // A property that fails is logged and skipped; a field that fails ends
    // the copy with its error.
    template <class T>
    static T* TransferValuesFrom(engine::Component& comp, T& other, bool considerBaseClasses = true) {
        if (!transfer(comp, other, considerBaseClasses)) return nullptr;
        return dynamic_cast<T*>(&comp);
    }

    template <class T>
    static bool HasAnnotation(const engine::FieldInfo& pinfo) {
        if constexpr (std::is_same_v<T, ObsoleteAttribute>)
            return pinfo.obsolete;
        else if constexpr (std::is_same_v<T, EditorBrowsableAttribute>)
            return pinfo.hiddenInEditor;
        else
            return false;
    }

    // The untyped copy; false on a type mismatch.
    static bool transfer(engine::Component& comp, engine::Component& other, bool considerBaseClasses);
};

}  // namespace arbook
