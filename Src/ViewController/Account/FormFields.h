#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace briarton {

namespace uikit {
class CheckBoxView;
}

// The boxed fields of the account forms: white, corner radius 3, a 1-point border of RGB 231, 226,
// 219, text of 15 points in grey 83.

// A white box of that style, for a group of controls.
QWidget* addFormBox(QWidget* parent, const QRect& frame);
// A one-line field with a 10-point blank margin on the left and a clear button while editing.
QLineEdit* addBoxedLineEdit(QWidget* parent, const QRect& frame, const QString& placeholder);
// A tick box of the forms' identity choices, 15 points, grey 83.
uikit::CheckBoxView* addCheckBox(QWidget* parent, const QRect& frame, const QString& text);

}  // namespace briarton
