#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The stored form of a report's or complaint's pictures: one "small=big" pair per picture of the
// reply's pics list, in list order, joined by ","; "" for an empty list. The detail screens split
// it again.
inline std::string picturesText(const Dict& pictures) {
    std::string text;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Dict& picture = pictures[i];
        if (i > 0) {
            text += ",";
        }
        if (picture.is_object()) {
            text += picture.value("smallPicUrl", "") + "=" + picture.value("bigPicUrl", "");
        }
    }
    return text;
}

}  // namespace briarton
