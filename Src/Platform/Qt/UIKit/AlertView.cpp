/*
 * Builds an alert as a dimmed OverlayBackdrop holding a box of wrapped texts above a row or column
 * of buttons. The constructor records the button titles, with the cancel title, if any, at index
 * 0. show() or showIn() builds the box, centres it on the backdrop and hands both to
 * ChoiceOverlay::attach. From then on, each button's click goes to buttonClicked with the index of
 * its title, and the base class decides whether the delegate hooks here are called.
 */
#include "Platform/Qt/UIKit/AlertView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton::uikit {

namespace {

constexpr int kAlertWidth = 270;
constexpr int kAlertButtonHeight = 44;
// The room an alert leaves above and below itself in its window.
constexpr int kAlertMargin = 20;

// The alert's box: as tall as its texts wrapped to its width and its buttons, and no taller than
// its window leaves room for; beyond that the texts scroll and the buttons stay in view.
class AlertBox : public QWidget {
public:
    AlertBox(QWidget* parent, QScrollArea* texts, QWidget* buttons)
        : QWidget(parent), texts_(texts), buttons_(buttons) {}

    // Caps the texts at the room the window leaves. With a window 400 high and buttons 44 high,
    // room is 400 - 40 - 44 = 316, so texts 500 high give a box of 360, and texts 120 high give
    // 164.
    QSize sizeHint() const override {
        const int buttons = buttons_->sizeHint().height();
        QWidget* holder = texts_->widget();
        // heightForWidth gives a negative value when the holder does not trade height for width;
        // its plain size hint is used then.
        int texts = holder->heightForWidth(kAlertWidth);
        if (texts < 0) {
            texts = holder->sizeHint().height();
        }
        // Without a parent the room is the texts' own height, so nothing is capped.
        int room = parentWidget() ? parentWidget()->height() - 2 * kAlertMargin - buttons : texts;
        // Keeps at least one button's height of text in view, even in a window too short for the
        // margins.
        room = std::max(room, kAlertButtonHeight);
        return {kAlertWidth, std::min(texts, room) + buttons};
    }

private:
    QScrollArea* texts_;
    QWidget* buttons_;
};

// Makes one button of the alert. buildBox asks for bold only for the cancel button.
QPushButton* makeAlertButton(const QString& title, bool bold, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFixedHeight(kAlertButtonHeight);
    // Reached by Tab, not by a click, which answers at once.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0,122,255); background: transparent;"
                                         " border: none; border-top: 1px solid rgb(219,219,223); font-size: 17px; %1 }"
                                         "QPushButton:focus { background: rgb(232,232,237); outline: none; }"
                                         "QPushButton:pressed { background: rgb(225,225,230); }")
                              .arg(bold ? QStringLiteral("font-weight: bold;") : QString()));
    return button;
}

}  // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), message_(message) {
    setDelegate(delegate);
    // An empty cancel title means no cancel button, so cancelButtonIndex_ stays -1 and the other
    // titles start at index 0.
    if (!cancelButtonTitle.isEmpty()) {
        cancelButtonIndex_ = 0;
        buttonTitles_.append(cancelButtonTitle);
    }
    buttonTitles_.append(otherButtonTitles);
}

void AlertView::setDelegate(AlertViewDelegate* delegate) {
    delegate_ = delegate;
    // The dynamic_cast finds the delegate's QObject when it has one, and gives null for a null
    // delegate or a plain one. rememberDelegate then tracks the QObject so that a destroyed
    // delegate is not called.
    rememberDelegate(delegate, dynamic_cast<QObject*>(delegate));
}

// The base class calls this only when delegateAlive() holds, which needs a non-null delegate, so
// delegate_ is not null here.
void AlertView::tellDelegateClicked(int buttonIndex) { delegate_->alertViewClickedButtonAtIndex(this, buttonIndex); }

void AlertView::tellDelegateDismissed(int buttonIndex) {
    delegate_->alertViewDidDismissWithButtonIndex(this, buttonIndex);
}

int AlertView::addButtonWithTitle(const QString& title) {
    buttonTitles_.append(title);
    // With a cancel button and two others, the next added title gets index 3.
    return int(buttonTitles_.size()) - 1;
}

int AlertView::firstOtherButtonIndex() const {
    // With only a cancel button, first is 1 and equals the size, so the answer is -1.
    const int first = cancelButtonIndex_ == 0 ? 1 : 0;
    return first < buttonTitles_.size() ? first : -1;
}

void AlertView::show() { showIn(Window::keyWindow()); }

