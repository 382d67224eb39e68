/*
 * Base behaviour for the app's screens: a bold white title label in the navigation bar, custom bar
 * buttons whose taps go to the screen's handlers, and tab-bar hide and show notices posted as
 * screens appear, disappear or present modally. While a screen is visible it listens for push-jump
 * notices and pushes the screen each describes; listening starts in viewWillAppear and stops in
 * viewWillDisappear. Submissions record which reply each waits for, show an overlay and disable
 * the tapped control until settleSubmission sees the matching answer.
 */
#include "ViewController/Base/BaseViewController.h"

#include <algorithm>
#include <utility>

#include <QColor>
#include <QFontMetricsF>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationBar.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/SegmentedControl.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/TabBarNotifications.h"
#include "ViewController/Routing/PushJump.h"
#include "ViewController/Routing/PushJumpSource.h"
#include "ViewController/TabBar/CMTabBarController.h"

namespace briarton {

using uikit::ImageButton;
using uikit::imageNamed;

namespace {

// The number is used as a pixel size.
QFont systemFont(int pointSize) {
    QFont font;
    font.setPixelSize(pointSize);
    return font;
}

// Bar views are made without a parent: the navigation bar takes them when it shows the item.
ImageButton* makeBarButton(const QSize& size, const QString& objectName) {
    auto* button = new ImageButton;
    button->setObjectName(objectName);
    button->setFixedSize(size);
    return button;
}

// The title of a bar button, in the bar's font and moved towards the window's edge as the phone's
// bar buttons have it. A title wider than its button widens it: the bar places the button by its
// outer edge, so the title is never cut there.
void setBarTitle(ImageButton* button, const QString& title) {
    button->setText(title);
    button->setFont(systemFont(17));
    button->setTitleEdgeInsets(QMargins(0, 0, -13, 0));
    // E.g. a title 60 wide on a button 40 wide makes the button 60 wide; a narrower title leaves
    // its size alone.
    const int width = button->fontMetrics().horizontalAdvance(title);
    if (width > button->width()) {
        button->setFixedWidth(width);
    }
}

}  // namespace

BaseViewController::BaseViewController(QWidget* parent) : uikit::ViewController(parent) {}

BaseViewController::~BaseViewController() = default;

// Finds the screen that sits directly in the navigation controller, this one or a container around
// it, and reports leaving when that screen is no longer on the stack; without a navigation
// controller, or with no ancestor in it, the result is false.
bool BaseViewController::isLeaving() const {
    uikit::NavigationController* navigation = navigationController();
    const uikit::ViewController* screen = this;
    while (navigation && screen && screen->parentViewController() != navigation) {
        screen = screen->parentViewController();
    }
    return screen && navigation && !navigation->viewControllers().contains(const_cast<uikit::ViewController*>(screen));
}

bool BaseViewController::submit(const std::optional<std::string>& about, QWidget* control,
                                const ReplyDesk::Answers& answers, const std::function<void(BusinessManager&)>& call) {
    // A screen taken off its navigation's stack, sliding away, changes nothing more: a second tap on
    // a button whose answer closed the screen would send its request again.
    if (isLeaving()) {
        return false;
    }
    // A submission waits while another runs with the same topic, or when either has none: with "a"
    // running, "b" goes ahead, while "a" again or one without a topic is refused.
    const bool waits = std::any_of(submissions_.begin(), submissions_.end(), [&about](const Submission& running) {
        return !about || !running.about || *running.about == *about;
    });
    // Nothing is recorded when the request could not be asked.
    if (waits || !replies_.ask(answers, call)) {
        return false;
    }
    // The request's id and every answer name it accepts are kept so settleSubmission can match the
    // reply.
    submissions_.push_back({about, replies_.lastAsked(), {answers.names.begin(), answers.names.end()}, control});
    // The overlay first: it takes the control's focus and gives it back after the reply.
    submissionWaiting_.show(this);
    if (control) {
        // A disabled control hands its focus on to the next field, which then selects its text for
        // the next key to replace: the focus goes nowhere instead, as after a tap elsewhere.
        if (control->hasFocus()) {
            control->clearFocus();
        }
        control->setEnabled(false);
    }
    return true;
}

void BaseViewController::settleSubmission(const Notification& notification) {
    // A reply ends a submission only if both its request id and its name match; any other reply
    // leaves every submission running.
    const auto ended = std::find_if(submissions_.begin(), submissions_.end(), [&notification](const Submission& running) {
        return notification.request == running.request &&
               std::find(running.answers.begin(), running.answers.end(), notification.name) != running.answers.end();
    });
    if (ended == submissions_.end()) {
        return;
    }
    // Copied out because erase invalidates the element.
    const QPointer<QWidget> control = ended->control;
    submissions_.erase(ended);
    if (control) {
        control->setEnabled(true);
    }
    // The overlay stays while any other submission still waits.
    if (submissions_.empty()) {
        submissionWaiting_.hide();
    }
}

uikit::Label* BaseViewController::makeTitleLabel(int pointSize) {
    auto* label = new uikit::Label;
    label->setObjectName(QStringLiteral("m_lbTitle"));
    // 120 wide at the least; the bar widens it to its text as far as its buttons leave room.
    label->setMinimumSize(120, 40);
    label->resize(120, 40);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

void BaseViewController::viewDidLoad() {
    uikit::ViewController::viewDidLoad();
    // A title set before viewDidLoad keeps its 18-pixel label; otherwise the label is made here at
    // 20, and a later setTitle only changes its text.
    if (!m_lbTitle) {
        m_lbTitle = makeTitleLabel(20);
    }
    navigationItem()->setTitleView(m_lbTitle);
    // Autofill with a white Window role gives the screen a white background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void BaseViewController::setTitle(const QString& title) {
    // The platform's own title stays unset: the label alone shows the text.
    if (!m_lbTitle) {
        m_lbTitle = makeTitleLabel(18);
    }
    // Setting the label again also puts it back after a segmented control or title button took the
    // title view.
    navigationItem()->setTitleView(m_lbTitle);
    m_lbTitle->setText(title);
}

void BaseViewController::hideTabBarController(bool hide) {
    // Only posts a notice; whatever listens for it shows or hides the tab bar.
    defaultNotificationCenter().post(hide ? kHideTabBarWhenPushViewController : kShowTabBarWhenPopViewController);
}

void BaseViewController::viewWillAppear(bool animated) {
    uikit::ViewController::viewWillAppear(animated);
    // Removed first so that appearing again does not register a second listener for the same
    // notice.
    replies_.stopListening(APNS_NOTICE_JUMP_WEBVIEW);
    replies_.listen(APNS_NOTICE_JUMP_WEBVIEW,
                    [this](const Notification& notification) { onJumpToPushPageResponse_UI(notification); });
    // Only a screen placed directly in a navigation controller decides about the tab bar.
    if (qobject_cast<uikit::NavigationController*>(parentViewController())) {
        hideTabBarController(hidesBottomBarWhenPushed());
    }
}

void BaseViewController::viewWillDisappear(bool animated) {
    uikit::ViewController::viewWillDisappear(animated);
    replies_.stopListening(APNS_NOTICE_JUMP_WEBVIEW);
    auto* navigation = qobject_cast<uikit::NavigationController*>(parentViewController());
    if (!navigation || !hidesBottomBarWhenPushed()) {
        return;
    }
    // When a screen that hid the tab bar goes away, the bar returns only if the screen now visible
    // does not hide it: popping back to a list shows it, while pushing another hiding screen keeps
    // it hidden.
    uikit::ViewController* visible = navigation->visibleViewController();
    if (visible && !visible->hidesBottomBarWhenPushed()) {
        hideTabBarController(false);
    }
}

void BaseViewController::presentModalViewController(uikit::ViewController* controller, bool animated) {
    // The bar is hidden before presenting; dismissing posts nothing to show it again.
    hideTabBarController(true);
    presentViewController(controller, animated);
}

void BaseViewController::dismissModalViewControllerAnimated(bool animated) { dismissViewController(animated); }

void BaseViewController::onNavigationLeftButtonClicked(QObject*) {
    // Pops animated; a screen outside a navigation controller ignores the tap.
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void BaseViewController::showCustomNavigationBackButton() {
    showCustomNavigationGreedBackButton(QStringLiteral("icon_back.png"), QStringLiteral("icon_back_down.png"));
}

void BaseViewController::hideCustomNavigationBackButton() { navigationItem()->setLeftView(nullptr); }

void BaseViewController::showCustomNavigationGreedBackButton(const QString& image, const QString& preImage) {
    auto* button = makeBarButton(QSize(51, 41), QStringLiteral("backButton"));
    button->setBackgroundImage(imageNamed(image));
    button->setBackgroundImage(imageNamed(preImage), uikit::ControlStateHighlighted);
    button->setContentHorizontalAlignment(Qt::AlignRight);
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationLeftButtonClicked(button); });
    navigationItem()->setLeftView(button);
}

void BaseViewController::showCustomNavigationLeftButtonWithTitle(const QString& title, const QString& image,
                                                                 const QString& hightlightImage) {
    const QPixmap background = imageNamed(image);
    // Width 51 and the background image's height, so a taller image makes a taller button; the
    // title here does not widen the button as setBarTitle does.
    auto* button = makeBarButton(QSize(51, int(background.deviceIndependentSize().height())),
                                 QStringLiteral("leftButton"));
    button->setBackgroundImage(background);
    if (!hightlightImage.isEmpty()) {
        button->setBackgroundImage(imageNamed(hightlightImage), uikit::ControlStateHighlighted);
    }
    if (!title.isEmpty()) {
        button->setText(title);
        button->setFont(systemFont(14));
    }
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationLeftButtonClicked(button); });
    navigationItem()->setLeftView(button);
}

