#pragma once
// A player record set in the scene; nothing reads it.
#include <string>

namespace arbook {

struct Player {
    float health = 0.0f;
    std::string name;
};

}  // namespace arbook
