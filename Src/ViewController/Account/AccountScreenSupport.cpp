#include "ViewController/Account/AccountScreenSupport.h"

#include <QColor>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/CommonView/CMTButtonValue.h"

namespace briarton {

namespace {

QWidget* progressHost(const uikit::ViewController* screen) {
    if (uikit::NavigationController* navigation = screen->navigationController()) {
        return navigation;
    }
    return const_cast<uikit::ViewController*>(screen);
}

}  // namespace

SystemAccountManager* accountManager() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().systemAccountManager() : nullptr;
}

SystemConfigManager* configManager() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().systemConfigManager() : nullptr;
}

Dict replyOf(const Notification& notification) {
    return notification.userInfo && notification.userInfo->is_object() ? *notification.userInfo : Dict::object();
}

bool operationDone(const Dict& reply, const char* resultKey) {
    return textForKey(reply, "ResultCode") == "0" && textForKey(reply, resultKey) == "0";
}

QString resultDescription(const Dict& reply) {
    return QString::fromStdString(textForKey(reply, "ResultDesc").value_or(""));
}

void showMessage(const QString& text) {
    (new uikit::AlertView(QString(), text, nullptr, QStringLiteral("确定")))->show();
}

void showProgress(uikit::ViewController* screen) { uikit::ProgressOverlay::showOn(progressHost(screen)); }

void hideProgress(uikit::ViewController* screen) { uikit::ProgressOverlay::hideFrom(progressHost(screen)); }

bool isShowingProgress(const uikit::ViewController* screen) {
    return uikit::ProgressOverlay::of(progressHost(screen)) != nullptr;
}

uikit::TableView* addPlainTableView(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                    uikit::TableViewDelegate* delegate) {
    auto* table = new uikit::TableView(screen);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    table->setGeometry(screen->rect());
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->show();
    return table;
}

bool logInAgainWithSessionAccount() {
    SystemAccountManager* accounts = accountManager();
    if (!accounts) {
        return false;
    }
    auto account = accounts->systemAccountWithUserID(accounts->curLoginAccountUserID());
    if (!account) {
        account = accounts->lastLoginSystemAccount();
    }
    if (!account) {
        return false;
    }
    accounts->requestLoginWithTel(account->accountName(), account->password());
    return true;
}

CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor) {
    auto* button = new CMTButtonValue(parent);
    button->setGeometry(frame);
    button->setBackgroundImage(uikit::imageNamed(image));
    button->setText(title);
    button->setFont(uikit::systemFontOfSize(fontSize));
    button->setTitleColor(titleColor);
    button->setCursor(Qt::PointingHandCursor);
    button->show();
    return button;
}

CMTButtonValue* addMainButton(QWidget* parent, const QRect& frame, const QString& title) {
    auto* button = addImageButton(parent, frame, title, QStringLiteral("Login_button.png"), 17, Qt::white);
    button->setBackgroundImage(uikit::imageNamed(QStringLiteral("Login_button_down.png")),
                               uikit::ControlStateHighlighted);
    return button;
}

}  // namespace briarton
