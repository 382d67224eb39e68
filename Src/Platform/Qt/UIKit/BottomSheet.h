#pragma once

class QWidget;

namespace briarton::uikit {

// Shows a panel (a picker, a small form) at the bottom of the window, over a dimmed layer that
// keeps the rest of the window from being used, on behalf of the screen that opened it.
//
// The panel stays the owner's: dismissed, it goes back into the owner, hidden; and the sheet
// never outlives its owner: when the owner is hidden or destroyed, the sheet goes at once, so that
// no button of the panel can reach a screen that is gone. Outside a window the sheet covers the
// owner itself.
namespace BottomSheet {

void present(QWidget* panel, QWidget* owner);
void dismiss(QWidget* panel);
bool isPresented(const QWidget* panel);

}  // namespace BottomSheet

}  // namespace briarton::uikit
