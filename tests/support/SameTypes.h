#pragma once

#include <cstddef>

#include "Foundation/Dict.h"

namespace briarton::test {

// Equal shapes and types all the way down: a 1 that became 1.0 or 1u, or a text that became a
// number, is another reply for the code that reads it even where == calls the two equal.
inline bool sameTypes(const Dict& a, const Dict& b) {
    if (a.type() != b.type() || a.size() != b.size()) {
        return false;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !sameTypes(it.value(), b.at(it.key()))) {
                return false;
            }
        }
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTypes(a[i], b[i])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace briarton::test
