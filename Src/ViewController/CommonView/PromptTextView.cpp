/*
 * Clears the prompt text on focus and puts it back when focus leaves or return is pressed with
 * nothing typed. The prompt is real document text, so showsPrompt compares the whole content with
 * it.
 */
#include "ViewController/CommonView/PromptTextView.h"

#include <QKeyEvent>

namespace briarton {

PromptTextView::PromptTextView(const QString& prompt, QWidget* parent)
    : QPlainTextEdit(prompt, parent), prompt_(prompt) {
    setTabChangesFocus(true);
}

void PromptTextView::endEditing() {
    clearFocus();
    finishEditing();
}

void PromptTextView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (showsPrompt()) {
        clear();
    }
    if (didBeginEditing) {
        didBeginEditing();
    }
}

void PromptTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    finishEditing();
}

void PromptTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter never reach the base class, so no newline is inserted. Dropping focus
        // here also triggers focusOutEvent.
        endEditing();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PromptTextView::finishEditing() {
    if (toPlainText().isEmpty()) {
        setPlainText(prompt_);
    }
}

}  // namespace briarton
