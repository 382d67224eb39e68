/*
 * Shows the home tab, or the property-service tab that passes its own ConfiguredTab, as one table
 * with an ad carousel as its header. Row 0 of the table is the launcher grid and each later row is
 * one module row. reloadData fills the lists from the configuration cache and then asks for the
 * page, expand and ad configurations again. Each reply handler reads the cache again and redraws
 * the table, and the first reply also ends a pull to refresh. The launcher, the carousel and the
 * module rows share one ModuleLinkPerformer, and that performer shares one door overlay, so every
 * tap goes through the same dispatch.
 */
#include "ViewController/Home/HomeRootViewController.h"

#include <QLabel>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/ConfiguredTabRows.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "ViewController/Home/LauncherGeometry.h"
#include "ViewController/Home/SESpringBoard.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "ViewController/Routing/ModuleScreens.h"

namespace briarton {

namespace {

constexpr const char* kStartAdRunningTime = "3";

// Makes an empty label and gives it an object name and a view tag, so the caller can find it again
// by either.
QLabel* rowLabel(QWidget* row, const char* name, int tag, QRect frame, const LabelStyle& style) {
    uikit::Label* label = addLabel(row, frame, QString(), style);
    label->setObjectName(name);
    uikit::setViewTag(label, tag);
    return label;
}

// The configuration row of that key of the current account and community; none without managers.
SystemConfigManager::Record storedConfig(const std::string& key) {
    // There may be no BusinessManager at all, so this is checked before the manager is used.
    BusinessManager* managers = businessManager();
    return managers ? managers->systemConfigManager().systemConfigWithKey(key) : nullptr;
}

// A module row: picture, title, time and one line of content over a separator.
QWidget* makeModuleRow(const Dict& item, int width) {
    auto* row = new QWidget;
    row->setObjectName("moduleRow");
    row->setCursor(Qt::PointingHandCursor);
    auto* picture = new QLabel(row);
    picture->setObjectName("modulePicture");
    uikit::setViewTag(picture, 2000);
    picture->setGeometry(10, 15, 85, 64);
    picture->setScaledContents(true);
    picture->setStyleSheet("border-radius: 2px;");
    // The picture is taken from the item's "smallPicUrl", with "pic.png" passed as the second
    // image.
    showPicture(picture, textForKey(item, "smallPicUrl"), "pic.png");
    const LabelStyle grey{.fontSize = 12, .color = kSecondaryTextColor};
    QLabel* title = rowLabel(row, "moduleTitle", 2001, {113, 25, 150, 15}, {.color = kHeadingTextColor});
    QLabel* time = rowLabel(row, "publishedTimes", 2002, {width - 160, 25, 150, 12},
                            {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    QLabel* content = rowLabel(row, "content", 2003, {113, 50, width - 123, 12}, grey);
    // fill sets the text only when the item has the key, so a missing field leaves its label empty
    // instead of showing a placeholder.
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
    // The separator sits on the row's last pixel line: with a 94 high row it is at y = 93, inset
    // 10 on each side.
    addFill(row, {10, HomeRootViewController::kModuleRowHeight - 1, width - 20, 1}, kSeparatorColor)
        ->setObjectName("separator");
    return row;
}

}  // namespace

// Delegates to the tab constructor with kHomeTab, so the plain constructor always builds the home
// tab.
HomeRootViewController::HomeRootViewController(QWidget* parent) : HomeRootViewController(kHomeTab, parent) {
    setObjectName("HomeRootViewController");
}

HomeRootViewController::HomeRootViewController(const ConfiguredTab& tab, QWidget* parent)
    : BaseViewController(parent),
      tab_(tab),
      door_(new DoorOpeningOverlay(
          [](DoorFeedback& feedback) {
              // The door-attempt maker is read each time an attempt starts, not when the screen is
              // built; if none is set, the overlay gets a nullptr.
              const auto& maker = moduleLinkSource().doorAttempt;
              return maker ? maker(feedback) : nullptr;
          },
          this)),
      performer_(this, door_) {}

HomeRootViewController::~HomeRootViewController() = default;

void HomeRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setFocusPolicy(Qt::StrongFocus);
    m_tableView = new uikit::TableView(this);
    m_tableView->setObjectName("m_tableView");
    m_tableView->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setRefreshEnabled(true);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The carousel is made before reloadData, so scrollImageCtl_ is already there to show the
    // cached ads.
    makeCarousel();

    showCustomNavigationRightButtonWithTitle(QString(), "icon_phone.png", "icon_phone.png");
    // Only the home tab loads here and shows the start-up advertisement; other tabs load in
    // viewDidAppear.
    if (tab_.isHome) {
        showStartAdvertisement();
        reloadData();
    }
    m_tableView->reloadData();
    observe(ConfigAnnouncements::kPageConfig, &HomeRootViewController::onPageConfig);
    observe(ConfigAnnouncements::kExpandConfig, &HomeRootViewController::onExpandConfig);
    observe(ConfigAnnouncements::kAdConfig, &HomeRootViewController::onAdConfig);
}

void HomeRootViewController::viewWillAppear(bool animated) {
    // Set as the screen comes: a navigation controller torn down mid-slide still ends the slide.
    BaseViewController::viewWillAppear(animated);
    if (!tab_.isHome) {
        return;
    }
    const auto account = currentAccount();
    showCustomNavigationMiddeTitleButton(
        QString::fromStdString(account ? account->communityName().value_or("") : std::string()));
}

void HomeRootViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The property-service tab asks again on every return, also from a screen it opened.
    if (!tab_.isHome) {
        reloadData();
    }
}

std::string HomeRootViewController::adRowKey() const {
    BusinessManager* managers = businessManager();
    // Without managers, the key is built with no community ID.
    return SystemConfigManager::adConfigKey(
        tab_.advertRegion, managers ? managers->systemAccountManager().curLoginCommunityID() : std::nullopt);
}

void HomeRootViewController::showStartAdvertisement() {
    const auto row = storedConfig(SystemConfigManager::kStartAdConfigKey);
    // No cached row, or a row with no value, means no start-up advertisement.
    if (!row || !row->value()) {
        return;
    }
    auto* advertising = new AdvertisingViewController;
    advertising->setRunningTime(kStartAdRunningTime);
    advertising->setUrl(QString::fromStdString(*row->value()));
    // advertisingView_ is a QPointer, so it turns null once the advertisement is deleted.
    advertisingView_ = advertising;
    advertising->showOverWindowOf(this);
}

void HomeRootViewController::reloadData() {
    if (!businessManager()) {
        return;
    }
    // The cached lists are used only when a row exists; otherwise the lists from before stay until
    // a reply arrives.
    const auto page = storedConfig(SystemConfigManager::pageConfigKey(tab_.settingType));
    if (page) {
        functionInfo_ = ConfiguredTabRows::matchListOf(page);
    }
    ask(ConfigAnnouncements::kPageConfig, [this, &page](BusinessManager& managers) {
        // The level sent is taken from the cached row, or from no row when the cache has none.
        managers.systemConfigManager().requestpageConfig(ConfiguredTabRows::settingLevelOf(page), tab_.settingType);
    });
    const auto expand = storedConfig(SystemConfigManager::expandConfigKey(tab_.settingType));
    if (expand) {
        moduleArray_ = ConfiguredTabRows::matchListOf(expand);
    }
    ask(ConfigAnnouncements::kExpandConfig, [this, &expand](BusinessManager& managers) {
        managers.systemConfigManager().requestExpandConfig(ConfiguredTabRows::settingLevelOf(expand), tab_.settingType);
    });
    const auto ads = storedConfig(adRowKey());
    // Cached ads are shown only when the row has a match list and the carousel exists.
    if (ConfiguredTabRows::hasMatchList(ads) && scrollImageCtl_) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(ads));
    }
    ask(ConfigAnnouncements::kAdConfig, [this, &ads](BusinessManager& managers) {
        managers.systemConfigManager().requestAdConfig(ConfiguredTabRows::settingLevelOf(ads), tab_.advertRegion);
    });
    if (scrollImageCtl_) {
        scrollImageCtl_->shouldPlay();
    }
}

