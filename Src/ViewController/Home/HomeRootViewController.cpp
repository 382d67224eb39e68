#include "ViewController/Home/HomeRootViewController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/TableRow.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/ConfiguredTabRows.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "ViewController/Home/HomePictures.h"
#include "ViewController/Home/LauncherGeometry.h"
#include "ViewController/Home/ModuleLinkSource.h"
#include "ViewController/Home/ModuleScreens.h"
#include "ViewController/Home/SESpringBoard.h"
#include "ViewController/Home/ScrollImageViewController.h"

namespace briarton {

namespace {

constexpr const char* kPageConfigUI = "REQUEST_PAGE_CONFIG_RESPONSE_UI";
constexpr const char* kExpandConfigUI = "REQUEST_EXPAND_CONFIG_RESPONSE_UI";
constexpr const char* kAdConfigUI = "REQUEST_AD_CONFIG_RESPONSE_UI";
constexpr const char* kStartAdRunningTime = "3";

bool succeeded(const Notification& notification) {
    return notification.userInfo && textForKey(*notification.userInfo, "ResultCode") == "0";
}

SystemConfigManager* configManager() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().systemConfigManager() : nullptr;
}

SystemAccountManager* accountManager() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().systemAccountManager() : nullptr;
}

std::string adRowKey() {
    SystemAccountManager* accounts = accountManager();
    return SystemConfigManager::adConfigKey(HomeRootViewController::kAdvertRegion,
                                            accounts ? accounts->curLoginCommunityID() : std::nullopt);
}

QLabel* rowLabel(QWidget* row, const char* name, int tag, QRect frame, int points, QColor colour,
                 Qt::Alignment alignment) {
    auto* label = new uikit::Label(row);
    label->setObjectName(name);
    uikit::setViewTag(label, tag);
    label->setGeometry(frame);
    label->setFont(uikit::systemFontOfSize(points));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    return label;
}

// A module row: picture, title, time and one line of content over a separator.
QWidget* makeModuleRow(QWidget* parent, const Dict& item, int width, std::function<void()> tapped) {
    auto* row = new uikit::TableRow(parent, std::move(tapped));
    row->setObjectName("moduleRow");
    row->setCursor(Qt::PointingHandCursor);
    auto* picture = new QLabel(row);
    picture->setObjectName("modulePicture");
    uikit::setViewTag(picture, 2000);
    picture->setGeometry(10, 15, 85, 64);
    picture->setScaledContents(true);
    picture->setStyleSheet("border-radius: 2px;");
    showPicture(picture, textForKey(item, "smallPicUrl"), "pic.png");
    const QColor heading(53, 50, 53);
    const QColor grey(153, 153, 153);
    QLabel* title = rowLabel(row, "moduleTitle", 2001, {113, 25, 150, 15}, 15, heading, Qt::AlignLeft);
    QLabel* time = rowLabel(row, "publishedTimes", 2002, {width - 160, 25, 150, 12}, 12, grey, Qt::AlignRight);
    QLabel* content = rowLabel(row, "content", 2003, {113, 50, width - 123, 12}, 12, grey, Qt::AlignLeft);
    const auto fill = [&item](QLabel* label, const char* key) {
        if (const auto text = textForKey(item, key)) {
            label->setText(QString::fromStdString(*text));
        }
    };
    fill(title, "moduleTitle");
    fill(time, "publishedTimes");
    fill(content, "content");
    // The time sits over the title's right end: the title gives it room.
    title->raise();
    time->raise();
    auto* line = new QWidget(row);
    line->setObjectName("separator");
    line->setGeometry(10, HomeRootViewController::kModuleRowHeight - 1, width - 20, 1);
    line->setStyleSheet("background: rgb(227, 227, 227);");
    return row;
}

}  // namespace

HomeRootViewController::HomeRootViewController(QWidget* parent)
    : BaseViewController(parent),
      door_(new DoorOpeningOverlay(
          [](DoorFeedback& feedback) {
              const auto& maker = moduleLinkSource().doorAttempt;
              return maker ? maker(feedback) : nullptr;
          },
          this)),
      performer_(this, door_) {
    setObjectName("HomeRootViewController");
}

HomeRootViewController::~HomeRootViewController() = default;

void HomeRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setFocusPolicy(Qt::StrongFocus);
    m_tableView = new QScrollArea(this);
    m_tableView->setObjectName("m_tableView");
    m_tableView->setFrameShape(QFrame::NoFrame);
    // Rows span the whole width, as on the phone; the wheel and the keys still scroll.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->viewport()->setAutoFillBackground(false);
    tableContent_ = new QWidget;
    tableContent_->setObjectName("tableContent");
    m_tableView->setWidget(tableContent_);
    m_tableView->setWidgetResizable(false);
    makeCarousel();

    showCustomNavigationRightButtonWithTitle(QString(), "icon_phone.png", "icon_phone.png");
    showStartAdvertisement();
    reloadData();
    reloadTable();
    NotificationCenter& center = defaultNotificationCenter();
    pageObservation_ = center.addObserver(kPageConfigUI, [this](const Notification& n) { onPageConfig(n); });
    expandObservation_ = center.addObserver(kExpandConfigUI, [this](const Notification& n) { onExpandConfig(n); });
    adObservation_ = center.addObserver(kAdConfigUI, [this](const Notification& n) { onAdConfig(n); });
}

void HomeRootViewController::viewWillAppear(bool animated) {
    // Set as the screen comes: a navigation controller torn down mid-slide still ends the slide.
    BaseViewController::viewWillAppear(animated);
    SystemAccountManager* accounts = accountManager();
    const auto account = accounts ? accounts->systemAccountWithUserID(accounts->curLoginAccountUserID()) : nullptr;
    showCustomNavigationMiddeTitleButton(
        QString::fromStdString(account ? account->communityName().value_or("") : std::string()));
}

void HomeRootViewController::showStartAdvertisement() {
    SystemConfigManager* configs = configManager();
    const auto row = configs ? configs->systemConfigWithKey(SystemConfigManager::kStartAdConfigKey) : nullptr;
    if (!row || !row->value()) {
        return;
    }
    auto* advertising = new AdvertisingViewController;
    advertising->setRunningTime(kStartAdRunningTime);
    advertising->setUrl(QString::fromStdString(*row->value()));
    advertisingView_ = advertising;
    advertising->showOverWindowOf(this);
}

void HomeRootViewController::reloadData() {
    SystemConfigManager* configs = configManager();
    if (!configs) {
        return;
    }
    const auto page = configs->systemConfigWithKey(SystemConfigManager::pageConfigKey(kSettingType));
    if (page) {
        functionInfo_ = ConfiguredTabRows::matchListOf(page);
    }
    configs->requestpageConfig(ConfiguredTabRows::settingLevelOf(page), kSettingType);
    const auto expand = configs->systemConfigWithKey(SystemConfigManager::expandConfigKey(kSettingType));
    if (expand) {
        moduleArray_ = ConfiguredTabRows::matchListOf(expand);
    }
    configs->requestExpandConfig(ConfiguredTabRows::settingLevelOf(expand), kSettingType);
    const auto ads = configs->systemConfigWithKey(adRowKey());
    if (ConfiguredTabRows::hasMatchList(ads) && scrollImageCtl_) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(ads));
    }
    configs->requestAdConfig(ConfiguredTabRows::settingLevelOf(ads), kAdvertRegion);
    if (scrollImageCtl_) {
        scrollImageCtl_->shouldPlay();
    }
}

void HomeRootViewController::refresh() {
    isRequestNewNews_ = true;
    reloadData();
}

void HomeRootViewController::endPull() { isRequestNewNews_ = false; }

void HomeRootViewController::onPageConfig(const Notification& notification) {
    endPull();
    if (!succeeded(notification) || textForKey(*notification.userInfo, "isNew") != "1") {
        return;
    }
    SystemConfigManager* configs = configManager();
    if (const auto page = configs ? configs->systemConfigWithKey(SystemConfigManager::pageConfigKey(kSettingType))
                                  : nullptr) {
        functionInfo_ = ConfiguredTabRows::matchListOf(page);
        reloadTable();
    }
}

void HomeRootViewController::onExpandConfig(const Notification& notification) {
    endPull();
    if (!succeeded(notification)) {
        return;
    }
    SystemConfigManager* configs = configManager();
    if (const auto expand = configs ? configs->systemConfigWithKey(SystemConfigManager::expandConfigKey(kSettingType))
                                    : nullptr) {
        moduleArray_ = ConfiguredTabRows::matchListOf(expand);
        reloadTable();
    }
}

void HomeRootViewController::onAdConfig(const Notification& notification) {
    endPull();
    SystemConfigManager* configs = configManager();
    const auto ads = configs ? configs->systemConfigWithKey(adRowKey()) : nullptr;
    if (!succeeded(notification) || !ads) {
        return;
    }
    makeCarousel();
    if (ConfiguredTabRows::hasMatchList(ads)) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(ads));
    }
    layOutTable();
}

