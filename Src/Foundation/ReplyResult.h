#pragma once

#include <string>

#include "Foundation/Dict.h"
#include "Foundation/DictionaryExtra.h"

namespace briarton {

// Whether a server reply, as the managers announce it, succeeded: its "ResultCode" is "0". Read the
// same way by the screens and by the models under them that know no Qt.
inline bool replySucceeded(const Dict& reply) { return textForKey(reply, "ResultCode") == "0"; }
// A reply that succeeded and whose operation's own result key says "0" too.
inline bool replySucceeded(const Dict& reply, const char* resultKey) {
    return replySucceeded(reply) && textForKey(reply, resultKey) == "0";
}

// What a reply says of itself to the resident: the server's own text ("ResultDesc"). A reply that
// carries no text and the code of an expired login, after which the app logs in again by itself,
// asks the resident to send once more: an alert never stands empty for it.
inline std::string replyText(const Dict& reply) {
    std::string text = textForKey(reply, "ResultDesc").value_or("");
    if (text.empty() && textForKey(reply, "ResultCode") == "10004") {
        text = "登录已失效，请重新提交";
    }
    return text;
}

}  // namespace briarton
