/*
 * Lists the user's own listings page by page through the rental paged-list base, each row showing
 * the community name, review status and creation time. An empty first page lays a full-screen
 * notice over the navigation controller; while it is up, either navigation button only dismisses
 * it, as does a tap or key, and the destructor removes it as well. The "+" button pushes a blank
 * publish form, and a row pushes the listing's detail screen in owner mode.
 */
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/UsageTip.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"

namespace briarton {


MyHouseListViewController::MyHouseListViewController(QWidget* parent) : RentalPagedListViewController(parent) {
    setObjectName(QStringLiteral("MyHouseListViewController"));
}

// The notice is usually parented to the navigation controller, not to this screen, so it would
// otherwise outlive the screen.
MyHouseListViewController::~MyHouseListViewController() { hideGuideView(); }

void MyHouseListViewController::viewDidLoad() {
    RentalPagedListViewController::viewDidLoad();
    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QString(), QStringLiteral("icon_zengjia.png"),
                                             QStringLiteral("icon_zengjia_down.png"));
    uikit::TableView* table = addPagedTable(kRowHeight);
    table->setGeometry(rect());
    table->show();
    // The first page is always asked for as page "1"; later pages use the page string the paging
    // supplies, and both replies are heard on the own-list announcements.
    PagedList& paging = startPaging(
        PageNumberList::EmptyFirstPage::KeepsRows,
        PagedList::Requests{[](BusinessManager& managers) {
                                      managers.houseRentalManager().requestIssueMyHouseRentalList(std::string("1"));
                                  },
                                  [](BusinessManager& managers, const std::string& page) {
                                      managers.houseRentalManager().requestIssueMoreMyHouseRentalList(page);
                                  }},
        HouseRentalAnnouncements::kOwnList, HouseRentalAnnouncements::kOwnMoreList);
    // Only an empty first page brings up the notice; a non-empty one leaves the table as loaded.
    paging.setOnFirstPage([this](bool empty) {
        if (empty) {
            showGuideView();
        }
    });
}

void MyHouseListViewController::resizeEvent(QResizeEvent* event) {
    RentalPagedListViewController::resizeEvent(event);
    if (tableView()) {
        tableView()->setGeometry(rect());
    }
}

// The guard keeps a second notice from stacking on the first. Hosting it on the navigation
// controller lets it cover the navigation bar as well, with this screen as the fallback host.
void MyHouseListViewController::showGuideView() {
    if (guideBg_) {
        return;
    }
    uikit::NavigationController* navigation = navigationController();
    QWidget* host = navigation ? static_cast<QWidget*>(navigation) : static_cast<QWidget*>(this);
    auto* notice = addImage(host, QRectF(host->rect()), QStringLiteral("no_data_tip.png"));
    notice->setObjectName(QStringLiteral("guideBg"));
    notice->setStyleSheet(QStringLiteral("background: white;"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setScaledContents(false);
    // The first tap anywhere or key removes it.
    connect(new UsageTip(host, notice), &UsageTip::dismissed, this, &MyHouseListViewController::hideGuideView);
    guideBg_ = notice;
}

// The notice is hidden at once but deleted later, since this can run from the notice's own
// dismissal signal; clearing the pointer lets showGuideView add a new one afterwards.
void MyHouseListViewController::hideGuideView() {
    if (guideBg_) {
        guideBg_->hide();
        guideBg_->deleteLater();
        guideBg_.clear();
    }
}

// While the notice is up, back only dismisses it and the screen stays.
void MyHouseListViewController::onNavigationLeftButtonClicked(QObject* sender) {
    if (guideBg_) {
        hideGuideView();
        return;
    }
    RentalPagedListViewController::onNavigationLeftButtonClicked(sender);
}

// While the notice is up, "+" only dismisses it; otherwise a new, non-edit publish form is pushed.
void MyHouseListViewController::onNavigationRightButtonClicked(QObject*) {
    if (guideBg_) {
        hideGuideView();
        return;
    }
    auto* form = new HouseRentalNewViewController;
    form->setHidesBottomBarWhenPushed(true);
    form->setIsEdit(false);
    navigationController()->pushViewController(form, true);
}

// The width is what the table gives for the full content height (row count × 55). The status label
// takes the right 100 points and the name w − 130: for w = 320 the name spans 10–200 and the
// status 210–310.
QWidget* MyHouseListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = rowWidthIn(tableView(), numberOfRowsInSection(tableView(), 0) * kRowHeight);
    const Dict& listing = list().objectArray()[static_cast<std::size_t>(indexPath.row)];
    auto* cell = new QWidget;
    cell->resize(w, kRowHeight);
    addLabel(cell, QRect(10, 10, w - 130, 15), screenText(listing, "communityName"), {.color = kDarkTextColor})
        ->setObjectName(QStringLiteral("communityName"));
    // The raw rentResult code is turned into its review-status text before display.
    addLabel(cell, QRect(w - 110, 0, 100, kRowHeight),
             QString::fromStdString(RentalTexts::reviewStatusText(textForKey(listing, "rentResult"))),
             {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .shrinkToFit = true})
        ->setObjectName(QStringLiteral("rentResult"));
    addLabel(cell, QRect(10, 35, 200, 14), screenText(listing, "createTime"),
             {.fontSize = 12, .color = kSecondaryTextColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("createTime"));
    addFill(cell, QRect(0, kRowHeight - 1, w, 1), kSeparatorColor);
    letMouseThrough(cell);
    return cell;
}

// The whole listing record is passed on, and owner mode lets the detail screen offer the owner's
// actions.
void MyHouseListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    const Dict& listing = list().objectArray()[static_cast<std::size_t>(indexPath.row)];
    auto* detail = new HouseRentalDetailViewController;
    detail->setHidesBottomBarWhenPushed(true);
    detail->setIsMyHouseDetail(true);
    detail->setRentInfoDic(listing);
    detail->setTitle(screenText(listing, "communityName"));
    navigationController()->pushViewController(detail, true);
}

}  // namespace briarton