void BaseViewController::showCustomNavigationRightButtonWithTitle(const QString& title, const QString& image,
                                                                  const QString& hightlightImage) {
    const QPixmap background = image.isEmpty() ? QPixmap() : imageNamed(image);
    // Without an image, or with one that fails to load, the button is 40×40; otherwise it takes
    // the image's device-independent size, e.g. 88×88 pixels at ratio 2 give 44×44.
    const QSize size = background.isNull() ? QSize(40, 40) : background.deviceIndependentSize().toSize();
    auto* button = makeBarButton(size, QStringLiteral("rightButton"));
    if (!background.isNull()) {
        button->setBackgroundImage(background);
    }
    if (!hightlightImage.isEmpty()) {
        button->setBackgroundImage(imageNamed(hightlightImage), uikit::ControlStateHighlighted);
    }
    if (!title.isEmpty()) {
        setBarTitle(button, title);
    }
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationRightButtonClicked(button); });
    navigationItem()->setRightView(button);
}

void BaseViewController::showCustomNavigationRightButtonWithColorTitle(const QString& title, const QString& image,
                                                                       const QString& hightlightImage,
                                                                       const QColor& titleColor) {
    // Fixed at 44×44 whatever the image's size.
    auto* button = makeBarButton(QSize(44, 44), QStringLiteral("rightButton"));
    button->setBackgroundImage(imageNamed(image));
    if (!hightlightImage.isEmpty()) {
        button->setBackgroundImage(imageNamed(hightlightImage), uikit::ControlStateHighlighted);
    }
    if (!title.isEmpty()) {
        setBarTitle(button, title);
        button->setTitleColor(titleColor);
    }
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationRightButtonClicked(button); });
    navigationItem()->setRightView(button);
}

