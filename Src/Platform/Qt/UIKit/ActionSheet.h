#pragma once

#include <QString>
#include <QStringList>

#include "Platform/Qt/UIKit/ChoiceOverlay.h"

namespace briarton::uikit {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet* actionSheet, int buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet* actionSheet, int buttonIndex) {}
};

// A sheet of choices that rises from the bottom of the window, over a dimmed backdrop. Button
// indexes follow the phone: the destructive button first, then the other buttons in order, the
// cancel button last. A touch outside the sheet counts as the cancel button, when there is one.
// Like the alert, it never blocks, and its keys are a desktop dialog's: Tab and Shift+Tab go round
// its buttons, Space or Return answers the one that has the focus, Escape the cancel button.
class ActionSheet : public ChoiceOverlay {
    Q_OBJECT
public:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles);
    // A delegate that is a QObject: it must be a delegate publicly, or the sheet cannot see it go
    // and would call it after its deletion.
    template <class Delegate, std::enable_if_t<std::is_base_of_v<QObject, Delegate>, int> = 0>
    ActionSheet(const QString& title, Delegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
        : ActionSheet(title, publicDelegate<ActionSheetDelegate>(delegate), cancelButtonTitle, destructiveButtonTitle,
                      otherButtonTitles) {}

    int destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void showInView(QWidget* view);

protected:
    void tellDelegateClicked(int buttonIndex) override;
    void tellDelegateDismissed(int buttonIndex) override;

private:
    QWidget* buildSheet(OverlayBackdrop* overlay);

    QString title_;
    int destructiveButtonIndex_ = -1;
    ActionSheetDelegate* delegate_;
};

}  // namespace briarton::uikit
