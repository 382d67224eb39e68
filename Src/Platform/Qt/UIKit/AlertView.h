#pragma once

#include <QString>
#include <QStringList>

#include "Platform/Qt/UIKit/ChoiceOverlay.h"

namespace briarton::uikit {

class AlertView;

// The optional callbacks of an alert's delegate.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView* alertView, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView* alertView, int buttonIndex) {}
};

// An alert drawn inside the key window: a dimmed backdrop and a box with a title, a message and
// buttons, shown as plain text. The cancel button, when there is one, has index 0 and the other
// buttons follow in order. Two buttons stand side by side (cancel on the left), any other number
// one under the other with the cancel button last. Create it with new and show() it.
//
// Its keys are a desktop dialog's: Tab and Shift+Tab go round its buttons, Space or Return answers
// the one that has the focus, Escape the cancel button, and Return, with no button focused, the
// default one: the one button besides the cancel button. An alert of one button answers both keys
// with it.
class AlertView : public ChoiceOverlay {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});
    // A delegate that is a QObject: it must be a delegate publicly, or the alert cannot see it go
    // and would call it after its deletion.
    template <class Delegate, std::enable_if_t<std::is_base_of_v<QObject, Delegate>, int> = 0>
    AlertView(const QString& title, const QString& message, Delegate* delegate, const QString& cancelButtonTitle,
              const QStringList& otherButtonTitles = {})
        : AlertView(title, message, publicDelegate<AlertViewDelegate>(delegate), cancelButtonTitle, otherButtonTitles) {}

    QString title() const { return title_; }
    QString message() const { return message_; }
    void setDelegate(AlertViewDelegate* delegate);
    template <class Delegate, std::enable_if_t<std::is_base_of_v<QObject, Delegate>, int> = 0>
    void setDelegate(Delegate* delegate) {
        setDelegate(publicDelegate<AlertViewDelegate>(delegate));
    }

    int addButtonWithTitle(const QString& title);
    int firstOtherButtonIndex() const;

    // In the key window, or over the given widget's window.
    void show();
    void showIn(QWidget* host);

protected:
    void tellDelegateClicked(int buttonIndex) override;
    void tellDelegateDismissed(int buttonIndex) override;

private:
    QWidget* buildBox(OverlayBackdrop* overlay);

    QString title_;
    QString message_;
    AlertViewDelegate* delegate_ = nullptr;
};

}  // namespace briarton::uikit