void HomeRootViewController::makeCarousel() {
    delete scrollImageCtl_.data();
    auto* carousel = new ScrollImageViewController(tableContent_);
    carousel->setPerformer(&performer_);
    carousel->show();
    scrollImageCtl_ = carousel;
}

void HomeRootViewController::reloadTable() {
    if (!tableContent_) {
        return;
    }
    const uikit::Window* window = uikit::Window::windowOf(this);
    const int width = window ? window->width() : uikit::Window::defaultWidth;
    tableWidth_ = width;
    // The launcher row is made anew on every redraw; the door attempt does not live in it.
    delete launcherRow_;
    const LauncherGeometry geometry{static_cast<double>(width)};
    const int count = static_cast<int>(functionInfo_.size());
    launcherRow_ = new uikit::TableRow(tableContent_, [this] { didSelectRow(0); });
    launcherRow_->setObjectName("launcherRow");
    springBoard_ = SESpringBoard::initWithTitle(SESpringBoard::itemsFor(functionInfo_, width), width,
                                                geometry.height(count));
    springBoard_->setParent(launcherRow_);
    springBoard_->setPerformer(&performer_);
    connect(springBoard_, &SESpringBoard::tappedOutsideItems, this, [this] { didSelectRow(0); });
    launcherRow_->resize(springBoard_->size());
    launcherRow_->show();

    qDeleteAll(moduleRows_);
    moduleRows_.clear();
    for (int index = 0; index < static_cast<int>(moduleArray_.size()); ++index) {
        QWidget* row = makeModuleRow(tableContent_, moduleArray_[index], width, [this, index] { didSelectRow(index + 1); });
        row->show();
        moduleRows_.append(row);
    }
    layOutTable();
}

void HomeRootViewController::layOutTable() {
    if (!m_tableView) {
        return;
    }
    const uikit::Window* window = uikit::Window::windowOf(this);
    const QSize screen = window ? window->size() : QSize(uikit::Window::defaultWidth, uikit::Window::defaultHeight);
    m_tableView->setGeometry(rect());
    const int width = m_tableView->viewport()->width();
    int y = 0;
    if (scrollImageCtl_) {
        scrollImageCtl_->setGeometry(0, 0, width, screen.height() / 4);
        y += scrollImageCtl_->height();
    }
    if (launcherRow_) {
        launcherRow_->move(0, y);
        y += launcherRow_->height();
    }
    for (QWidget* row : moduleRows_) {
        row->setGeometry(0, y, width, kModuleRowHeight);
        y += kModuleRowHeight;
    }
    tableContent_->resize(width, y);
}

void HomeRootViewController::resizeEvent(QResizeEvent*) {
    // A window of another width draws the grid and rows for it; a change of height only moves them.
    const uikit::Window* window = uikit::Window::windowOf(this);
    if (tableContent_ && window && window->width() != tableWidth_) {
        m_tableView->setGeometry(rect());
        reloadTable();
        return;
    }
    layOutTable();
}

void HomeRootViewController::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        refresh();
        return;
    }
    BaseViewController::keyPressEvent(event);
}

void HomeRootViewController::didSelectRow(int row) {
    if (row == 0) {
        ModuleLinkPerformer::sendStatistic({"1003", std::nullopt});
        return;
    }
    if (row - 1 < static_cast<int>(moduleArray_.size())) {
        performer_.perform(DispatchVariant::HomeModuleRow, moduleArray_[row - 1], this);
    }
}

void HomeRootViewController::pushViewController(uikit::ViewController* controller) {
    uikit::NavigationController* navigation = navigationController();
    // A second tap while the first screen slides in finds this screen no longer on top.
    if (!navigation || navigation->topViewController() != this) {
        delete controller;
        return;
    }
    navigation->pushViewController(controller, true);
}

void HomeRootViewController::onNavigationRightButtonClicked(QObject*) {
    pushViewController(makeModuleShell(std::nullopt, "CallCenterViewController"));
}

void HomeRootViewController::onNavigationMiddleButtonTitleClicked(QObject*) {
    SystemAccountManager* accounts = accountManager();
    const auto account = accounts ? accounts->systemAccountWithUserID(accounts->curLoginAccountUserID()) : nullptr;
    if (account && account->userType() == "05") {
        performer_.showPrompt(*permissionJudge("05"), this);
        return;
    }
    pushViewController(makeModuleShell(std::string("切换小区"), "CommunitySwitchRootViewController"));
}

}  // namespace briarton