void HomeRootViewController::refresh() {
    // The flag tells endPull that a pull started this load, so that only a pull's header gets
    // ended.
    isRequestNewNews_ = true;
    reloadData();
}

void HomeRootViewController::endPull() {
    // Any of the three replies ends the pull, whichever comes first; the later ones find the flag
    // already cleared.
    if (isRequestNewNews_) {
        isRequestNewNews_ = false;
        m_tableView->endRefreshing();
    }
}

void HomeRootViewController::tableViewDidTriggerRefresh(uikit::TableView*) { refresh(); }

void HomeRootViewController::onPageConfig(const Notification& notification) {
    endPull();
    // A page reply changes the grid only when it succeeded and its "isNew" is "1"; the expand and
    // ad handlers have no such check.
    if (!replySucceeded(notification) || textForKey(replyOf(notification), "isNew") != "1") {
        return;
    }
    if (const auto page = storedConfig(SystemConfigManager::pageConfigKey(tab_.settingType))) {
        functionInfo_ = ConfiguredTabRows::matchListOf(page);
        m_tableView->reloadData();
    }
}

void HomeRootViewController::onExpandConfig(const Notification& notification) {
    endPull();
    if (!replySucceeded(notification)) {
        return;
    }
    if (const auto expand = storedConfig(SystemConfigManager::expandConfigKey(tab_.settingType))) {
        moduleArray_ = ConfiguredTabRows::matchListOf(expand);
        m_tableView->reloadData();
    }
}

void HomeRootViewController::onAdConfig(const Notification& notification) {
    endPull();
    const auto ads = storedConfig(adRowKey());
    if (!replySucceeded(notification) || !ads) {
        return;
    }
    // The carousel is rebuilt on every successful ad reply with a cached row, so an ad row without
    // a match list leaves the header empty.
    makeCarousel();
    if (ConfiguredTabRows::hasMatchList(ads)) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(ads));
    }
}