void AlertView::showIn(QWidget* host) {
    // Once shown or dismissed, a further show does nothing.
    if (!canShow()) {
        return;
    }
    Window* window = host ? Window::windowOf(host) : nullptr;
    // Alpha 102 of 255 dims whatever lies behind to about forty percent black.
    auto* overlay = new OverlayBackdrop(window ? static_cast<QWidget*>(window) : host, QColor(0, 0, 0, 102));
    overlay->setObjectName(QStringLiteral("alertView"));
    // The box is built with the overlay so that buildBox can give it the buttons for Escape and
    // Return.
    overlay->centre(buildBox(overlay));
    // attach makes this object the overlay's child, so it is deleted with the backdrop.
    attach(overlay, host);
}

QWidget* AlertView::buildBox(OverlayBackdrop* overlay) {
    // The title and the message, wrapped to the box's width, in a view that scrolls when they are
    // taller than the window leaves room for.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("alertTexts"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes round the buttons only.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The viewport does not paint, so the box's grey shows behind the texts.
    scroll->viewport()->setAutoFillBackground(false);
    DragFollower::follow(scroll);
    auto* textsHolder = new QWidget;
    auto* texts = new QVBoxLayout(textsHolder);
    texts->setContentsMargins(16, 20, 16, 20);
    texts->setSpacing(6);
    if (!title_.isEmpty()) {
        auto* label = new Label(title_, textsHolder);
        label->setObjectName(QStringLiteral("alertTitle"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: black; font-size: 17px; font-weight: bold;"));
        texts->addWidget(label);
    }
    if (!message_.isEmpty()) {
        auto* label = new Label(message_, textsHolder);
        label->setObjectName(QStringLiteral("alertMessage"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: black; font-size: 14px;"));
        texts->addWidget(label);
    }
    scroll->setWidget(textsHolder);
    textsHolder->setAutoFillBackground(false);

    // The non-cancel indices keep their order. The cancel index is then put first for two buttons
    // or last otherwise: Cancel, A, B give 1, 2, 0, and Cancel, OK give 0, 1.
    QList<int> order;
    for (int i = 0; i < buttonTitles_.size(); ++i) {
        if (i != cancelButtonIndex_) {
            order.append(i);
        }
    }
    // Two buttons sit side by side whether or not one of them is a cancel button.
    const bool sideBySide = buttonTitles_.size() == 2;
    if (cancelButtonIndex_ >= 0) {
        sideBySide ? order.prepend(cancelButtonIndex_) : order.append(cancelButtonIndex_);
    }
    auto* buttonsHolder = new QWidget;
    QBoxLayout* buttons = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(buttonsHolder))
                                     : new QVBoxLayout(buttonsHolder);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Escape answers the cancel button, else an only button; Return the one button besides the cancel
    // button, else the cancel button alone. Of several others none is the default.
    const int others = int(buttonTitles_.size()) - (cancelButtonIndex_ >= 0 ? 1 : 0);
    const int escapeIndex = cancelButtonIndex_ >= 0 ? cancelButtonIndex_ : (buttonTitles_.size() == 1 ? 0 : -1);
    // Cancel plus OK gives Escape 0 and Return 1. A lone OK gives 0 for both. A lone cancel gives
    // 0 for both. Three buttons without a cancel give -1 for both, so neither key is bound.
    const int defaultIndex = others == 1 ? firstOtherButtonIndex() : (others == 0 ? cancelButtonIndex_ : -1);
    for (int index : order) {
        auto* button = makeAlertButton(buttonTitles_.at(index), index == cancelButtonIndex_, buttonsHolder);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        // The lambda carries the title's index, not its place in the layout, so a reordered cancel
        // button still reports its own index; this object is the connection's context, so the
        // connection goes with it.
        connect(button, &QPushButton::clicked, this, [this, index] { buttonClicked(index); });
        buttons->addWidget(button);
        if (index == escapeIndex) {
            overlay->setCancelButton(button);
        }
        if (index == defaultIndex) {
            overlay->setDefaultButton(button);
        }
    }

    // The box is the overlay's child, so its sizeHint measures against the overlay's height.
    auto* box = new AlertBox(overlay, scroll, buttonsHolder);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#alertBox { background: rgb(247,247,247); border-radius: 10px; }"));
    box->setFixedWidth(kAlertWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The texts take the stretch, so the buttons keep their fixed height when the box is capped.
    column->addWidget(scroll, 1);
    column->addWidget(buttonsHolder);
    return box;
}

}  // namespace briarton::uikit
