/*
 * Shows a PublicAddressTree as a cascade of tables and hands a final pick to the delegate.
 * viewDidLoad subscribes to the public-address reply, then asks for it; the reply fills the tree
 * and every table is reloaded. A row tap goes through tree_.select, which either fills a deeper
 * level and returns nothing or yields a place; a place goes to the delegate, then the picker pops
 * itself.
 */
#include "ViewController/Home/ServiceAppointment/PublicAddressListSelectViewController.h"

#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

void PublicAddressListSelectViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();

    multiTablesView_ = addMultiTablesView(this, this, this);

    // The handler is registered before the request is sent, so the reply has a receiver.
    observe(ComplainAnnouncements::kPublicAddress, &PublicAddressListSelectViewController::onRequestPubulicAddressResponse_UI);
    ask(ComplainAnnouncements::kPublicAddress,
        [](BusinessManager& managers) { managers.complainEntityManager().requestPubulicAddress(); });
}

void PublicAddressListSelectViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The multi-table view exists only once viewDidLoad has run.
    if (multiTablesView_) {
        layOutOnScreen(multiTablesView_, this);
    }
}

void PublicAddressListSelectViewController::onRequestPubulicAddressResponse_UI(const Notification& notification) {
    tree_.onReply(replyOf(notification));
    // onReply may have replaced every level, so all the tables are reloaded.
    multiTablesView_->reloadData();
}

QWidget* PublicAddressListSelectViewController::cellForRowAtIndexPath(MultiTablesView*, int level,
                                                                      const uikit::IndexPath& indexPath) {
    return multiTablesCell(tree_.textAt(level, indexPath.row), "place");
}

void PublicAddressListSelectViewController::levelDidChange(MultiTablesView* view, int level) {
    uikit::TableView* table = view->tableViewAtIndex(level);
    // On returning to the level now shown, that table's previous selection is cleared.
    if (level == view->currentTableViewIndex() && table && table->indexPathForSelectedRow()) {
        table->deselectRowAtIndexPath(*table->indexPathForSelectedRow(), true);
    }
}

void PublicAddressListSelectViewController::didSelectRowAtIndexPath(MultiTablesView*, int level,
                                                                    const uikit::IndexPath& indexPath) {
    const auto place = tree_.select(level, indexPath.row);
    // No place: the tap opened the next level or does nothing, and the picker stays open.
    if (!place) {
        return;
    }
    // The delegate is held weakly; when it is gone the pick is dropped but the picker still
    // closes.
    if (SelectAddressDelegate* receiver = selectAddressDelegate()) {
        receiver->selectAddress(*place);
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace briarton
