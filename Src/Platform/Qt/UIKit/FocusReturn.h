#pragma once

#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

// The keyboard focus of a window while a panel (a picker, an alert, a sheet) is over it: when the
// panel goes, the focus goes back to where it was, or to nothing. Left to Qt, the focus of a hidden
// panel moves on to the next field of the window as a tab would, and a line edit reached that way
// selects its whole text, so that the next key replaces what the resident typed.
class FocusReturn {
public:
    // Remembers the window's focus unless it is inside the panel itself.
    void remember(const QWidget* panel);
    // When the focus is inside the panel: back to the remembered widget if it is still shown, as a
    // click would give it (its text stays unselected), else to nothing.
    void giveBack(const QWidget* panel);
    // The panel goes while this one remembers one of its widgets (it came later over the panel and
    // took the focus from it): this one gives the focus back to where the panel would have.
    void handOver(const QWidget* panel, const FocusReturn& panels);

private:
    QPointer<QWidget> before_;
};

}  // namespace briarton::uikit