void HomeRootViewController::makeCarousel() {
    // The table deletes the carousel it replaces, and its timer with it.
    auto* carousel = new ScrollImageViewController;
    carousel->setPerformer(&performer_);
    const uikit::Window* window = uikit::Window::windowOf(this);
    // The carousel is a quarter of the window height; for example, an 800 high window gives 200.
    const int height = (window ? window->height() : uikit::Window::defaultHeight) / 4;
    carousel->setFixedHeight(height);
    scrollImageCtl_ = carousel;
    m_tableView->setTableHeaderView(carousel);
}

// The module rows' width: the table's, less its scroll bar when the page is taller than the table.
int HomeRootViewController::moduleRowWidth() const {
    // Until the table is as wide as the window, the full screen width is used.
    if (m_tableView->width() != screenWidth()) {
        return screenWidth();  // not laid out yet
    }
    int height = scrollImageCtl_ ? scrollImageCtl_->height() : 0;
    height += static_cast<int>(LauncherGeometry{static_cast<double>(screenWidth())}.height(
        static_cast<int>(functionInfo_.size())));
    height += static_cast<int>(moduleArray_.size()) * kModuleRowHeight;
    return rowWidthIn(m_tableView, height);
}

int HomeRootViewController::screenWidth() const {
    const uikit::Window* window = uikit::Window::windowOf(this);
    return window ? window->width() : uikit::Window::defaultWidth;
}

int HomeRootViewController::numberOfRowsInSection(uikit::TableView*, int) {
    // Row 0 is the launcher and rows 1 to n are the modules; for example, 3 modules give 4 rows,
    // and row 3 shows moduleArray_[2].
    return 1 + static_cast<int>(moduleArray_.size());
}

int HomeRootViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    if (indexPath.row > 0) {
        return kModuleRowHeight;
    }
    return static_cast<int>(LauncherGeometry{static_cast<double>(screenWidth())}.height(
        static_cast<int>(functionInfo_.size())));
}

QWidget* HomeRootViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int width = screenWidth();
    // tableWidth_ and rowWidth_ remember the widths this drawing used; resizeEvent compares
    // against them.
    tableWidth_ = width;
    if (indexPath.row > 0) {
        rowWidth_ = moduleRowWidth();
        return makeModuleRow(moduleArray_[indexPath.row - 1], rowWidth_);
    }
    // The launcher is made anew on every redraw; the door attempt does not live in it.
    const LauncherGeometry geometry{static_cast<double>(width)};
    SESpringBoard* grid = SESpringBoard::initWithTitle(SESpringBoard::itemsFor(functionInfo_, width), width,
                                                       geometry.height(static_cast<int>(functionInfo_.size())));
    grid->setPerformer(&performer_);
    // A tap on the grid outside any item sends the same statistic as selecting row 0.
    connect(grid, &SESpringBoard::tappedOutsideItems, this, [this] { ModuleLinkPerformer::sendStatistic({"1003", {}}); });
    springBoard_ = grid;
    return grid;
}

void HomeRootViewController::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row == 0) {
        ModuleLinkPerformer::sendStatistic({"1003", std::nullopt});
        return;
    }
    // Guards the row index against a module list that has shrunk since the table was drawn.
    if (indexPath.row - 1 < static_cast<int>(moduleArray_.size())) {
        performer_.perform(tab_.moduleRowVariant, moduleArray_[indexPath.row - 1], this);
    }
}

void HomeRootViewController::resizeEvent(QResizeEvent*) {
    if (!m_tableView) {
        return;
    }
    m_tableView->setGeometry(rect());
    // A window of another width draws the grid and rows for it.
    if (screenWidth() != tableWidth_ || (!moduleArray_.empty() && moduleRowWidth() != rowWidth_)) {
        m_tableView->reloadData();
    }
}

void HomeRootViewController::pushViewController(uikit::ViewController* controller) {
    uikit::NavigationController* navigation = navigationController();
    // A second tap while the first screen slides in finds this screen no longer on top.
    if (!navigation || navigation->topViewController() != this) {
        // The caller hands the controller over; when it is not pushed it is deleted here, so no
        // screen is left without an owner.
        delete controller;
        return;
    }
    navigation->pushViewController(controller, true);
}

void HomeRootViewController::onNavigationRightButtonClicked(QObject*) {
    pushViewController(makeCallCenterScreen());
}

void HomeRootViewController::onNavigationMiddleButtonTitleClicked(QObject*) {
    const auto account = currentAccount();
    // An account of user type "05" gets the prompt from permissionJudge("05") instead of the
    // community switch.
    if (account && account->userType() == "05") {
        performer_.showPrompt(*permissionJudge("05"), this);
        return;
    }
    pushViewController(makeCommunitySwitchScreen());
}

}  // namespace briarton
