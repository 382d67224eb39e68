#pragma once

#include <functional>

#include <QPlainTextEdit>
#include <QString>

namespace briarton {

// A free-text view that shows its prompt as its text while it is empty and not being edited (the
// prompt goes when editing begins and comes back when editing ends with nothing typed), and where a
// typed return ends the editing instead of starting a new line. The prompt is never the user's
// text.
class PromptTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    PromptTextView(const QString& prompt, QWidget* parent);

    bool showsPrompt() const { return toPlainText() == prompt_; }
    // What the user wrote: empty while the prompt shows.
    QString writtenText() const { return showsPrompt() ? QString() : toPlainText(); }
    void endEditing();

    std::function<void()> didBeginEditing;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finishEditing();

    QString prompt_;
};

}  // namespace briarton
