#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "ViewController/Account/AccountForms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace briarton {

namespace uikit {
class AlertView;
class ViewController;
}

class VerificationCodeButton;

// The layout the account forms share: rows of 55 points, each with the input box and a text field
// (bold 16, grey, clear button, return closes the keyboard), one of them optionally narrowed for the
// check-code button. Rows of other content can be added between them. The form lies 15 points
// below the top of its screen and follows the screen's width.
class AccountFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;
    static constexpr int kTop = 15;

    enum class FieldKind { Text, Phone, Number, Secure };

    explicit AccountFormView(QWidget* parent);

    QLineEdit* addField(const QString& objectName, const QString& placeholder, FieldKind kind,
                        bool withCodeButton = false);
    // An empty row of that height, laid out by the function whenever the form's width changes.
    QWidget* addRow(int height, std::function<void(QWidget* row, int width)> layout);

    VerificationCodeButton* codeButton() const { return codeButton_; }
    // The fields in reading order.
    const std::vector<QLineEdit*>& fields() const { return fields_; }
    int contentHeight() const;
    // Takes the focus from every field: the keyboard closes.
    void resignFields();
    // A check-code reply: success starts the countdown, anything else shows why.
    void answerCodeReply(const Dict& reply, AccountForms::CodeDescription description);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QWidget* widget;
        int height;
        std::function<void(QWidget*, int)> layout;
    };
    void layoutRows();

    std::vector<Row> rows_;
    std::vector<QLineEdit*> fields_;
    VerificationCodeButton* codeButton_ = nullptr;
};

// The font of the forms' fields: "Helvetica-Bold" 16.
QFont accountFieldFont();
// Shows the alert in the key window (one with "确定" is the screens' one message); the caller may
// connect to its buttons before the event loop runs again.
uikit::AlertView* showFormAlert(const FormAlert& alert);
// Closes the screen when the alert's button is tapped.
void popWhenAnswered(uikit::AlertView* alert, uikit::ViewController* screen);
// Pushes the screen on the opener's navigation controller with the bottom bar hidden; without one
// the screen is dropped.
void pushHidingBottomBar(uikit::ViewController* opener, uikit::ViewController* screen);

}  // namespace briarton
