/*
 * Keeps the process-wide descriptions of types and enums, and uses them to make instances, read
 * and write fields and call methods. Registration fills TypeRegistry and records mistakes as text
 * instead of throwing. A TypeInfo holds its base as a type index and looks it up in the registry
 * when asked, so a derived type may be registered before its base. Field and method access goes
 * through functions stored in each description, and a failed conversion is reported with the name
 * of the member concerned.
 */
#include "platform/core/reflection.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/core/component.hpp"
#include "platform/core/type_names.hpp"

namespace arbook::engine {

namespace {

// __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If demangling fails,
// the raw name is used.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && raw ? std::string(raw.get()) : std::string(name);
}

// Cuts after the last "::", or after the last dot if there is no "::". Both "a::b::Door" and
// "a.b.Door" give "Door"; a name with neither is kept whole.
std::string simplePart(std::string_view fullName) {
    auto cut = fullName.rfind("::");
    if (cut != std::string_view::npos) return std::string(fullName.substr(cut + 2));
    auto dot = fullName.rfind('.');
    if (dot != std::string_view::npos) return std::string(fullName.substr(dot + 1));
    return std::string(fullName);
}

// A function-local static is built on first use, so the slot is ready even when it is reached
// during another static's initialization.
RoutineStarter& routineStarterSlot() {
    static RoutineStarter starter;
    return starter;
}

// Tries types first, then enums. An empty view means that neither is registered.
std::string_view registeredSimpleName(const std::type_info& type) {
    auto& registry = TypeRegistry::instance();
    if (const TypeInfo* info = registry.find(std::type_index(type))) return info->simpleName();
    if (const EnumInfo* info = registry.findEnum(std::type_index(type))) return info->name;
    return {};
}

}  // namespace

namespace detail {
// Declared ahead because TypeInfo::defaultRecord calls it before its definition.
Value recordToValue(const TypeInfo& info, const void* record);
}

// `types` and `enums` own the descriptions, while the name maps only borrow pointers to them.
// Holding each description by unique_ptr gives it a fixed address, so those pointers stay valid
// when a hash map grows.
struct TypeRegistry::State {
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> types;
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, const TypeInfo*, std::less<>> byFullName;
    // Holds a list because different full names can end in the same simple name.
    std::map<std::string, std::vector<const TypeInfo*>, std::less<>> bySimpleName;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums;
    std::map<std::string, const EnumInfo*, std::less<>> enumsByName;
    // Descriptions of a type registered twice land here, out of every lookup.
    std::vector<std::unique_ptr<TypeInfo>> rejected;
    std::vector<std::string> problems;
};

TypeRegistry::TypeRegistry() : state_(std::make_unique<State>()) { setTypeNameLookup(&registeredSimpleName); }

TypeRegistry& TypeRegistry::instance() {
    // Never destroyed: type names are looked up from other statics' destructors.
    static TypeRegistry* registry = new TypeRegistry;
    return *registry;
}

// Gives back a description for the caller to fill in, even for a duplicate, so registration code
// needs no special case. The first registration of a type stays the one in force.
TypeInfo& TypeRegistry::addType(std::type_index type, std::string_view fullName) {
    auto& s = *state_;
    auto info = std::make_unique<TypeInfo>(type);
    info->fullName_ = std::string(fullName);
    info->simpleName_ = simplePart(fullName);
    if (s.types.count(type)) {
        s.problems.push_back(std::string(fullName) + " is registered twice");
        s.rejected.push_back(std::move(info));
        return *s.rejected.back();
    }
    // Taken before the move below, which empties `info` but leaves the description itself in
    // place.
    TypeInfo& added = *info;
    s.types.emplace(type, std::move(info));
    // When two types claim one full name, emplace keeps the first. The later one can still be
    // found by type index, but it is absent from all().
    if (!s.byFullName.emplace(added.fullName_, &added).second)
        s.problems.push_back("two types are registered as " + added.fullName_);
    s.bySimpleName[added.simpleName_].push_back(&added);
    return added;
}

// Takes a finished description, unlike addType, so a duplicate can simply be dropped after noting
// the problem.
void TypeRegistry::addEnum(EnumInfo info) {
    auto& s = *state_;
    if (s.enums.count(info.type)) {
        s.problems.push_back("enum " + info.name + " is registered twice");
        return;
    }
    auto stored = std::make_unique<EnumInfo>(std::move(info));
    if (!s.enumsByName.emplace(stored->name, stored.get()).second)
        s.problems.push_back("two enums are registered as " + stored->name);
    // std::move is only a cast here, so `stored->type` can be read whichever argument is evaluated
    // first.
    s.enums.emplace(stored->type, std::move(stored));
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = state_->types.find(type);
    return it == state_->types.end() ? nullptr : it->second.get();
}

