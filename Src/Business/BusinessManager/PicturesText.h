#pragma once

#include <string>

#include "Foundation/Dict.h"
#include "Foundation/DictionaryExtra.h"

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
        // An address that is not text, as a broken reply may carry, counts as missing.
        text += textForKey(picture, "smallPicUrl").value_or("") + "=" + textForKey(picture, "bigPicUrl").value_or("");
    }
    return text;
}

}  // namespace briarton
