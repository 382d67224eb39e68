#pragma once

#include <optional>
#include <string>

namespace briarton {

// The text of a pass's "是否关闭" row: "关闭" for "Y", "未关闭" for "N", and nothing for any other
// value, so that a row never keeps another pass's state.
inline std::string visitorPassClosedText(const std::optional<std::string>& isEffect) {
    if (isEffect == "Y") {
        return "关闭";
    }
    if (isEffect == "N") {
        return "未关闭";
    }
    return "";
}

}  // namespace briarton
