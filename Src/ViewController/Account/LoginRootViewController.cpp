#include "ViewController/Account/LoginRootViewController.h"

#include <QLineEdit>
#include <QPushButton>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"

namespace briarton {

namespace {

constexpr const char* kLoginResponseUI = "REQUEST_USER_LOGIN_RESPONSE_UI";

uikit::Label* rowLabel(const QString& text, QWidget* parent, int y) {
    auto* label = new uikit::Label(text, parent);
    label->setGeometry(15, y, 70, 50);
    QFont font;
    font.setPixelSize(15);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(83, 83, 83);"));
    return label;
}

QLineEdit* field(const QString& name, QWidget* parent, int y) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(85, y, 132, 50);
    QFont font;
    font.setPixelSize(13);
    edit->setFont(font);
    edit->setFrame(false);
    edit->setClearButtonEnabled(true);
    edit->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); background: transparent;"));
    return edit;
}

void showAlert(const QString& message, const QString& button) {
    (new uikit::AlertView(QString(), message, nullptr, button))->show();
}

}  // namespace

void LoginRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    loginBG_ = new QWidget(this);
    loginBG_->setObjectName(QStringLiteral("loginBG"));
    loginBG_->setStyleSheet(QStringLiteral("#loginBG { border: 1px solid rgb(210, 208, 206); border-radius: 6px; }"));
    rowLabel(QStringLiteral("手机号码:"), loginBG_, 0);
    nameField_ = field(QStringLiteral("nameField"), loginBG_, 0);
    auto* separator = new QWidget(loginBG_);
    separator->setGeometry(5, 50, 237, 1);
    separator->setStyleSheet(QStringLiteral("background: rgb(210, 208, 206);"));
    rowLabel(QStringLiteral("密       码:"), loginBG_, 51);
    pwdField_ = field(QStringLiteral("pwdField"), loginBG_, 51);
    pwdField_->setEchoMode(QLineEdit::Password);

    loginButton_ = new QPushButton(QStringLiteral("登录"), this);
    loginButton_->setObjectName(QStringLiteral("loginButton"));
    loginButton_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(231, 85, 25); border: none; border-radius: 4px; }"
        "QPushButton:pressed { background: rgb(190, 70, 20); }"));
    connect(loginButton_, &QPushButton::clicked, this, &LoginRootViewController::onLoginButtonClicked);
    connect(pwdField_, &QLineEdit::returnPressed, this, &LoginRootViewController::onLoginButtonClicked);
    layoutForm();

    if (BusinessManager::hasSharedManager()) {
        if (const auto account = BusinessManager::sharedManager().systemAccountManager().lastLoginSystemAccount()) {
            nameField_->setText(QString::fromStdString(account->accountName().value_or("")));
            pwdField_->setText(QString::fromStdString(account->password().value_or("")));
        }
    }
    loginObservation_ = defaultNotificationCenter().addObserver(
        kLoginResponseUI, [this](const Notification& notification) { onLoginRespone(notification); });
}

void LoginRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    layoutForm();
}

void LoginRootViewController::layoutForm() {
    if (!loginBG_) {
        return;
    }
    const int w = width();
    const int h = height();
    loginBG_->setGeometry((w - 247) / 2, h / 4 + 75, 247, 102);
    loginButton_->setGeometry((w - 247) / 2, loginBG_->geometry().bottom() + 1 + 20, 247, 40);
}

void LoginRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
    }
}

QWidget* LoginRootViewController::overlayHost() {
    uikit::NavigationController* navigation = navigationController();
    return navigation ? static_cast<QWidget*>(navigation) : this;
}

void LoginRootViewController::onLoginButtonClicked() {
    if (nameField_->text().isEmpty()) {
        showAlert(QStringLiteral("用户名不合法，请重新输入!"), QStringLiteral("确定"));
        return;
    }
    if (pwdField_->text().isEmpty()) {
        showAlert(QStringLiteral("密码不合法，请重新输入!"), QStringLiteral("确认"));
        return;
    }
    nameField_->clearFocus();
    pwdField_->clearFocus();
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    uikit::ProgressOverlay::showOn(overlayHost());
    BusinessManager::sharedManager().systemAccountManager().requestLoginWithTel(nameField_->text().toStdString(),
                                                                                pwdField_->text().toStdString());
}

void LoginRootViewController::onLoginRespone(const Notification&) { uikit::ProgressOverlay::hideFrom(overlayHost()); }

}  // namespace briarton