// An exact full name wins; a simple name counts only if a single type has it. With "a::Door" and
// "b::Door" registered, "Door" gives null but "a::Door" is found.
const TypeInfo* TypeRegistry::findByName(std::string_view name) const {
    if (auto it = state_->byFullName.find(name); it != state_->byFullName.end()) return it->second;
    if (auto it = state_->bySimpleName.find(name); it != state_->bySimpleName.end() && it->second.size() == 1)
        return it->second.front();
    return nullptr;
}

// Follows the map's order, so the result is sorted by full name.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> result;
    result.reserve(state_->byFullName.size());
    for (const auto& [name, info] : state_->byFullName) result.push_back(info);
    return result;
}

const EnumInfo* TypeRegistry::findEnum(std::type_index type) const {
    auto it = state_->enums.find(type);
    return it == state_->enums.end() ? nullptr : it->second.get();
}

const EnumInfo* TypeRegistry::findEnumByName(std::string_view name) const {
    auto it = state_->enumsByName.find(name);
    return it == state_->enumsByName.end() ? nullptr : it->second;
}

// Shared simple names and unregistered bases are worked out on each call and not stored, because a
// later registration can add a clash or supply a base that was lacking.
std::vector<std::string> TypeRegistry::problems() const {
    std::vector<std::string> result = state_->problems;
    for (const auto& [name, infos] : state_->bySimpleName) {
        if (infos.size() < 2) continue;
        std::string line = "simple name " + name + " is shared by";
        for (const TypeInfo* info : infos) line += " " + info->fullName();
        result.push_back(line);
    }
    for (const auto& [name, info] : state_->byFullName)
        if (info->base_ && !find(*info->base_))
            result.push_back(name + ": base type " + demangled(info->base_->name()) + " is not registered");
    return result;
}

// ---- TypeInfo

const TypeInfo* TypeInfo::base() const { return base_ ? TypeRegistry::instance().find(*base_) : nullptr; }

// Compares addresses, relying on lookups giving one description per type. A type is itself, a null
// `other` gives false, and the walk ends at a base that is not registered.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == other) return true;
    return false;
}

// Returns null for a type without a factory. A behaviour's phases are copied from its description
// after construction, so an instance taken straight from factory_, as in defaultValue, does not
// have them set by this step.
std::unique_ptr<Object> TypeInfo::create() const {
    if (!factory_) return nullptr;
    std::unique_ptr<Object> made = factory_();
    if (auto* behaviour = asBehaviour(asComponent(made.get()))) behaviour->phases_ = behaviourPhases_;
    return made;
}

std::shared_ptr<void> TypeInfo::createRecord() const { return recordFactory_ ? recordFactory_() : nullptr; }

// Gives an empty Value when the type has no record factory.
Value TypeInfo::defaultRecord() const {
    auto instance = createRecord();
    if (!instance) return Value();
    return detail::recordToValue(*this, instance.get());
}

// The chain is gathered from derived to base and then walked backwards, so base fields come first.
// For B derived from A the chain is B, A and the result is A's fields, then B's. defaultValue
// depends on this order to let derived fields win.
std::vector<const FieldInfo*> TypeInfo::fields(Scope scope) const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = scope == Scope::WithBases ? t->base() : nullptr) chain.push_back(t);
    std::vector<const FieldInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields_) result.push_back(&f);
    return result;
}

// Same order as fields(): methods of the outermost base first.
std::vector<const MethodInfo*> TypeInfo::methods(Scope scope) const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = scope == Scope::WithBases ? t->base() : nullptr) chain.push_back(t);
    std::vector<const MethodInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const MethodInfo& m : (*it)->methods_) result.push_back(&m);
    return result;
}

// Searches from the derived type upwards, so a field hides one of the same name in a base.
const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

// Lists matches from the derived type first, the reverse of methods(). Overloads and same-named
// base methods are all included; findMethod returns the first of them.
std::vector<const MethodInfo*> TypeInfo::findMethods(std::string_view name) const {
    std::vector<const MethodInfo*> result;
    for (const TypeInfo* t = this; t; t = t->base())
        for (const MethodInfo& m : t->methods_)
            if (m.name == name) result.push_back(&m);
    return result;
}

const MethodInfo* TypeInfo::findMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const MethodInfo& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

