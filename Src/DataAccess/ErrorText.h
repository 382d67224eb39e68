#pragma once

#include <string>
#include <utility>

namespace briarton {

// A failed store step: the message goes where the caller asked for it, if it asked.
inline bool failWith(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

}  // namespace briarton
