#pragma once

class QAbstractButton;
class QWidget;

namespace briarton::uikit {

// The button inside the area (a sheet, a picker, a dialog's layer) that holds the keyboard focus, or
// none. A desktop dialog's Return presses that button before its default one, so that Return on a
// "取消" reached by Tab cancels instead of taking what the dialog offers.
QAbstractButton* focusedButtonIn(const QWidget* area);

}  // namespace briarton::uikit
