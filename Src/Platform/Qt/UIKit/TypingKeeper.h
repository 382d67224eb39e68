#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace briarton::uikit {

// What a resident is typing in a view, kept while the view lays itself out again: the box that has
// the focus keeps it, its text and its cursor (with the selection), whether the layout moves the box,
// takes it off its parent for a while, or builds the form anew with a box of the same object name in
// its place. A box built anew gets the text the old one had, as if typed (a screen hears it as it
// hears the keys), so that nothing typed waits on the screen's model to have heard it first. It gives
// up what has no name to find it by: a box built anew without an object name, or with one that two
// shown boxes share, loses the focus as before.
//
// The kit's screens keep it across every resize (ViewController::event); a screen that builds its
// form again for other reasons (a photo added, a choice made) keeps it across that as well.
class TypingKeeper {
public:
    // Notes the focused widget, when it lies inside the view, and where its cursor stands.
    explicit TypingKeeper(QWidget* view);
    // Gives the focus back to that widget, or to the one built in its place, with its text and cursor.
    ~TypingKeeper();

    TypingKeeper(const TypingKeeper&) = delete;
    TypingKeeper& operator=(const TypingKeeper&) = delete;

private:
    QWidget* shownBox() const;

    QPointer<QWidget> view_;
    QPointer<QWidget> focused_;
    QString name_;
    const QMetaObject* kind_ = nullptr;
    bool textBox_ = false;
    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
};

}  // namespace briarton::uikit
