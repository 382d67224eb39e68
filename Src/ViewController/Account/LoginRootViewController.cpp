/*
 * Runs the login screen: a header image with a ring, a box holding the phone number and password
 * fields, the login button, and three small buttons that open registration, the visitor's
 * community search and password reset. viewDidLoad builds the views, fills the fields from the
 * last account when its name is all digits, and observes the login and registration replies.
 * framesFor computes every frame from the screen size and a lift; layoutViews applies those frames
 * unlifted, and keyboardWillShow animates them. A login shows waiting_, which blocks further
 * logins until a reply that loginStillCounts accepts hides it. A successful registration fills the
 * fields and logs in after a short delay.
 */
#include "ViewController/Account/LoginRootViewController.h"

#include <algorithm>

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/ForgetPasswordViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Width of the input box, and also of the login button. The three small buttons span 241.5 of it:
// 75.5 each, starting at 0, 85.75 and 166.
constexpr int kLoginBoxWidth = 247;
// Used both as the fallback height and as the threshold below which the screen follows the
// on-screen keyboard.
constexpr int kShortScreenHeight = 568;
constexpr int kKeyboardLift = 40;
// Delay between filling the fields from a registration and the automatic login.
constexpr int kAutomaticLoginDelayMs = 100;

// Caption at the left of a row, 70 wide from x 15, so the fields start at x 85.
void addRowCaption(QWidget* parent, int y, const QString& text) {
    addLabel(parent, QRect(15, y, 70, 50), text, LabelStyle{.fontSize = 15, .color = kDarkTextColor});
}

// Frameless and transparent, so the box image behind the field shows through.
QLineEdit* field(const QString& name, QWidget* parent, const QRect& frame) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(frame);
    edit->setFont(uikit::systemFontOfSize(13));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setClearButtonEnabled(true);
    edit->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kInputTextColor)));
    return edit;
}

QPushButton* smallButton(const QString& name, const QString& title, int pixels, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFont(uikit::systemFontOfSize(pixels));
    // border-image stretches the SVG over the whole button, whatever frame layoutViews gives it.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-image: url(:/images/Login_i05.svg); }").arg(css(kHintIconColor)));
    return button;
}

}  // namespace

void LoginRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Before the window lays the screen out, its size can still be zero; these fallbacks keep the
    // first frames from collapsing.
    const int w = width() > 0 ? width() : 320;
    const int h = height() > 0 ? height() : kShortScreenHeight;
    setStyleSheet(QStringLiteral("LoginRootViewController { background: transparent; }"));

    iconView_ = addImage(this, QRect(), QStringLiteral("Login_top.png"));
    iconView_->setObjectName(QStringLiteral("iconView"));
    // The ring straddles the header's bottom edge, so it lies on the screen, over the header, and
    // moves with it.
    iconRing_ = addImage(this, QRect(), QStringLiteral("Login_top_bg.png"));
    // The 90-point picture at 10,10 sits centred in the 110-point ring.
    addImage(iconRing_, QRect(10, 10, 90, 90), QStringLiteral("Login_top_pic.png"));

    loginBG_ = addImage(this, QRect(), QStringLiteral("Login_k.png"));
    loginBG_->setObjectName(QStringLiteral("loginBG"));
    addRowCaption(loginBG_, 0, QStringLiteral("手机号码:"));
    nameField_ = field(QStringLiteral("nameField"), loginBG_, QRect(85, 0, 132, 50));
    // Asks the input method for a digits-only keyboard.
    nameField_->setInputMethodHints(Qt::ImhDigitsOnly);
    addImage(loginBG_, QRect(217, 14, 15, 22), QStringLiteral("Login_i01.png"));
    addImage(loginBG_, QRect(5, 50, 237, 1), QStringLiteral("line.png"));
    addRowCaption(loginBG_, 51, QStringLiteral("密       码:"));
    pwdField_ = field(QStringLiteral("pwdField"), loginBG_, QRect(85, 51, 130, 50));
    // Masked, which also keeps the password out of the clipboard.
    pwdField_->setEchoMode(QLineEdit::Password);
    addImage(loginBG_, QRect(217, 66, 20, 22), QStringLiteral("Login_i02.png"));

    loginButton_ = addFormButton(this, QStringLiteral("loginButton"), QStringLiteral("登录"), 17);
    registerButton_ = smallButton(QStringLiteral("registerButton"), QStringLiteral("注册"), 16, this);
    visitorButton_ = smallButton(QStringLiteral("visitorButton"), QStringLiteral("游客"), 16, this);
    forgetButton_ = smallButton(QStringLiteral("forgetPasswordButton"), QStringLiteral("忘记密码"), 15, this);
    layoutViews(w, h);

    connect(loginButton_, &QPushButton::clicked, this, &LoginRootViewController::onLoginButtonClicked);
    connect(registerButton_, &QPushButton::clicked, this, &LoginRootViewController::onRegisterButtonClicked);
    connect(visitorButton_, &QPushButton::clicked, this, &LoginRootViewController::onVisitorButtonClicked);
    connect(forgetButton_, &QPushButton::clicked, this, &LoginRootViewController::onForgetPasswordButtonClicked);
    connect(nameField_, &QLineEdit::returnPressed, this, &LoginRootViewController::resignFields);
    // Return in the password field logs in.
    connect(pwdField_, &QLineEdit::returnPressed, this, [this] {
        onLoginButtonClicked();
        resignFields();
    });

    if (BusinessManager* managers = businessManager()) {
        curloginAccount_ = managers->systemAccountManager().lastLoginSystemAccount();
    }
    // A visitor's account id is no phone number: the field stays empty after a visitor's entry.
    const std::string lastNumber = curloginAccount_ ? curloginAccount_->accountName().value_or("") : "";
    // all_of is also true for an empty name, so an account with no name leaves the number empty
    // but still fills in the kept password.
    if (curloginAccount_ && std::all_of(lastNumber.begin(), lastNumber.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        nameField_->setText(QString::fromStdString(lastNumber));
        pwdField_->setText(QString::fromStdString(curloginAccount_->password().value_or("")));
    }

    observe(AccountAnnouncements::kLogin, &LoginRootViewController::onLoginRespone);
    // The registration opened from here asks; this screen logs in with what it registered.
    observe(AccountAnnouncements::kRegisterInfo, &LoginRootViewController::onRegisterInfoWithtelRespone_UI,
            Take::Everyone);
    // Only screens shorter than 568 follow the keyboard: at 480 high, the header, ring and box
    // rise by 40 while the keyboard shows.
    if (h < kShortScreenHeight) {
        QInputMethod* input = QGuiApplication::inputMethod();
        connect(input, &QInputMethod::visibleChanged, this, [this, input] { keyboardWillShow(input->isVisible()); });
    }
}

void LoginRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Skipped before viewDidLoad has built the views, and while the screen is hidden or has zero
    // height, so frames are never computed from an empty size.
    if (loginBG_ && !isHidden() && height() > 0) {
        layoutViews(width(), height());
    }
}

// The frames of the screen's views for its size, the header and the input box raised by the lift.
LoginRootViewController::Frames LoginRootViewController::framesFor(int w, int h, int lift) {
    Frames frames;
    // The lift raises the header by moving its top above zero; the ring and the box are placed
    // relative to that top.
    const int headerTop = -lift;
    frames.header = QRect(0, headerTop, w, h / 4);
    // The 110-point ring is centred horizontally and straddles the header's bottom edge: at h 568
    // the header ends at 142, and the ring spans 87 to 197.
    frames.ring = QRect((w - 110) / 2, headerTop + h / 4 - 55, 110, 110);
    // The box starts 75 below the header's bottom, which is 20 below the ring: at h 568 it runs
    // from 217 to 319.
    frames.box = QRect((w - kLoginBoxWidth) / 2, headerTop + h / 4 + 75, kLoginBoxWidth, 102);
    // The lift leaves the buttons where they are.
    const int left = frames.box.x();
    // Computed from h alone, without headerTop: at h 568 the login button runs from 339 to 379.
    frames.login = QRect(left, h / 4 + 75 + 102 + 20, kLoginBoxWidth, 40);
    // The small buttons sit 40 below the login button, at y 419 for h 568.
    const int row = frames.login.y() + frames.login.height() + 40;
    // The half-point widths and offsets are rounded to whole pixels by toRect.
    frames.registerButton = QRectF(left, row, 75.5, 28).toRect();
    frames.visitor = QRectF(left + 85.75, row, 75.5, 28).toRect();
    frames.forget = QRectF(left + 166, row, 75.5, 28).toRect();
    return frames;
}

