#include "ViewController/Tenement/TenementRootViewController.h"

#include <QScrollArea>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/Log.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/TapArea.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/ServiceViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"

namespace briarton {

namespace {

constexpr const char* kSettingType = "02";
constexpr const char* kAdRegion = "03";
constexpr int kModuleRowHeight = 50;
constexpr int kAuthenticateTag = 101;
constexpr int kRegisterTag = 102;

SystemConfigManager* configs() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().systemConfigManager() : nullptr;
}

// The items of a cached configuration reply text: data → matchList.
Dict itemsOfCachedReply(const SystemConfigManager& manager, const std::string& key) {
    const auto row = manager.systemConfigWithKey(key);
    if (!row || !row->value()) {
        return Dict::array();
    }
    const Dict reply = Dict::parse(*row->value(), nullptr, false);
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) {
        return Dict::array();
    }
    const Dict& data = reply["data"];
    const auto list = data.find("matchList");
    return list != data.end() && list->is_array() ? *list : Dict::array();
}

std::string levelOf(const SystemConfigManager& manager, const std::string& key) {
    const auto row = manager.systemConfigWithKey(key);
    return row && row->settingLevel() ? *row->settingLevel() : std::string("03");
}

QString currentUserType() {
    if (!BusinessManager::hasSharedManager()) {
        return {};
    }
    const SystemAccountManager& accounts = BusinessManager::sharedManager().systemAccountManager();
    const auto account = accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
    return account ? screenText(account->userType()) : QString();
}

}  // namespace

void TenementRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationRightButtonWithTitle(QString(), QStringLiteral("icon_phone.png"), QString());
    tableView_ = addTableView(this, kGapBandColor);

    NotificationCenter& center = defaultNotificationCenter();
    pageObservation_ = center.addObserver(ConfigAnnouncements::kPageConfig.ui(), [this](const Notification& n) { onPageConfig(n); });
    expandObservation_ =
        center.addObserver(ConfigAnnouncements::kExpandConfig.ui(), [this](const Notification& n) { onExpandConfig(n); });
    adObservation_ = center.addObserver(ConfigAnnouncements::kAdConfig.ui(), [](const Notification&) {});
    redraw();
}

void TenementRootViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    reloadData();
}

void TenementRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        redraw();
    }
}

void TenementRootViewController::readCachedRows() {
    if (SystemConfigManager* manager = configs()) {
        functionInfo_ = itemsOfCachedReply(*manager, SystemConfigManager::pageConfigKey(kSettingType));
        moduleArray_ = itemsOfCachedReply(*manager, SystemConfigManager::expandConfigKey(kSettingType));
    }
}

void TenementRootViewController::reloadData() {
    readCachedRows();
    if (SystemConfigManager* manager = configs()) {
        manager->requestpageConfig(levelOf(*manager, SystemConfigManager::pageConfigKey(kSettingType)), kSettingType);
        manager->requestExpandConfig(levelOf(*manager, SystemConfigManager::expandConfigKey(kSettingType)), kSettingType);
        manager->requestAdConfig("03", kAdRegion);
    }
    // The rows read reach the screen at its next drawing, at the latest when a reply redraws it.
}

void TenementRootViewController::onPageConfig(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    if (textForKey(reply, "ResultCode") == "0" && textForKey(reply, "isNew") == "1") {
        readCachedRows();
    }
    redraw();
}

void TenementRootViewController::onExpandConfig(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    if (textForKey(reply, "ResultCode") == "0") {
        readCachedRows();
    }
    redraw();
}