std::optional<Value> TypeInfo::defaultValue(std::string_view field) const {
    // One throwaway instance supplies the defaults of all fields, and the values are kept for
    // later calls. Returning early from the lambda still counts as completion for call_once, so a
    // constructor that threw is not tried again and the type simply has no defaults.
    std::call_once(defaultsOnce_, [this] {
        std::unique_ptr<Object> object;
        std::shared_ptr<void> record;
        const void* instance = nullptr;
        try {
            if (factory_) {
                object = factory_();
                // The untyped pointer is made from an Object*, so code behind the getters has to
                // go back through Object* before casting to the derived type.
                instance = static_cast<const void*>(object.get());
            } else if (recordFactory_) {
                record = recordFactory_();
                instance = record.get();
            }
        } catch (...) {
            return;
        }
        if (!instance) return;
        // Property getters may reach into a scene a detached instance does
        // not have, so only plain fields get a default.
        for (const FieldInfo* f : fields(Scope::WithBases)) {
            if (!f->readable || f->isProperty) continue;
            try {
                defaults_.emplace_back(f->name, f->get(instance));
            } catch (...) {
                // An unregistered record type, say: no default to show.
            }
        }
    });
    // A derived type's field hides a base field of the same name.
    for (auto it = defaults_.rbegin(); it != defaults_.rend(); ++it)
        if (it->first == field) return it->second;
    return std::nullopt;
}

// Empty text can mean that there is no default, or that the default describes itself as empty.
std::string TypeInfo::defaultText(std::string_view field) const {
    auto value = defaultValue(field);
    return value ? value->describe() : std::string();
}

// ---- FieldInfo

namespace {
std::string memberName(const TypeInfo* owner, const std::string& name) {
    return (owner ? owner->simpleName() + "." : std::string()) + name;
}

std::string readOnlyReason(const FieldInfo& f) {
    if (f.isEventList) return "event lists are wired, not set";
    return f.isProperty ? "the property is read-only" : "the field is read-only";
}
}  // namespace

// A field without a getter reads as an empty Value.
Value FieldInfo::get(const void* instance) const { return getter_ ? getter_(instance) : Value(); }

// Sets a single field and words any failure for the reader. The failure's path points inside the
// value: for field "size" of Door and path ".x", the message starts "cannot set Door.size.x".
void FieldInfo::set(void* instance, const Value& value) const {
    if (!writable || !setter_)
        throw ConversionError("cannot set " + memberName(owner, name) + " (" + typeName +
                              "): " + readOnlyReason(*this));
    try {
        setter_(instance, value);
    } catch (const ValueConversionError& e) {
        throw ConversionError("cannot set " + memberName(owner, name) + e.path() + " (" + e.expected() +
                              ") from " + e.actual());
    }
}

// Used by recordAssign for the fields of a record. Unlike set(), it lets ValueConversionError
// through unchanged, so the caller can still add to the path.
void FieldInfo::assign(void* instance, const Value& value) const {
    if (!writable || !setter_) throw ValueConversionError(typeName + " (read-only)", value.kindName());
    setter_(instance, value);
}

EventListBase* FieldInfo::eventList(void* instance) const {
    return eventList_ ? eventList_(instance) : nullptr;
}

std::string FieldInfo::defaultText() const { return owner ? owner->defaultText(name) : std::string(); }

// ---- MethodInfo

Value MethodInfo::invoke(void* instance, std::span<const Value> args, const RoutineSink& routines) const {
    // The count must match exactly and is checked before invoker_ receives the span.
    if (args.size() != static_cast<std::size_t>(arity))
        throw ConversionError(memberName(owner, name) + " takes " + std::to_string(arity) +
                              (arity == 1 ? " argument" : " arguments") + ", given " +
                              std::to_string(args.size()));
    return invoker_(instance, args, routines);
}

// Tests whether one value would convert to the parameter, without calling the method. No result
// means it is accepted; otherwise the text says why not.
std::optional<std::string> MethodInfo::checkArgument(const Value& argument) const {
    if (arity == 0) return memberName(owner, name) + " takes no argument";
    try {
        argumentCheck_(argument);
    } catch (const ValueConversionError& e) {
        try {
            // refuseArgument ends in a throw on every path. Catching it here turns the refusal
            // into text while the wording stays in one place.
            detail::refuseArgument(*this, e);
        } catch (const ConversionError& refused) {
            return std::string(refused.what());
        }
    }
    return std::nullopt;
}

// ---- EnumInfo

