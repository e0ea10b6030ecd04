#pragma once
// What a class header needs from reflection: the friend line that lets the
// type's registration (in its .cpp, with reflection.hpp) bind private members.
namespace arbook::engine {

template <class T>
struct TypeDescription;

}  // namespace arbook::engine

// Inside a class: lets its registration bind private members.
#define ARBOOK_REFLECTION_ACCESS(Type) friend struct ::arbook::engine::TypeDescription<Type>
