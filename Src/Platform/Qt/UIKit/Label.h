#pragma once

#include <QFont>
#include <QLabel>

namespace briarton::uikit {

// A label that shows its text as it stands. Texts from the server, a push or a scanned code must
// never be read as markup, so every label of the screens starts in plain-text mode.
//
// A label lets the mouse through to what it lies on, so a tap on a row's or a button's text taps
// the row or the button. Only a text meant to be copied (a phone number, a pass code, an address)
// is made copyable, and then takes the mouse for its selection; never one on something tappable.
//
// A line of text wider than the label ends in "…" where it is cut, as the phone's labels do.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void setCopyable(bool copyable) { makeCopyable(this, copyable); }
    // The same for any label.
    static void makeCopyable(QLabel* label, bool copyable);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The system font at a size in points, as the screens' texts use it.
QFont systemFontOfSize(int points);

}  // namespace briarton::uikit
