/*
 * Shows the businesses of one sort in a paged table. viewDidLoad builds the table and a PagedList
 * given two request functions and the two announcements whose replies feed it, then starts a
 * refresh. The data-source methods read the rows from list(). Each row's height is the measured
 * address text plus a fixed 124 for the other parts, and cell building repeats the same sums so
 * that cell and height agree. The call button dials the business and reports the dial to the
 * server.
 */
#include "ViewController/Service/YellowViewController.h"

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Service/YellowPageList.h"

namespace briarton {

// Read again at each request, so the item given through setDataDic decides which sort is asked
// for.
std::string YellowViewController::sortId() const { return screenText(dataDic_, "sortId").toStdString(); }

void YellowViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addPagedTable(this, this, this);

    // The first-page request always asks for page 1. The next-page request asks for whatever page
    // PagedList passes in.
    paging_ = std::make_unique<PagedList>(
        replies(), tableView_, YellowPageList(),
        PagedList::Requests{[this](BusinessManager& managers) {
                                managers.systemConfigManager().requestYellowPageList(sortId(), YellowPageList::refreshPage());
                            },
                            [this](BusinessManager& managers, const std::string& page) {
                                managers.systemConfigManager().requestYellowPageMore(sortId(), page);
                            }},
        ConfigAnnouncements::kYellowPageList, ConfigAnnouncements::kYellowPageMore);
    paging_->refresh();
    tableView_->reloadData();
}

void YellowViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the table.
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void YellowViewController::tableViewDidTriggerRefresh(uikit::TableView*) { paging_->pullToRefresh(); }

void YellowViewController::tableViewDidTriggerLoadMore(uikit::TableView*) { paging_->reachEnd(); }

void YellowViewController::telButton(int row) {
    const Dict& rows = list().objectArray();
    // The index comes from a cell built earlier, and the rows may have been replaced since, so it
    // is checked again here.
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const Dict& business = rows[static_cast<std::size_t>(row)];
    callPhoneNumber(this, screenText(business, "contactPhone"));
    // The count of calls is the server's; nothing here waits for its answer.
    ask([&business](BusinessManager& managers) {
        managers.systemConfigManager().requestPhoneDialOut(screenText(business, "yellowPageId").toStdString());
    });
}

int YellowViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(list().objectArray().size());
}

namespace {
// Every row is at least 139 high.
constexpr int kLeastRowHeight = 139;
// Both the measurement and the label use this text, so the measured height fits what the label
// shows.
QString addressText(const Dict& business) { return QStringLiteral("地址 : %1").arg(screenText(business, "addr")); }
}  // namespace

int YellowViewController::addressHeight(std::size_t row) const {
    // The width comes from rowWidthIn given the rows' least total height, count × 139; 10 rows
    // give it 1390. The address wraps at w - 100, leaving the right side to the 90-wide call
    // button.
    const int w = rowWidthIn(tableView_, static_cast<int>(list().objectArray().size()) * kLeastRowHeight);
    return heightOfText(addressText(list().objectArray()[row]), 15, w - 100);
}

int YellowViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The 124 covers everything but the address: 74 above it, then 10, the 15-high phone, 10, and
    // the 15-high gap band. An address 18 high gives a row 142 high.
    return addressHeight(static_cast<std::size_t>(indexPath.row)) + 124;
}

QWidget* YellowViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The same width as addressHeight, so the cell lays out exactly the height it was measured at.
    const int w = rowWidthIn(tableView_, static_cast<int>(list().objectArray().size()) * kLeastRowHeight);
    const auto i = static_cast<std::size_t>(indexPath.row);
    const Dict& business = list().objectArray()[i];
    const int address = addressHeight(i);
    const int rowHeight = address + 124;
    auto* cell = new QWidget;
    cell->resize(w, rowHeight);
    addLabel(cell, QRect(10, 10, w - 20, 18), screenText(business, "commerceName"),
             {.fontSize = 18, .color = kHeadingTextColor})
        ->setObjectName(QStringLiteral("commerceName"));
    addFill(cell, QRect(10, 38, w - 20, 1), kFormBandColor);
    addLabel(cell, QRect(10, 49, w - 90, 15), QStringLiteral("描述 : %1").arg(screenText(business, "descript")),
             {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("descript"));
    addLabel(cell, QRect(10, 74, w - 100, address), addressText(business),
             {.alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("addr"));
    addLabel(cell, QRect(10, 74 + address + 10, w - 100, 15),
             QStringLiteral("电话 : %1").arg(screenText(business, "contactPhone")), {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("contactPhone"));
    addFill(cell, QRect(0, 74 + address + 35, w, 15), kGapBandColor);

    auto* call = new uikit::ImageButton(cell);
    call->setObjectName(QStringLiteral("telButton"));
    // The button runs from the description's top at 49 down to the gap band. A row 142 high gives
    // a button 78 high.
    const int buttonHeight = rowHeight - 49 - 15;
    call->setGeometry(w - 90, 49, 90, buttonHeight);
    call->setCursor(Qt::PointingHandCursor);
    call->setToolTip(QStringLiteral("拨打电话"));
    // Centres the 56-high block of the 35-high icon, an 8 gap and the 13-high count. A button 78
    // high gives a top of 11; a button under 56 high starts at 0.
    const int iconTop = std::max(0, (buttonHeight - 56) / 2);
    // The icon and the count let clicks through to the button beneath.
    addImage(call, QRectF(30, iconTop, 35, 35), QStringLiteral("icon_tell.png"))->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* count = addLabel(call, QRect(0, iconTop + 43, 80, 13),
                           QStringLiteral(" 已拨打%1次").arg(screenText(business, "dialCount")),
                           {.fontSize = 13, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                            .shrinkToFit = true});
    count->setObjectName(QStringLiteral("dialCount"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The row index is captured at build time; telButton checks it against the rows present at
    // click time.
    connect(call, &QAbstractButton::clicked, this, [this, i] { telButton(static_cast<int>(i)); });
    return cell;
}

}  // namespace briarton