void TenementRootViewController::redraw(int width) {
    if (!tableView_) {
        return;
    }
    const int w = width >= 0 ? width : rowWidthIn(tableView_, 0);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tableContent"));
    // The launcher: four items a row, each a square of s = (W - 20) / 4 with its title.
    const int s = (w - 20) / 4;
    const int rowsOfItems = std::max<int>(1, static_cast<int>((functionInfo_.size() + 3) / 4));
    QWidget* launcher = addFill(content, QRect(0, 0, w, rowsOfItems * s + 20), Qt::white);
    launcher->setObjectName(QStringLiteral("launcher"));
    for (std::size_t i = 0; i < functionInfo_.size(); ++i) {
        const Dict item = functionInfo_[i];
        auto* cell = new TapArea(launcher, [this, item] { didSelectItem(item, PropertyModulePlace::Launcher); });
        cell->setObjectName(QStringLiteral("launcherItem"));
        cell->setGeometry(10 + static_cast<int>(i % 4) * s, 10 + static_cast<int>(i / 4) * s, s, s);
        cell->setCursor(Qt::PointingHandCursor);
        addImage(cell, QRectF((s - 40) / 2.0, s * 0.15, 40, 40), QStringLiteral("pic_qie01.png"))
            ->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* title = addLabel(cell, QRect(0, static_cast<int>(s * 0.15) + 46, s, 16), screenText(item, "moduleTitle"),
                               {.fontSize = 13, .alignment = Qt::AlignCenter, .shrinkToFit = true});
        title->setObjectName(QStringLiteral("moduleTitle"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->show();
    }
    int y = launcher->height() + 10;
    for (std::size_t i = 0; i < moduleArray_.size(); ++i) {
        const Dict item = moduleArray_[i];
        auto* row = new TapArea(content, [this, item] { didSelectItem(item, PropertyModulePlace::ModuleRow); });
        row->setObjectName(QStringLiteral("moduleRow"));
        row->setGeometry(0, y, w, kModuleRowHeight);
        row->setAutoFillBackground(true);
        row->setPalette(QPalette(Qt::white));
        row->setCursor(Qt::PointingHandCursor);
        addLabel(row, QRect(15, 0, w - 50, kModuleRowHeight), screenText(item, "moduleTitle"))
            ->setAttribute(Qt::WA_TransparentForMouseEvents);
        addImage(row, QRectF(w - 18, (kModuleRowHeight - 15) / 2.0, 8, 15), QStringLiteral("arrow_icon.png"))
            ->setAttribute(Qt::WA_TransparentForMouseEvents);
        addFill(row, QRect(0, kModuleRowHeight - 1, w, 1), kSeparatorColor);
        row->show();
        y += kModuleRowHeight;
    }
    content->resize(w, y);
    // Built as wide as the screen and, when that is taller than the screen, again beside the scroll bar.
    if (width < 0 && rowWidthIn(tableView_, y) != w) {
        delete content;
        redraw(rowWidthIn(tableView_, y));
        return;
    }
    delete tableView_->takeWidget();
    tableView_->setWidget(content);
    content->show();
}

void TenementRootViewController::push(uikit::ViewController* screen, const QString& title) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        delete screen;
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    if (!title.isNull()) {
        screen->setTitle(title);
    }
    navigation->pushViewController(screen, true);
}

void TenementRootViewController::didSelectItem(const Dict& item, PropertyModulePlace place) {
    if (SystemConfigManager* manager = configs()) {
        if (place == PropertyModulePlace::Launcher) {
            manager->uploadStatisticsInfo("1002", textForKey(item, "moduleId"));
        } else {
            manager->uploadStatisticsInfo("1003", std::nullopt);
        }
    }
    const QString title = screenText(item, "moduleTitle");
    const bool launcher = place == PropertyModulePlace::Launcher;
    switch (propertyModuleAction(item, currentUserType(), place)) {
    case PropertyModuleAction::WebPage: {
        auto* page = new WebViewController;
        page->setWebURL(screenText(item, "link"));
        push(page, title);
        break;
    }
    case PropertyModuleAction::AskToAuthenticate: {
        auto* alert = new uikit::AlertView(QString(), QStringLiteral("此功能需要用户认证，现在认证吗？"), this,
                                           QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setProperty("viewTag", kAuthenticateTag);
        alert->show();
        break;
    }
    case PropertyModuleAction::AskToRegister: {
        auto* alert = new uikit::AlertView(QString(), QStringLiteral("此功能需要注册，现在注册吗？"), this,
                                           QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setProperty("viewTag", kRegisterTag);
        alert->show();
        break;
    }
    case PropertyModuleAction::NotOpenYet:
        (new uikit::AlertView(QString(), QStringLiteral("此功能未开放，敬请期待！"), nullptr, QStringLiteral("确定")))
            ->show();
        break;
    case PropertyModuleAction::ComplaintList:
        if (launcher) {
            push(new ComplainListViewController, title);
        } else {
            push(ComplainListViewController::sharedViewController(), QString());
        }
        break;
    case PropertyModuleAction::ReportList:
        if (launcher) {
            push(new ReportListViewController, title);
        } else {
            push(ReportListViewController::sharedViewController(), QString());
        }
        break;
    case PropertyModuleAction::BillQuery:
        push(new BillRootViewController, title);
        break;
    case PropertyModuleAction::ServiceModules:
        push(new ServiceViewController, title);
        break;
    case PropertyModuleAction::DoorOpening:
        spdlog::info("一键开门");
        break;
    case PropertyModuleAction::Nothing:
        break;
    }
}

void TenementRootViewController::alertViewClickedButtonAtIndex(uikit::AlertView*, int) {
    // The house binding and the registration screens open here once they exist.
}

void TenementRootViewController::onNavigationRightButtonClicked(QObject*) {
    push(new CallCenterViewController, QString());
}

}  // namespace briarton
