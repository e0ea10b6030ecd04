/*
 * Prints the registered types in three sections, one for each kind. Every section walks the whole
 * registry and keeps the types of its kind; each type is then written as a heading, its own fields
 * and methods, and the names it inherits. The text goes straight to the given stream, and the
 * registry is only read.
 */
#include "app/type_listing.hpp"

#include <string>
#include <vector>

#include "platform/core/reflection.hpp"

namespace arbook::runner {
namespace {

using engine::FieldInfo;
using engine::MethodInfo;
using engine::TypeInfo;
using engine::TypeKind;

// The first marker opens the bracket and later ones add a comma; closed() ends it. Property and
// read-only thus give " [property, read-only]", and no markers leave nothing at all.
void addMarker(std::string& markers, const char* marker) {
    markers += markers.empty() ? " [" : ", ";
    markers += marker;
}

std::string closed(std::string markers) { return markers.empty() ? markers : markers + "]"; }

// Gives nothing for a type that is not a registered enum, so the caller can append the result to
// any field. Entries A and B give "  (A | B)".
std::string enumChoices(const FieldInfo& field) {
    const engine::EnumInfo* info = engine::TypeRegistry::instance().findEnum(field.type);
    if (!info) return {};
    std::string out;
    for (const auto& [name, value] : info->entries) out += (out.empty() ? "" : " | ") + name;
    return "  (" + out + ")";
}

void writeField(std::ostream& out, const FieldInfo& field) {
    std::string markers;
    // An event list is marked as such alone, without the property and read-only markers.
    if (field.isEventList) {
        addMarker(markers, "event list");
    } else {
        if (field.isProperty) addMarker(markers, "property");
        if (!field.writable) addMarker(markers, "read-only");
    }
    if (field.obsolete) addMarker(markers, "obsolete");
    if (field.hiddenInEditor) addMarker(markers, "hidden");
    if (!field.isPublic) addMarker(markers, field.serialized ? "private, serialised" : "private");
    if (field.required) addMarker(markers, "required");
    const std::string fallback = field.defaultText();
    // The declared name wins when there is one; typeName is the fallback.
    const std::string& type = field.declaredTypeName.empty() ? field.typeName : field.declaredTypeName;
    out << "  field " << field.name << ": " << type << (fallback.empty() ? "" : " = " + fallback)
        << closed(markers) << enumChoices(field) << "\n";
}

void writeMethod(std::ostream& out, const MethodInfo& method) {
    std::string markers;
    if (method.reachable) addMarker(markers, "private");
    if (method.obsolete) addMarker(markers, "obsolete");
    if (method.hiddenInEditor) addMarker(markers, "hidden");
    out << "  method " << method.name << "(" << method.parameterTypeName << ")"
        << (method.returnTypeName.empty() ? "" : " -> " + method.returnTypeName) << closed(markers) << "\n";
}

void writeType(std::ostream& out, const TypeInfo& type) {
    out << "\n" << type.fullName();
    std::string notes;
    // Records are never noted as abstract, whatever canCreate() says; other kinds are when they
    // cannot be created. With a base the heading reads like Name (abstract, base Other).
    const bool placeable = type.kind() == TypeKind::Record || type.canCreate();
    if (!placeable) notes = "abstract";
    if (const TypeInfo* base = type.base())
        notes += (notes.empty() ? "base " : ", base ") + base->simpleName();
    out << (notes.empty() ? "" : " (" + notes + ")") << "\n";

    // The declared scope leaves inherited members out here; the loop below names them.
    for (const FieldInfo* field : type.fields(engine::Scope::Declared)) writeField(out, *field);
    for (const MethodInfo* method : type.methods(engine::Scope::Declared)) writeMethod(out, *method);

    // Inherited members by name only: their base type has its own entry.
    for (const TypeInfo* base = type.base(); base; base = base->base()) {
        // Starts afresh for each base, nearest first, so a base that declares nothing gets no
        // line. A field speed and a method Reset give "speed, Reset()".
        std::string names;
        for (const FieldInfo* field : base->fields(engine::Scope::Declared))
            names += (names.empty() ? "" : ", ") + field->name;
        for (const MethodInfo* method : base->methods(engine::Scope::Declared))
            names += (names.empty() ? "" : ", ") + method->name + "()";
        if (!names.empty()) out << "  from " << base->simpleName() << ": " << names << "\n";
    }
}

void writeSection(std::ostream& out, const char* title, TypeKind kind) {
    out << title << ":\n";
    bool any = false;
    for (const TypeInfo* type : engine::TypeRegistry::instance().all()) {
        if (type->kind() != kind) continue;
        writeType(out, *type);
        any = true;
    }
    // Keeps an empty section from looking cut off.
    if (!any) out << "\n  (none)\n";
    out << "\n";
}

}  // namespace

void writeTypeListing(std::ostream& out) {
    out << "Types a scene file may use, by full name; a simple name that only one type has works too.\n"
           "Fields show their type, default and markers; methods are what scene wiring may call by name.\n\n";
    writeSection(out, "Components", TypeKind::Component);
    writeSection(out, "Data assets", TypeKind::DataAsset);
    writeSection(out, "Records", TypeKind::Record);
}

}  // namespace arbook::runner
