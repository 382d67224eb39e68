#pragma once

#include <functional>

#include <QImage>
#include <QString>

class QWidget;

namespace briarton {

namespace uikit {
class ActionSheet;
}

// Stands in for the sharing kit's share menu with the targets a desktop has: the image is saved as
// a PNG file in the user's pictures folder, or copied to the clipboard. The answer comes once, after
// the user's choice: success, failure with the reason, or cancelled.
namespace ImageShareSheet {

enum class State { Success, Fail, Cancel };
using Result = std::function<void(State state, const QString& errorDescription)>;

inline const QString kSaveTarget = QStringLiteral("保存图片");
inline const QString kCopyTarget = QStringLiteral("复制到剪贴板");

// The sheet over the owner's window. `title` names the saved file.
uikit::ActionSheet* show(QWidget* owner, const QImage& image, const QString& title, Result result);

// Where images are saved: the pictures folder unless set (tests set their own).
QString saveFolder();
void setSaveFolder(const QString& folder);

}  // namespace ImageShareSheet

}  // namespace briarton
