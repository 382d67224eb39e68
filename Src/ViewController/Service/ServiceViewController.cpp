/*
 * Shows the service modules, read from the cached service configuration, as a header of program
 * sections. Each section is a title with an icon and a grid of item buttons, four to a row.
 * viewDidLoad observes the service configuration announcement and requests the configuration with
 * the cached row's setting level. A successful reply sets answered_ and builds the header, and
 * from then on every resize rebuilds it. initHeaderView parses the cached text again on each call,
 * and a tapped item pushes a YellowViewController holding that item.
 */
#include "ViewController/Service/ServiceViewController.h"

#include <QScrollArea>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/Log.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/TapArea.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Service/ServiceConfigText.h"
#include "ViewController/Service/YellowViewController.h"

namespace briarton {

namespace {
// Height of one row of item buttons.
constexpr int kServiceButtonHeight = 30;
}  // namespace

void ServiceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, Qt::white);

    // The observer is added before the request, so the reply cannot arrive unobserved.
    configObservation_ = defaultNotificationCenter().addObserver(
        ConfigAnnouncements::kServiceConfig.ui(), [this](const Notification& n) { onRequestServiceConfigResponse_UI(n); });
    if (BusinessManager::hasSharedManager()) {
        SystemConfigManager& configs = BusinessManager::sharedManager().systemConfigManager();
        const auto row = configs.systemConfigWithKey(SystemConfigManager::kServiceConfigKey);
        const auto level = row ? row->settingLevel() : std::nullopt;
        // Without a cached row or setting level, the request uses level "03".
        configs.requestServiceConfig(level.value_or("03"));
    }
}

void ServiceViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        // Before the first successful reply there is nothing to lay out, so a resize only moves
        // the table.
        if (answered_) {
            initHeaderView();
        }
    }
}

void ServiceViewController::onRequestServiceConfigResponse_UI(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    // A missing userInfo, or any result code other than "0", leaves the screen as it is.
    if (textForKey(reply, "ResultCode") != "0") {
        return;
    }
    answered_ = true;
    initHeaderView();
}

void ServiceViewController::initHeaderView(int width) {
    // Cleared first, so without a business manager or cached text the header is empty, with height
    // 0.
    listData_ = Dict::array();
    if (BusinessManager::hasSharedManager()) {
        const auto row =
            BusinessManager::sharedManager().systemConfigManager().systemConfigWithKey(SystemConfigManager::kServiceConfigKey);
        if (row && row->value()) {
            BRIARTON_LOG_VERBOSE("ServiceViewController initHeaderView {}", *row->value());
            listData_ = parseServiceConfigText(*row->value());
        }
    }
    // A negative width means the width is taken from the table with no content height; the second
    // pass passes an explicit width.
    const int w = width >= 0 ? width : rowWidthIn(tableView_, 0);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tableHeader"));
    int height = 0;
    for (std::size_t p = 0; p < listData_.size(); ++p) {
        const Dict& program = listData_[p];
        // Each section starts 10 pixels below the previous section's band.
        const int top = height + 10;
        auto* icon = addImage(header, QRectF(10, top, 20, 20), QStringLiteral("pic_qie01.png"));
        icon->setObjectName(QStringLiteral("programIcon"));
        showPicture(icon, textForKey(program, "smallPicUrl"), "pic_qie01.png");
        addLabel(header, QRect(35, top, w - 45, 20), screenText(program, "programeName"), {.fontSize = 18})
            ->setObjectName(QStringLiteral("programeName"));
        addFill(header, QRect(10, top + 30, w - 20, 1), kGapBandColor);
        int x = 0;
        int y = top + 40;
        const Dict& items = program["objectArray"];
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Wraps once x reaches seven eighths of the width. With w = 400 that is 350, so
            // buttons at 0, 100, 200 and 300 fill a row and the fifth starts the next one.
            if (x >= w - w / 8) {
                x = 0;
                y += kServiceButtonHeight;
            }
            // Copied, so the tap lambda keeps its own item instead of a reference into listData_,
            // which the next rebuild replaces.
            const Dict item = items[i];
            auto* button = new TapArea(header, [this, item] { yellowButton(item); });
            button->setObjectName(QStringLiteral("yellowButton"));
            button->setGeometry(x, y, w / 4, kServiceButtonHeight);
            button->setCursor(Qt::PointingHandCursor);
            addLabel(button, QRect(10, 0, w / 4 - 10, kServiceButtonHeight), screenText(item, "moduleTitle"), {.shrinkToFit = true})
                ->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->show();
            x += w / 4;
        }
        // A program without items puts its band right under the separator; otherwise the band sits
        // 10 pixels below the last button row. For example, one full row at y = top+40 gives a
        // band at top+80.
        const int bandTop = items.empty() ? top + 40 : y + kServiceButtonHeight + 10;
        addFill(header, QRect(0, bandTop, w, 15), kFormBandColor);
        height = bandTop + 15;
    }
    header->resize(w, height);
    // Built as wide as the screen and, when that is taller than the screen, again beside the scroll bar.
    if (width < 0 && rowWidthIn(tableView_, height) != w) {
        delete header;
        initHeaderView(rowWidthIn(tableView_, height));
        return;
    }
    // The old header is taken back from the scroll area and deleted before the new header is set.
    delete tableView_->takeWidget();
    tableView_->setWidget(header);
    header->show();
}

void ServiceViewController::yellowButton(const Dict& item) {
    uikit::NavigationController* navigation = navigationController();
    // Without a navigation controller the tap does nothing.
    if (!navigation) {
        return;
    }
    auto* yellow = new YellowViewController;
    yellow->setHidesBottomBarWhenPushed(true);
    yellow->setDataDic(item);
    yellow->setTitle(screenText(item, "moduleTitle"));
    navigation->pushViewController(yellow, true);
}

}  // namespace briarton
