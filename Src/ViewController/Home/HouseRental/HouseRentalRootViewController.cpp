/*
 * Builds the rental home screen: an ad carousel across the top quarter of the window and two wide
 * buttons, one pushing the listings browser and one pushing the user's own listings once the
 * user-type check passes. The carousel is first filled from the cached ad record for the current
 * community, then an ad-config request goes out; a successful reply that brings a record rebuilds
 * the carousel and fills it again. layOut places everything by the current width and runs on load,
 * after each carousel rebuild and on every resize. Links tapped in the carousel run through
 * performer_, which can open the house-binding form over this screen.
 */
#include "ViewController/Home/HouseRental/HouseRentalRootViewController.h"

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/ConfiguredTabRows.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"

namespace briarton {

namespace {

// Where the house-binding form stands when the gate opens it: over this screen.
constexpr int kGateJumpIndex = 2;

// With no business manager there is no record to find, so null is returned; otherwise the key
// joins the advert region with the logged-in community ID, so each community has its own ads.
SystemConfigManager::Record adRow() {
    BusinessManager* managers = businessManager();
    if (!managers) {
        return nullptr;
    }
    return managers->systemConfigManager().systemConfigWithKey(SystemConfigManager::adConfigKey(
        HouseRentalRootViewController::kAdvertRegion, managers->systemAccountManager().curLoginCommunityID()));
}

// The same background is set for the normal and highlighted states, so the button does not change
// look while pressed. The icon and title children are named so placeBigButton can find them later.
uikit::ImageButton* bigButton(QWidget* parent, const char* name, const char* background, const QString& title,
                              const QColor& colour) {
    auto* button = new uikit::ImageButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setBackgroundImage(uikit::imageNamed(QString::fromLatin1(background)));
    button->setBackgroundImage(uikit::imageNamed(QString::fromLatin1(background)), uikit::ControlStateHighlighted);
    button->setCursor(Qt::PointingHandCursor);
    auto* icon = addImage(button, QRectF(), QStringLiteral("icon_zufang.png"));
    icon->setObjectName(QStringLiteral("icon"));
    auto* label = addLabel(button, QRect(), title, {.color = colour});
    label->setObjectName(QStringLiteral("title"));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colour)));
    letMouseThrough(button);
    return button;
}

// The button keeps 20-point margins on both sides and is 45 high. Icon (28.5), gap (5) and title
// (60) make a 93.5-wide block that is centred: for w = 320 the button is 280 wide, iconX = (280 −
// 93.5) / 2 = 93.25, and the title starts at int(93.25 + 28.5 + 5) = 126.
void placeBigButton(QWidget* button, int y, int w) {
    button->setGeometry(20, y, w - 40, 45);
    const double iconX = (w - 40 - 93.5) / 2;
    if (auto* icon = button->findChild<QWidget*>(QStringLiteral("icon"))) {
        icon->setGeometry(QRectF(iconX, 10.5, 28.5, 24).toRect());
    }
    if (auto* title = button->findChild<QWidget*>(QStringLiteral("title"))) {
        title->setGeometry(static_cast<int>(iconX + 28.5 + 5), 0, 60, 45);
    }
}

}  // namespace

// performer_ is given this screen and kGateJumpIndex, so a gated link places the binding form over
// this screen.
HouseRentalRootViewController::HouseRentalRootViewController(QWidget* parent)
    : BaseViewController(parent), performer_(this, nullptr, kGateJumpIndex) {
    setObjectName(QStringLiteral("HouseRentalRootViewController"));
}

HouseRentalRootViewController::~HouseRentalRootViewController() = default;

void HouseRentalRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("房屋租赁"));
    showCustomNavigationBackButton();
    auto* zuFang = bigButton(this, "zuFangButton", "icon_zufang01.png", QStringLiteral("我要租房"), kRentButtonColor);
    auto* faBu = bigButton(this, "faBuButton", "icon_zufang02.png", QStringLiteral("我要发布"), kPublishButtonColor);
    connect(zuFang, &QAbstractButton::clicked, this, [this] { zuFangAction(); });
    connect(faBu, &QAbstractButton::clicked, this, [this] { faBuAction(); });
    // Both pointers are set before makeCarousel, whose layOut call then places the buttons too.
    zuFangButton_ = zuFang;
    faBuButton_ = faBu;

    // The cached record fills the carousel at once, so ads show before any reply arrives.
    makeCarousel();
    const SystemConfigManager::Record row = adRow();
    if (ConfiguredTabRows::hasMatchList(row)) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(row));
    }
    // The observer is registered before the request is sent, so the reply cannot arrive unheard.
    observe(ConfigAnnouncements::kAdConfig, &HouseRentalRootViewController::onrequestAdConfigResponse_UI);
    ask(ConfigAnnouncements::kAdConfig, [&row](BusinessManager& managers) {
        managers.systemConfigManager().requestAdConfig(ConfiguredTabRows::settingLevelOf(row), std::string(kAdvertRegion));
    });
    scrollImageCtl_->shouldPlay();
    layOut();
}

// Any earlier carousel is deleted first (the guarded pointer is null on the first call), so a
// rebuild never leaves two on screen; layOut then gives the new one its frame.
void HouseRentalRootViewController::makeCarousel() {
    delete scrollImageCtl_.data();
    auto* carousel = new ScrollImageViewController(this);
    carousel->setObjectName(QStringLiteral("scrollImageCtl"));
    carousel->setPerformer(&performer_);
    carousel->loadViewIfNeeded();
    carousel->show();
    scrollImageCtl_ = carousel;
    layOut();
}

// The carousel is a quarter of the window's height, or of the default height while no window holds
// this screen. Only zuFangButton_ is checked because both buttons are set together.
void HouseRentalRootViewController::layOut() {
    const int w = width();
    if (scrollImageCtl_) {
        const uikit::Window* window = uikit::Window::windowOf(this);
        scrollImageCtl_->setGeometry(0, 0, w, (window ? window->height() : uikit::Window::defaultHeight) / 4);
    }
    if (zuFangButton_) {
        placeBigButton(zuFangButton_, 187, w);
        placeBigButton(faBuButton_, 257, w);
    }
}

void HouseRentalRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    layOut();
}

// A failed reply or a missing record leaves the current carousel as it is. Otherwise a fresh
// carousel is built even when the record has no match list, so it then stays empty rather than
// showing the old ads.
void HouseRentalRootViewController::onrequestAdConfigResponse_UI(const Notification& notification) {
    if (!replySucceeded(notification)) {
        return;
    }
    const SystemConfigManager::Record row = adRow();
    if (!row) {
        return;
    }
    makeCarousel();
    if (ConfiguredTabRows::hasMatchList(row)) {
        scrollImageCtl_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(row));
    }
}

void HouseRentalRootViewController::zuFangAction() {
    auto* list = new HouseRentalListViewController;
    list->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(list, true);
}

// permissionJudge yields a prompt when the user type may not publish; the prompt is shown through
// performer_ and nothing is pushed.
void HouseRentalRootViewController::faBuAction() {
    if (const auto prompt = permissionJudge(ModuleLinkPerformer::currentContext().userType)) {
        performer_.showPrompt(*prompt, this);
        return;
    }
    auto* mine = new MyHouseListViewController;
    mine->setTitle(QStringLiteral("我的发布"));
    mine->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(mine, true);
}

// Controllers handed over here are pushed with the bottom bar hidden; without a navigation
// controller the controller is deleted so it is not left without an owner.
void HouseRentalRootViewController::pushViewController(uikit::ViewController* controller) {
    controller->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(controller, true);
    } else {
        delete controller;
    }
}

}  // namespace briarton
