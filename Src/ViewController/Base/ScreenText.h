#pragma once

#include <QColor>
#include <QString>

#include "Foundation/Dict.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Notification.h"

namespace briarton {

// A member of a reply or row as a screen shows it: a text as it is, a number in decimal; a missing
// member, or one of another kind, shows as the empty text, never as "(null)".
inline QString screenText(const Dict& dictionary, const char* key) {
    return QString::fromStdString(textOrNumberForKey(dictionary, key).value_or(""));
}
inline QString screenText(const std::optional<std::string>& value) {
    return QString::fromStdString(value.value_or(""));
}

// A reply whose "ResultCode" is "0", and an announcement that carries one.
inline bool replySucceeded(const Dict& reply) { return textForKey(reply, "ResultCode") == "0"; }
inline bool replySucceeded(const Notification& notification) {
    return notification.userInfo && replySucceeded(*notification.userInfo);
}

// The palette of the screens.
inline QColor screenGrey(int level) { return QColor(level, level, level); }
inline const QColor kHighlightColor(255, 135, 49);
inline const QColor kDarkTextColor(83, 83, 83);
inline const QColor kHeadingTextColor(53, 50, 53);
inline const QColor kSecondaryTextColor(153, 153, 153);
inline const QColor kSeparatorColor(227, 227, 227);
inline const QColor kGapBandColor(240, 240, 240);
inline const QColor kFormBandColor(244, 239, 231);

}  // namespace briarton
