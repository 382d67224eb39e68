/*
 * Builds and shows an action sheet. The constructor orders the button titles: the destructive one
 * first, then the others, then cancel, and it records the indexes of the destructive and cancel
 * buttons. showInView finds the hosting window and lays a dimming OverlayBackdrop over it.
 * buildSheet then puts the buttons, pinned to the bottom, in a main group and a separate cancel
 * group, and the whole sheet is handed to attach. Button clicks and outside taps call
 * buttonClicked with a title index. The tellDelegate overrides forward that index to the delegate.
 */
#include "Platform/Qt/UIKit/ActionSheet.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton::uikit {

namespace {

// This value is both the gap around the sheet and the gap between its two groups.
constexpr int kSheetMargin = 8;
constexpr int kSheetButtonHeight = 44;

// The group has zero margins and zero spacing, so its rows touch and only the top borders drawn
// per button separate them.
QWidget* makeGroup(QWidget* parent, int width) {
    auto* group = new QWidget(parent);
    group->setAttribute(Qt::WA_StyledBackground);
    group->setObjectName(QStringLiteral("actionSheetGroup"));
    group->setStyleSheet(QStringLiteral("#actionSheetGroup { background: rgb(250,250,250); border-radius: 8px; }"));
    group->setFixedWidth(width);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return group;
}

}  // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), delegate_(delegate) {
    // dynamic_cast gives null for a delegate that is not a QObject.
    rememberDelegate(delegate, dynamic_cast<QObject*>(delegate));
    if (!destructiveButtonTitle.isEmpty()) {
        // For example, destructive "Delete", others {"A","B"} and cancel "Cancel" give Delete=0,
        // A=1, B=2, Cancel=3; without a destructive title, A is 0.
        destructiveButtonIndex_ = 0;
        buttonTitles_.append(destructiveButtonTitle);
    }
    buttonTitles_.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        // Cancel takes the count so far, which is always the last index.
        cancelButtonIndex_ = int(buttonTitles_.size());
        buttonTitles_.append(cancelButtonTitle);
    }
}

void ActionSheet::tellDelegateClicked(int buttonIndex) {
    delegate_->actionSheetClickedButtonAtIndex(this, buttonIndex);
}

void ActionSheet::tellDelegateDismissed(int buttonIndex) {
    delegate_->actionSheetDidDismissWithButtonIndex(this, buttonIndex);
}

void ActionSheet::showInView(QWidget* view) {
    // When canShow() says no, nothing is built.
    if (!canShow()) {
        return;
    }
    // A null view falls back to the key window; if no window is found, the view itself hosts the
    // overlay.
    Window* window = view ? Window::windowOf(view) : Window::keyWindow();
    QWidget* host = window ? static_cast<QWidget*>(window) : view;
    // An alpha of 102 out of 255 dims the window by about 40%.
    auto* overlay = new OverlayBackdrop(host, QColor(0, 0, 0, 102));
    overlay->setObjectName(QStringLiteral("actionSheet"));
    overlay->pinBottom(buildSheet(overlay), kSheetMargin);
    // With no cancel button, a tap outside the sheet does nothing.
    connect(overlay, &OverlayBackdrop::tappedOutside, this, [this] {
        if (cancelButtonIndex_ >= 0) {
            buttonClicked(cancelButtonIndex_);
        }
    });
    attach(overlay, host);
}

QWidget* ActionSheet::buildSheet(OverlayBackdrop* overlay) {
    // The width is the overlay's minus a margin on each side, e.g. 375 gives 359.
    const int width = overlay->width() - 2 * kSheetMargin;
    auto* sheet = new QWidget(overlay);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSheetMargin);
    auto* group = makeGroup(sheet, width);
    if (!title_.isEmpty()) {
        auto* label = new Label(title_, group);
        label->setObjectName(QStringLiteral("actionSheetTitle"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setContentsMargins(12, 12, 12, 12);
        label->setStyleSheet(QStringLiteral("color: rgb(143,143,143); font-size: 13px;"));
        group->layout()->addWidget(label);
    }
    auto addButton = [&](QWidget* into, int index) {
        auto* button = new QPushButton(buttonTitles_.at(index), into);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(index));
        button->setFixedHeight(kSheetButtonHeight);
        // Reached by Tab, not by a click, which answers at once.
        button->setFocusPolicy(Qt::TabFocus);
        const QString colour = index == destructiveButtonIndex_ ? QStringLiteral("rgb(255,59,48)")
                                                                : QStringLiteral("rgb(0,122,255)");
        // A title label counts as an item, so the first button below a title still gets the
        // separator line.
        const bool first = into->layout()->count() == 0;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; %2"
                                             " font-size: 18px; %3 } QPushButton:focus { background: rgb(232,232,237); outline: none; }"
                                             " QPushButton:pressed { background: rgb(225,225,230); }")
                                  .arg(colour, first ? QString() : QStringLiteral("border-top: 1px solid rgb(219,219,223);"),
                                       index == cancelButtonIndex_ ? QStringLiteral("font-weight: bold;") : QString()));
        connect(button, &QPushButton::clicked, this, [this, index] { buttonClicked(index); });
        into->layout()->addWidget(button);
        if (index == cancelButtonIndex_) {
            // The cancel button is handed to the overlay as its cancel button.
            overlay->setCancelButton(button);
        }
    };
    for (int i = 0; i < buttonTitles_.size(); ++i) {
        // Cancel is skipped here and placed in its own group below.
        if (i != cancelButtonIndex_) {
            addButton(group, i);
        }
    }
    // With no title and only a cancel button the group is empty, so it is deleted instead of
    // leaving a blank rounded panel.
    if (group->layout()->count() > 0) {
        column->addWidget(group);
    } else {
        delete group;
    }
    if (cancelButtonIndex_ >= 0) {
        auto* cancelGroup = makeGroup(sheet, width);
        addButton(cancelGroup, cancelButtonIndex_);
        column->addWidget(cancelGroup);
    }
    return sheet;
}

}  // namespace briarton::uikit
