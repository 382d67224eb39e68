#pragma once

#include <QColor>
#include <QString>

#include "Foundation/Dict.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Notification.h"
#include "Foundation/ReplyResult.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

// A member of a reply or row as a screen shows it: a text as it is, a number in decimal; a missing
// member, or one of another kind, shows as the empty text, never as "(null)".
inline QString screenText(const Dict& dictionary, const char* key) {
    return QString::fromStdString(textOrNumberForKey(dictionary, key).value_or(""));
}
inline QString screenText(const std::optional<std::string>& value) {
    return QString::fromStdString(value.value_or(""));
}

// The reply an announcement carries; an empty object when it carries none.
inline Dict replyOf(const Notification& notification) {
    return notification.userInfo && notification.userInfo->is_object() ? *notification.userInfo : Dict::object();
}

// The server's own text of the result ("ResultDesc"), empty when it gave none (see replyText).
inline QString resultText(const Dict& reply) { return QString::fromStdString(replyText(reply)); }
inline QString resultText(const Notification& notification) { return resultText(replyOf(notification)); }

// An announcement that carries a reply that succeeded (see ReplyResult.h).
inline bool replySucceeded(const Notification& notification) {
    return notification.userInfo && replySucceeded(*notification.userInfo);
}


}  // namespace briarton
