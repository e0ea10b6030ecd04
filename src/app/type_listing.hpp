#pragma once
// `arbook types`: the reference of what a scene file may contain. Every
// registered component, data-asset and record type, by full name, with its
// fields (type, default, markers) and the methods scene wiring may call by name.
#include <ostream>

namespace arbook::runner {

void writeTypeListing(std::ostream& out);

}  // namespace arbook::runner
