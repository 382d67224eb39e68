/*
 * Builds the side drawer's menu as a dark table of four fixed rows and turns a choice into
 * notifications to the drawer. The controller is its own table's data source and delegate, and
 * kMenuRows drives the row count, each cell's icon and title, and which index
 * didSelectRowAtIndexPath acts on. showContent posts the chosen navigation controller first, then
 * a toggle that closes the drawer.
 */
#include "ViewController/CommonView/LeftMenuViewController.h"

#include <QLabel>

#include <spdlog/spdlog.h>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/HexColor.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/SideNavigationController.h"

namespace briarton {

namespace {

// One menu row: a UTF-8 title and the file name of its icon image.
struct MenuRow {
    const char* title;
    const char* icon;
};

// The order matters: didSelectRowAtIndexPath acts on index 0 and 3 only, so inserting a row here
// changes which row opens what.
constexpr MenuRow kMenuRows[] = {
    {"全部", "all_icon.png"},
    {"待处理", "Pending_icon.png"},
    {"已完结", "end_icon.png"},
    {"设置", "setting_icon.png"},
};

}  // namespace

LeftMenuViewController::LeftMenuViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("LeftMenuViewController"));
}

void LeftMenuViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Paints the controller's own background in the table's dark colour, so no other colour shows
    // around the table.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, uikit::colorWithHexColor("0x17181e"));
    setPalette(dark);

    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setBackgroundColor(uikit::colorWithHexColor("0x17181e"));
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setSelectionColor(uikit::colorWithHexColor("0xfe0000"));
    tableView_->setRowHeight(kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // The table starts at the top and is kStatusBarHeight shorter than the view; a view 600 high
    // gives a table 580 high.
    tableView_->setGeometry(0, kStatusBarHeight - kStatusBarHeight, kWidth, height() - kStatusBarHeight);
    tableView_->reloadData();
    tableView_->show();
}

// Keeps the table in step with the view's size; before viewDidLoad there is no table to place.
void LeftMenuViewController::resizeEvent(QResizeEvent*) {
    if (tableView_) {
        tableView_->setGeometry(0, kStatusBarHeight - kStatusBarHeight, kWidth, height() - kStatusBarHeight);
    }
}

int LeftMenuViewController::numberOfRowsInSection(uikit::TableView*, int) { return int(std::size(kMenuRows)); }

int LeftMenuViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) { return kRowHeight; }

// indexPath.row indexes kMenuRows unchecked, so it must be below the count from
// numberOfRowsInSection. Each call builds a new cell at fixed coordinates: a 32-point icon above a
// 60-point title, and a 1-point line image along the bottom (y 79 for a row height of 80), as wide
// as the sidebar.
QWidget* LeftMenuViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const MenuRow& row = kMenuRows[indexPath.row];
    auto* cell = new QWidget;
    auto* icon = new QLabel(cell);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setGeometry(34, 15, 32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(uikit::imageNamed(QString::fromLatin1(row.icon)));
    auto* title = new uikit::Label(QString::fromUtf8(row.title), cell);
    title->setObjectName(QStringLiteral("title"));
    title->setGeometry(31, 50, 60, 17);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::systemFontOfSize(17));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto* line = new QLabel(cell);
    line->setObjectName(QStringLiteral("line"));
    line->setGeometry(0, kRowHeight - 1, SideNavigationController::kSidebarWidth, 1);
    line->setScaledContents(true);
    line->setPixmap(uikit::imageNamed(QStringLiteral("line1.png")));
    return cell;
}

void LeftMenuViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    switch (indexPath.row) {
    case 0:
        showContent(orderListNavCtl_);
        break;
    case 3:
        // The settings navigation controller is built on the first choice and kept; a missing
        // factory or a null screen leaves it unbuilt and posts nothing, so the drawer stays open.
        if (!settingRootNavCtl_) {
            uikit::ViewController* settings = settingsFactory_ ? settingsFactory_() : nullptr;
            if (!settings) {
                spdlog::warn("side menu: no settings screen to show");
                return;
            }
            settingRootNavCtl_ = new CMTNavigationController(settings);
            settingRootNavCtl_->setNavTag(kSettingsNavTag);
        }
        showContent(settingRootNavCtl_);
        break;
    default:
        break;
    }
}

// A null controller still posts the show request, with an empty info object that lacks the view
// controller key; the toggle follows either way.
void LeftMenuViewController::showContent(CMTNavigationController* controller) {
    NotificationCenter& center = defaultNotificationCenter();
    Dict info = Dict::object();
    if (controller) {
        info[SideNavigationController::kViewControllerKey] = SideNavigationController::handleOf(controller);
    }
    center.post(SideNavigationController::kShowContentViewController, makeUserInfo(std::move(info)));
    center.post(SideNavigationController::kToggleSideNavMenuBar);
}

void LeftMenuViewController::btnBackClicked() {
    defaultNotificationCenter().post(SideNavigationController::kToggleSideNavMenuBar);
}

}  // namespace briarton
