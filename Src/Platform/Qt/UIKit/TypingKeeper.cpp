/*
 * Keeps the focus, text and cursor of a text box across a layout that may move, hide or rebuild
 * it. The constructor notes the focused widget inside the view, its object name, exact class and,
 * for line, plain or rich text boxes, the text with cursor and anchor. The destructor finds that
 * widget again, or a single visible widget of the same class and name inside the view, writes the
 * old text into a rebuilt one, gives it the focus and restores cursor and selection. Helpers read
 * and write text and cursor uniformly across the three box kinds.
 */
#include "Platform/Qt/UIKit/TypingKeeper.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace briarton::uikit {

namespace {

struct Typing {
    QString text;
    int cursor = 0;
    int anchor = 0;
};

// The text and cursor of a one-line, plain or rich text box; none for any other widget.
std::optional<Typing> typingIn(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        const int cursor = line->cursorPosition();
        int anchor = cursor;
        if (line->hasSelectedText()) {
            const int start = line->selectionStart();
            // The anchor is the selection's other end: for a selection of 1 to 4 with the cursor
            // at 4 it is 1, with the cursor at 1 it is 4.
            anchor = cursor == start ? line->selectionEnd() : start;
        }
        return Typing{line->text(), cursor, anchor};
    }
    const auto fromCursor = [](const QString& text, const QTextCursor& cursor) {
        return Typing{text, cursor.position(), cursor.anchor()};
    };
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return fromCursor(plain->toPlainText(), plain->textCursor());
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        return fromCursor(rich->toPlainText(), rich->textCursor());
    }
    return std::nullopt;
}

// Puts the text in as a resident's keys would, so that what listens to the keys hears it.
void putText(QWidget* widget, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Replaces the whole text by one insertion over a full selection rather than by setting it
        // outright.
        line->selectAll();
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setPlainText(text);
    }
}

void putCursor(QWidget* widget, int cursor, int anchor) {
    const auto moved = [&](QTextCursor at) {
        // A document counts a final paragraph separator, so "abc" gives 4 and the last cursor
        // position is 3; clamping keeps a shorter text's positions valid.
        const int end = std::max(0, at.document()->characterCount() - 1);
        at.setPosition(std::clamp(anchor, 0, end));
        at.setPosition(std::clamp(cursor, 0, end), QTextCursor::KeepAnchor);
        return at;
    };
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (anchor == cursor) {
            line->setCursorPosition(cursor);
        } else {
            // A negative length selects backwards, leaving the cursor at the anchor plus the
            // length: anchor 4, cursor 1 gives setSelection(4, -3).
            line->setSelection(anchor, cursor - anchor);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setTextCursor(moved(plain->textCursor()));
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setTextCursor(moved(rich->textCursor()));
    }
}

}  // namespace

TypingKeeper::TypingKeeper(QWidget* view) : view_(view) {
    QWidget* focused = QApplication::focusWidget();
    // Returning here leaves kind_ null, so the destructor does nothing.
    if (!view || !focused || !view->isAncestorOf(focused)) {
        return;
    }
    focused_ = focused;
    name_ = focused->objectName();
    kind_ = focused->metaObject();
    if (const auto typing = typingIn(focused)) {
        textBox_ = true;
        text_ = typing->text;
        cursor_ = typing->cursor;
        anchor_ = typing->anchor;
    }
}

// The box the focus was in while it still shows in the view, else the one that shows in its place.
QWidget* TypingKeeper::shownBox() const {
    if (focused_ && view_->isAncestorOf(focused_) && focused_->isVisible()) {
        return focused_;
    }
    // Without a name no rebuilt box can be found in the widget's place.
    if (name_.isEmpty()) {
        return nullptr;
    }
    QWidget* found = nullptr;
    for (QWidget* candidate : view_->findChildren<QWidget*>(name_)) {
        if (candidate == focused_ || candidate->metaObject() != kind_ || !candidate->isVisible()) {
            continue;
        }
        // Two matching boxes make the choice ambiguous, so none is chosen.
        if (found) {
            return nullptr;
        }
        found = candidate;
    }
    return found;
}

TypingKeeper::~TypingKeeper() {
    if (!view_ || !kind_) {
        return;
    }
    QWidget* box = shownBox();
    // A disabled box cannot take the focus, so nothing is restored.
    if (!box || !box->isEnabled()) {
        return;
    }
    const bool rebuilt = box != focused_;
    // Only a rebuilt box gets the text, and only when it differs from what was typed.
    if (rebuilt && textBox_) {
        if (const auto typing = typingIn(box); typing && typing->text != text_) {
            putText(box, text_);
        }
    }
    if (QApplication::focusWidget() != box) {
        box->setFocus(Qt::OtherFocusReason);
    }
    if (textBox_) {
        // The cursor is set last, after putting the text in has moved it.
        if (const auto typing = typingIn(box); typing && (typing->cursor != cursor_ || typing->anchor != anchor_)) {
            putCursor(box, cursor_, anchor_);
        }
    }
}

}  // namespace briarton::uikit