// The frames follow the screen's size, known only once the window has laid the screen out.
void LoginRootViewController::layoutViews(int w, int h) {
    // With a lift of 0, this matches the frames the keyboard animation returns to when the
    // keyboard hides.
    const Frames frames = framesFor(w, h, 0);
    iconView_->setGeometry(frames.header);
    iconRing_->setGeometry(frames.ring);
    loginBG_->setGeometry(frames.box);
    loginButton_->setGeometry(frames.login);
    registerButton_->setGeometry(frames.registerButton);
    visitorButton_->setGeometry(frames.visitor);
    forgetButton_->setGeometry(frames.forget);
}

void LoginRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (uikit::NavigationController* navigation = navigationController()) {
        // The bar stays hidden on this screen; pushWithNavigationBar shows it again for the
        // screens pushed from here.
        navigation->setNavigationBarHidden(true, false);
    }
}

void LoginRootViewController::mousePressEvent(QMouseEvent* event) {
    // A press anywhere on the screen ends the editing before the event is handled as usual.
    resignFields();
    BaseViewController::mousePressEvent(event);
}

void LoginRootViewController::resignFields() {
    nameField_->clearFocus();
    pwdField_->clearFocus();
}

void LoginRootViewController::onLoginButtonClicked() {
    // A login on its way is the answer to every way of asking for one: a second tap, Return, and
    // the login that follows a registration.
    if (waiting_.isShown()) {
        return;
    }
    // An empty number is reported through showMessage and an empty password through a form alert;
    // neither sends a request.
    if (nameField_->text().isEmpty()) {
        showMessage(QStringLiteral("用户名不合法，请重新输入!"));
        return;
    }
    if (pwdField_->text().isEmpty()) {
        showFormAlert(FormAlert{QStringLiteral("密码不合法，请重新输入!"), QStringLiteral("确认"), {}});
        return;
    }
    resignFields();
    // The overlay shows only when ask reports that the request went out; otherwise waiting_ stays
    // hidden, and a later tap can try again.
    if (ask(AccountAnnouncements::kLogin, [&](BusinessManager& m) {
            m.systemAccountManager().requestLoginWithTel(nameField_->text().toStdString(), pwdField_->text().toStdString());
        })) {
        waiting_.show(this);
    }
}

void LoginRootViewController::onRegisterButtonClicked() { pushWithNavigationBar(new RegiterViewController); }

void LoginRootViewController::onVisitorButtonClicked() {
    auto* search = new SelectCommunityAreaViewController;
    search->setTitle(QStringLiteral("请选择小区"));
    search->setIsTourist(true);
    pushWithNavigationBar(search);
}

void LoginRootViewController::onForgetPasswordButtonClicked() {
    pushWithNavigationBar(new ForgetPasswordViewController);
}

void LoginRootViewController::pushWithNavigationBar(uikit::ViewController* screen) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        // Without a navigation controller nothing would own the new screen, so it is deleted here.
        delete screen;
        return;
    }
    navigation->setNavigationBarHidden(false, false);
    navigation->pushViewController(screen, true);
}

void LoginRootViewController::onLoginRespone(const Notification& notification) {
    // The reply of a login from before a sign-out does not answer the one this screen waits for.
    if (BusinessManager* managers = businessManager();
        managers && !managers->systemAccountManager().loginStillCounts(notification.userInfo)) {
        return;
    }
    // Any reply that still counts hides the overlay, whether the login succeeded or not.
    waiting_.hide();
}

void LoginRootViewController::onRegisterInfoWithtelRespone_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Only a reply whose registerResult marks success fills the fields and starts the login.
    if (!replySucceeded(reply, "registerResult")) {
        return;
    }
    nameField_->setText(screenText(textForKey(reply, "registerMobile")));
    pwdField_->setText(screenText(textForKey(reply, "userPassword")));
    // With the screen as the context, a screen gone before the delay drops the login.
    QTimer::singleShot(kAutomaticLoginDelayMs, this, &LoginRootViewController::onLoginButtonClicked);
}

void LoginRootViewController::keyboardWillShow(bool shows) {
    // The lift is 40 while the keyboard shows and 0 once it hides; only the header, ring and box
    // move, because framesFor leaves the buttons in place.
    const Frames frames = framesFor(width(), height(), shows ? kKeyboardLift : 0);
    auto* animation = new uikit::ViewAnimation(300, this);
    animation->move(iconView_, frames.header.topLeft());
    animation->move(iconRing_, frames.ring.topLeft());
    animation->move(loginBG_, frames.box.topLeft());
    // Each animation deletes itself when it finishes; a new keyboard change starts another
    // animation without stopping this one.
    animation->start([animation] { animation->deleteLater(); });
}

}  // namespace briarton
