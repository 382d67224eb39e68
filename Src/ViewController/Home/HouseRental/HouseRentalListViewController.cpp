/*
 * Shows the public rental listings as a paged list under a bar of three filter buttons: area,
 * price and layout. Area opens a pushed picker screen; price and layout open drop-down lists over
 * the listing. Any choice stores the filter, retitles and re-lays the bar, and reloads the first
 * page. Each page request carries the three filter keys. A first page that loads records the
 * filters it was asked with, and a failed one puts those filters back so the bar matches the rows
 * still shown. Each row offers a call button, and tapping a row pushes the listing's detail.
 */
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"

namespace briarton {


namespace {

constexpr int kTriangleWidth = 11;
constexpr int kTriangleGap = 4;

// The title is centred in what the button leaves free on its right.
void setTitleRoom(QPushButton* button, int right) {
    // The right padding narrows the area the title is centred in by that many pixels.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding-right: %2px; }")
            .arg(css(kHeadingTextColor))
            .arg(right));
}

QPushButton* filterButton(QWidget* bar, const QString& title, const char* name) {
    auto* button = new QPushButton(title, bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(uikit::systemFontOfSize(15));
    setTitleRoom(button, 0);
    // The triangle is found by its object name in placeTriangle and passes mouse events on to the
    // button. It stays unplaced until layOut runs.
    auto* triangle = new QLabel(button);
    triangle->setObjectName(QStringLiteral("triangle"));
    triangle->setPixmap(uikit::imageNamed(QStringLiteral("button_sanjiao02-.png")));
    triangle->setScaledContents(true);
    triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

// At x, or just after the title when a longer one (a chosen area) reaches further. A title too long
// for the triangle to follow it in the middle moves left by the triangle's room.
void placeTriangle(QPushButton* button, int x) {
    auto* triangle = button->findChild<QLabel*>(QStringLiteral("triangle"));
    if (!triangle) {
        return;
    }
    const int width = button->width();
    const int title = button->fontMetrics().horizontalAdvance(button->text());
    // Example with a 120-wide button: a 30-px title gives 75+15=90 <= 120, so room 0 and
    // afterTitle 79; a 100-px title gives 110+15=125 > 120, so room 15 and afterTitle
    // (105+100)/2+4=106.
    const bool crowded = (width + title) / 2 + kTriangleGap + kTriangleWidth > width;
    const int room = crowded ? kTriangleGap + kTriangleWidth : 0;
    setTitleRoom(button, room);
    const int afterTitle = (width - room + title) / 2 + kTriangleGap;
    // The triangle is clamped so it never runs past the button's right edge: for x=85 and
    // afterTitle=106 on a 120-wide button it lands at min(106, 109)=106.
    triangle->setGeometry(std::min(std::max(x, afterTitle), width - kTriangleWidth), 14, kTriangleWidth, 9);
}

}  // namespace

HouseRentalListViewController::HouseRentalListViewController(QWidget* parent) : RentalPagedListViewController(parent) {
    setObjectName(QStringLiteral("HouseRentalListViewController"));
}

void HouseRentalListViewController::viewDidLoad() {
    RentalPagedListViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // The bar and its buttons exist only after viewDidLoad, which is why resizeEvent waits for the
    // table before calling layOut.
    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    filterBar_->setAutoFillBackground(true);
    QPalette bar = filterBar_->palette();
    bar.setColor(QPalette::Window, kFilterBarColor);
    filterBar_->setPalette(bar);
    areaButton_ = filterButton(filterBar_, QStringLiteral("区域"), "areaButton");
    priceButton_ = filterButton(filterBar_, QStringLiteral("价格"), "priceButton");
    roomButton_ = filterButton(filterBar_, QStringLiteral("户型"), "houseTypeButton");
    connect(areaButton_, &QPushButton::clicked, this, [this] { areaAction(); });
    connect(priceButton_, &QPushButton::clicked, this, [this] { priceAction(); });
    connect(roomButton_, &QPushButton::clicked, this, [this] { houseTypeAction_clicked(); });
    // Created with an empty rect; layOut sizes it and raises it above the buttons.
    auto* line = addFill(this, QRect(), kFormRuleColor);
    line->setObjectName(QStringLiteral("filterLine"));

    addPagedTable(kRowHeight);
    layOut();
    tableView()->show();

    // The first page always asks for page "1", and later pages pass their page number. Both read
    // the current filters when they run, so a changed filter takes effect at the next request.
    PagedList& paging = startPaging(
        PageNumberList::EmptyFirstPage::Replaces,
        PagedList::Requests{[this](BusinessManager& managers) {
                                      managers.houseRentalManager().requestHouseRentalList(
                                          "1", filterKey(areaDic_, "code"), filterKey(priceDic_, "key"),
                                          filterKey(roomDic_, "key"));
                                  },
                                  [this](BusinessManager& managers, const std::string& page) {
                                      managers.houseRentalManager().requestMoreHouseRentalList(
                                          page, filterKey(areaDic_, "code"), filterKey(priceDic_, "key"),
                                          filterKey(roomDic_, "key"));
                                  }},
        HouseRentalAnnouncements::kPublicList, HouseRentalAnnouncements::kPublicMoreList);
    // Remembered only once a first page arrives, so a failed reload can return to the filters the
    // visible rows were fetched with.
    paging.setOnFirstPage([this](bool) { shownFilters_ = {areaDic_, priceDic_, roomDic_}; });
    // The rows stay as they were, and so do the filters over them.
    paging.setOnFirstPageFailed([this] {
        areaDic_ = shownFilters_.area;
        priceDic_ = shownFilters_.price;
        roomDic_ = shownFilters_.room;
        showFilters();
    });
}

void HouseRentalListViewController::showFilters() {
    // A missing filter shows the button's default label; otherwise the chosen record's "value" is
    // shown.
    const auto title = [](const std::optional<Dict>& filter, const QString& none) {
        return filter ? screenText(*filter, "value") : none;
    };
    areaButton_->setText(title(areaDic_, QStringLiteral("区域")));
    priceButton_->setText(title(priceDic_, QStringLiteral("价格")));
    roomButton_->setText(title(roomDic_, QStringLiteral("户型")));
    // Titles changed width, so the triangles must be placed again.
    layOut();
}

void HouseRentalListViewController::layOut() {
    const int w = width();
    filterBar_->setGeometry(0, 0, w, kFilterBarHeight);
    // At w=360 each button is 120 wide, at x 0, 121 and 242; the one-pixel steps between them let
    // the bar colour show through.
    const int third = w / 3;
    areaButton_->setGeometry(0, 0, third, kFilterBarHeight);
    priceButton_->setGeometry(third + 1, 0, third, kFilterBarHeight);
    roomButton_->setGeometry(2 * third + 2, 0, third, kFilterBarHeight);
    placeTriangle(areaButton_, w / 6 + 25);
    // The price triangle sits further right (offset 45 instead of 25) once a price with a
    // non-empty key is chosen.
    const bool anyPrice = !priceDic_ || priceDic_->value("key", "").empty();
    placeTriangle(priceButton_, w / 6 + (anyPrice ? 25 : 45));
    // The layout triangle moves to offset 35 only for the choice whose key is "6".
    const bool overFive = roomDic_ && roomDic_->value("key", "") == "6";
    placeTriangle(roomButton_, w / 6 + (overFive ? 35 : 25));
    if (auto* line = findChild<QWidget*>(QStringLiteral("filterLine"))) {
        line->setGeometry(0, kFilterBarHeight, w, 1);
        line->raise();
    }
    tableView()->setGeometry(0, kFilterBarHeight + 1, w, height() - kFilterBarHeight - 1);
}

void HouseRentalListViewController::resizeEvent(QResizeEvent* event) {
    RentalPagedListViewController::resizeEvent(event);
    // Resizes can arrive before viewDidLoad has built the table and the bar that layOut positions.
    if (tableView()) {
        layOut();
    }
}

std::optional<std::string> HouseRentalListViewController::filterKey(const std::optional<Dict>& choice,
                                                                    const char* key) const {
    // No choice means no key, the same as choosing nothing for that filter.
    return choice ? textForKey(*choice, key) : std::nullopt;
}

void HouseRentalListViewController::areaAction() {
    auto* picker = new MultiTablesViewController;
    picker->setDicType(kAreaDictionary);
    picker->setTitle(QStringLiteral("请选择区域"));
    // The picked area returns through selectType, which stores and reloads.
    picker->setSelectTypeDelegate(this);
    picker->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(picker, true);
}

template <class DropDown, class Delegate>
void HouseRentalListViewController::toggleDropDown(QPointer<DropDown>& list, bool& open,
                                                   void (DropDown::*setDelegate)(Delegate*)) {
    // A second tap on an open list's button closes it.
    if (open) {
        closeDropDowns();
        return;
    }
    // Only one drop-down is open at a time, so the other one is closed first.
    closeDropDowns();
    // Each list and its backdrop are built once and reused, hidden and shown again, on later
    // opens.
    if (!list) {
        // Over the whole listing, the filter bar showing through above the list: the covered rows take
        // no key and no tap while it is open.
        auto* layer = new uikit::OverlayBackdrop(this, Qt::transparent);
        layer->setObjectName(QStringLiteral("dropDownLayer"));
        list = new DropDown(layer);
        (list->*setDelegate)(this);
        // Its rows are laid out at the size it shows at.
        layer->fill(list, kFilterBarHeight);
        list->loadViewIfNeeded();
        connect(layer, &uikit::OverlayBackdrop::tappedOutside, this, [this] { closeDropDowns(); });
        connect(list, &RentalDropDownList::cancelled, this, [this] { closeDropDowns(); });
    }
    open = true;
    list->show();
    // The list's parent is the backdrop created above, so this cast holds for every list built
    // here.
    static_cast<uikit::OverlayBackdrop*>(list->parentWidget())->showCovering(this);
    // The arrows and Return choose from the list at once.
    list->tableView()->setFocus(Qt::OtherFocusReason);
}

void HouseRentalListViewController::closeDropDowns() {
    // The list hidden takes its layer away, which gives the focus back to where it was.
    for (RentalDropDownList* list : {static_cast<RentalDropDownList*>(priceList_), static_cast<RentalDropDownList*>(roomList_)}) {
        if (list) {
            list->hide();
        }
    }
    // Both flags are cleared together, so the next tap on either button opens its list.
    isPriceAction_ = false;
    houseTypeAction_ = false;
}

void HouseRentalListViewController::priceAction() {
    toggleDropDown(priceList_, isPriceAction_, &SelectHallViewController::setSelectHallDelegate);
}

void HouseRentalListViewController::houseTypeAction_clicked() {
    toggleDropDown(roomList_, houseTypeAction_, &SelectRentalViewController::setSelectRentalDelegate);
}

// Area choices come from the pushed picker, so no drop-down needs closing before the reload.
void HouseRentalListViewController::selectType(const Dict& picked) {
    areaDic_ = picked;
    showFilters();
    refreshList();
}

void HouseRentalListViewController::takeChoice(std::optional<Dict>& filter, const Dict& choice) {
    filter = choice;
    // The list is closed before the reload so the refreshed rows are not left under the backdrop.
    closeDropDowns();
    showFilters();
    refreshList();
}

void HouseRentalListViewController::selectHallToListView(const Dict& choice) {
    takeChoice(priceDic_, choice);
}

void HouseRentalListViewController::selectRentalToListView(const Dict& choice) {
    takeChoice(roomDic_, choice);
}

void HouseRentalListViewController::telButton(int row) {
    const Dict& rows = list().objectArray();
    // The row index was captured when the cell was built, and the list may have changed since, so
    // a stale index does nothing.
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    // The number shown to call comes from the listing's "concatPhone".
    callPhoneNumber(this, screenText(rows[static_cast<std::size_t>(row)], "concatPhone"));
}

QWidget* HouseRentalListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // Positions to the right are measured from w: the area label starts 53 px from the right edge
    // and the call button 50 px from it.
    const int w = rowWidthIn(tableView(), numberOfRowsInSection(tableView(), 0) * kRowHeight);
    const auto i = static_cast<std::size_t>(indexPath.row);
    const Dict& listing = list().objectArray()[i];
    auto* cell = new QWidget;
    cell->resize(w, kRowHeight);
    auto* photo = new QLabel(cell);
    photo->setObjectName(QStringLiteral("smallPic"));
    photo->setGeometry(15, 15, 72, 72);
    photo->setScaledContents(true);
    showPicture(photo, textForKey(listing, "smallPicUrl"), "pic_qie01.png");
    const LabelStyle dark{.color = kHeadingTextColor, .shrinkToFit = true};
    addLabel(cell, QRect(97, 15, 90, 15), screenText(listing, "communityName"), dark)
        ->setObjectName(QStringLiteral("communityName"));
    addLabel(cell, QRect(192, 15, 70, 15), screenText(listing, "layoutType"), dark)
        ->setObjectName(QStringLiteral("layoutType"));
    addLabel(cell, QRect(w - 53, 15, 50, 15), QStringLiteral("%1㎡").arg(screenText(listing, "area")), dark)
        ->setObjectName(QStringLiteral("area"));
    addLabel(cell, QRect(97, 45, 100, 15), QStringLiteral("%1元/月").arg(screenText(listing, "rentFree")),
             {.color = kHighlightColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("rentFree"));
    addLabel(cell, QRect(200, 45, w - 250, 15), screenText(listing, "guarantyType"), dark)
        ->setObjectName(QStringLiteral("guarantyType"));
    const LabelStyle small{.fontSize = 12, .color = kSecondaryTextColor};
    addLabel(cell, QRect(97, 70, 30, 12),
             QString::fromStdString(RentalTexts::letTypeText(textForKey(listing, "rentType"))), small)
        ->setObjectName(QStringLiteral("rentType"));
    addLabel(cell, QRect(127, 70, 170, 12), screenText(listing, "createTime"), small)
        ->setObjectName(QStringLiteral("createTime"));
    addFill(cell, QRect(0, 99, w, 1), kFormRuleColor);
    letMouseThrough(cell);

    auto* call = new uikit::ImageButton(cell);
    call->setObjectName(QStringLiteral("telButton"));
    call->setGeometry(w - 50, 45, 40, 40);
    call->setCursor(Qt::PointingHandCursor);
    call->setToolTip(QStringLiteral("拨打电话"));
    addImage(call, QRectF(22, 0, 18, 18), QStringLiteral("icon_fangyu_dianhua_.png"))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
    // i is captured by value, so each button calls its own row.
    connect(call, &QAbstractButton::clicked, this, [this, i] { telButton(static_cast<int>(i)); });
    return cell;
}

void HouseRentalListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                            const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    // The tapped listing's row becomes the detail's rentInfoDic, marked as not the user's own, and
    // titled by its community name.
    const Dict& listing = list().objectArray()[static_cast<std::size_t>(indexPath.row)];
    auto* detail = new HouseRentalDetailViewController;
    detail->setHidesBottomBarWhenPushed(true);
    detail->setIsMyHouseDetail(false);
    detail->setRentInfoDic(listing);
    detail->setTitle(screenText(listing, "communityName"));
    navigationController()->pushViewController(detail, true);
}

}  // namespace briarton