std::optional<std::string_view> EnumInfo::nameOf(std::int64_t value) const {
    // Entries are searched in order, so if A and B both stand for 1, the value 1 is named A, while
    // valueOf still accepts either name.
    for (const auto& [name, number] : entries)
        if (number == value) return name;
    return std::nullopt;
}

std::optional<std::int64_t> EnumInfo::valueOf(std::string_view name) const {
    for (const auto& [entryName, number] : entries)
        if (entryName == name) return number;
    return std::nullopt;
}

// ---- hooks for the traits

RoutineStarter setRoutineStarter(RoutineStarter starter) {
    // Hands back the previous starter, so a caller can put it back later.
    return std::exchange(routineStarterSlot(), std::move(starter));
}

namespace detail {

void startRoutine(Object& owner, Routine&& routine) {
    // With no starter set, nothing runs and the routine is not moved from.
    if (auto& starter = routineStarterSlot()) starter(owner, std::move(routine));
}

// Uses one wording when the whole value is unsuitable and another when only a part of it failed,
// in which case the path names that part.
void refuseArgument(const MethodInfo& method, const ValueConversionError& failure) {
    std::string message = "cannot pass " + failure.actual() + " to " + memberName(method.owner, method.name) +
                          " (" + method.parameterTypeName + ")";
    if (!failure.path().empty())
        message = "cannot pass a value to " + memberName(method.owner, method.name) + " (" +
                  method.parameterTypeName + "): " + failure.path() + " (" + failure.expected() + ") from " +
                  failure.actual();
    throw ConversionError(message);
}

std::string registeredTypeName(const std::type_info& type) { return std::string(simpleTypeName(type)); }

std::optional<std::string> enumNameOf(const std::type_info& type, std::int64_t value) {
    const EnumInfo* info = TypeRegistry::instance().findEnum(std::type_index(type));
    if (!info) return std::nullopt;
    auto name = info->nameOf(value);
    // Copies the name, so the result does not depend on the registry's storage.
    return name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
}

std::optional<std::int64_t> enumValueOf(const std::type_info& type, std::string_view name) {
    const EnumInfo* info = TypeRegistry::instance().findEnum(std::type_index(type));
    // No result covers both an unregistered enum and a name the enum does not have.
    return info ? info->valueOf(name) : std::nullopt;
}

// Includes readable properties, which defaultValue leaves out. Base fields come first, as fields()
// orders them.
Value recordToValue(const TypeInfo& info, const void* record) {
    Value::Record result{info.simpleName(), {}};
    for (const FieldInfo* f : info.fields(Scope::WithBases))
        if (f->readable) result.fields.push_back({f->name, f->get(record)});
    return Value(std::move(result));
}

Value recordToValue(const std::type_info& type, const void* record) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(type));
    // The kind is checked as well, because a registered object type must not be read as a record.
    if (!info || info->kind() != TypeKind::Record)
        throw ConversionError(registeredTypeName(type) + " is not a registered record type");
    return recordToValue(*info, record);
}

// Writes only the fields present in the value; the record's other fields keep what they had.
// Fields are written in the order given, so those before a failing one have already changed when
// the exception leaves.
void recordAssign(const std::type_info& type, void* record, const Value& value) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(type));
    std::string name = registeredTypeName(type);
    if (!info || info->kind() != TypeKind::Record)
        throw ValueConversionError(name,
                                   value.kindName() + " (" + name + " is not a registered record type)");
    if (value.kind() != ValueKind::Record) throw ValueConversionError(name, value.kindName());
    const auto& given = value.asRecord();
    // A record without a type name is accepted for any record type. A named one must match the
    // simple or the full name, so "Size" and "a::Size" both fit a type registered as "a::Size".
    if (!given.typeName.empty() && given.typeName != info->simpleName() && given.typeName != info->fullName())
        throw ValueConversionError(name, value.kindName());
    for (const auto& [fieldName, fieldValue] : given.fields) {
        const FieldInfo* f = info->findField(fieldName);
        // Unknown names are refused instead of skipped, so a misspelled field does not go
        // unnoticed.
        if (!f) throw ValueConversionError(name, "record with unknown field \"" + fieldName + "\"");
        // Read-only properties come along when a record is read; they are
        // output only.
        if (!f->writable) continue;
        try {
            f->assign(record, fieldValue);
        } catch (const ValueConversionError& e) {
            // Each level of nesting adds its own field as the exception travels outwards, so a
            // failure in x of a nested size is reported with both names.
            throw e.within("." + fieldName);
        }
    }
}

}  // namespace detail

}  // namespace arbook::engine
