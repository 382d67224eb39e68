#pragma once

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

}  // namespace briarton