void BaseViewController::showCustomNavigationRightButtonWithDownTitle(const QString& title, const QString& image,
                                                                      const QString&) {
    auto* button = makeBarButton(QSize(51, 41), QStringLiteral("rightButton"));
    auto* icon = new uikit::Label(button);
    // The icon sits at (31, 5), 18×17, and the title below it runs from x 20 to the button's edge,
    // 31 wide on the 51-wide button.
    icon->setGeometry(31, 5, 18, 17);
    icon->setScaledContents(true);
    icon->setPixmap(imageNamed(image));
    if (!title.isEmpty()) {
        auto* label = new uikit::Label(title, button);
        label->setGeometry(20, 26, button->width() - 20, 15);
        label->setFont(systemFont(12));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationRightButtonClicked(button); });
    navigationItem()->setRightView(button);
}

void BaseViewController::showCustomNavigationCloseButton() {
    auto* button = makeBarButton(QSize(22, 22), QStringLiteral("closeButton"));
    button->setBackgroundImage(imageNamed(QStringLiteral("icon_close.png")));
    // The same image in both states, so pressing does not change the look.
    button->setBackgroundImage(imageNamed(QStringLiteral("icon_close.png")), uikit::ControlStateHighlighted);
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationRightCloseButtonClicked(button); });
    navigationItem()->setRightView(button);
}

