#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace briarton {

namespace uikit {
class ActionSheet;
}

// The invitation to join, shared through the share menu the desktop has: its title, description
// and the application's download page are copied to the clipboard. The answer comes once, after the
// user's choice: success, failure with the reason, or cancelled.
namespace InvitationShare {

enum class State { Success, Fail, Cancel };
using Result = std::function<void(State state, const QString& errorDescription)>;

inline const QString kTitle = QStringLiteral("栖梧");
inline const QString kDescription = QStringLiteral("扫一扫，加入栖梧，您的生活智能助手");
inline const QString kCopyTarget = QStringLiteral("复制链接");

// The text put on the clipboard for that download page.
QString sharedText(const QString& downloadPage);
uikit::ActionSheet* show(QWidget* owner, Result result);

}  // namespace InvitationShare

}  // namespace briarton