// Both this and hideNavigationRightButtonWithColorTitle clear the right view, so either removes
// whichever right button is showing.
void BaseViewController::hideCustomNavigationCloseButton() { navigationItem()->setRightView(nullptr); }

void BaseViewController::hideNavigationRightButtonWithColorTitle() { navigationItem()->setRightView(nullptr); }

void BaseViewController::showCustomNavigationMiddeButton(const QStringList& items, int selectIndex) {
    auto* control = new uikit::SegmentedControl(items, 75);
    control->setObjectName(QStringLiteral("middleSegmentedControl"));
    control->setTintColor(Qt::white);
    control->setSelectedSegmentIndex(selectIndex);
    connect(control, &uikit::SegmentedControl::valueChanged, this,
            [this, control] { onNavigationMiddleButtonClicked(control); });
    // Takes the title view from the label; setTitle puts the label back.
    navigationItem()->setTitleView(control);
}

void BaseViewController::showCustomNavigationMiddeTitleButton(const QString& title) {
    const uikit::Window* window = uikit::Window::windowOf(this);
    // Outside a window the default width is used; in a window 375 wide the button is 275 wide.
    const int width = window ? window->width() : uikit::Window::defaultWidth;
    auto* button = makeBarButton(QSize(width - 100, 41), QStringLiteral("middleTitleButton"));
    button->setText(title);
    button->setFont(systemFont(18));
    const QPixmap arrow = imageNamed(QStringLiteral("icon_up_1.png"));
    button->setImage(arrow);
    const int imageWidth = int(arrow.deviceIndependentSize().width());
    // The arrow follows the title: the title moves left by the arrow's width, the arrow right by
    // the title's width and a gap of 2.
    const int titleWidth = qRound(float(QFontMetricsF(button->font()).horizontalAdvance(title)));
    // E.g. an arrow 10 wide and a title 40 wide: the title moves left by 10 and the arrow right by
    // 42.
    button->setTitleEdgeInsets(QMargins(-imageWidth, 0, imageWidth, 0));
    button->setImageEdgeInsets(QMargins(titleWidth + 2, 0, -titleWidth - 2, 0));
    connect(button, &QAbstractButton::clicked, this, [this, button] { onNavigationMiddleButtonTitleClicked(button); });
    navigationItem()->setTitleView(button);
}

void BaseViewController::setNavigationBarBackgroudImage(const QString&, const QString& ios7name) {
    if (uikit::NavigationController* navigation = navigationController()) {
        // The image named by ios7name becomes the bar's background; outside a navigation
        // controller nothing changes.
        navigation->navigationBar()->setBackgroundImage(imageNamed(ios7name));
    }
}

void BaseViewController::onJumpToPushPageResponse_UI(const Notification& notification) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;  // nowhere to show a screen: make none
    }
    // An unset jumpsAllowed allows every jump; a set one can refuse them.
    if (const auto& allowed = pushJumpSource().jumpsAllowed; allowed && !allowed()) {
        return;
    }
    // No screen from makePushJumpScreen means nothing is pushed; a pushed one hides the tab bar.
    if (uikit::ViewController* screen = makePushJumpScreen(notification.userInfo)) {
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
    }
}

CMTabBarController* BaseViewController::tabBarController() const {
    // Null when nothing is stored or the stored object is not a CMTabBarController.
    return qobject_cast<CMTabBarController*>(tabBarController_.data());
}

void BaseViewController::setTabBarController(CMTabBarController* controller) { tabBarController_ = controller; }

}  // namespace briarton
