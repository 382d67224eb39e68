#pragma once

#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Tenement/PropertyModuleDispatch.h"

class QScrollArea;

namespace briarton {

// "物业", the property-service tab: the launcher items and module rows that the server configures
// for the community (setting type "02"), read from the configuration cache and asked for again each
// time the tab shows, and the service desk behind the phone button.
class TenementRootViewController : public BaseViewController, public uikit::AlertViewDelegate {
    Q_OBJECT
public:
    const Dict& functionInfo() const { return functionInfo_; }
    const Dict& moduleArray() const { return moduleArray_; }
    QScrollArea* tableView() const { return tableView_; }

    // Every appearance and pull: the cached items and rows, and the three configuration requests.
    void reloadData();
    // A tap on a launcher item or a module row.
    void didSelectItem(const Dict& item, PropertyModulePlace place);
    void onNavigationRightButtonClicked(QObject* sender) override;
    void alertViewClickedButtonAtIndex(uikit::AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readCachedRows();
    // Lays the page out for that width; -1: the screen's.
    void redraw(int width = -1);
    void onPageConfig(const Notification& notification);
    void onExpandConfig(const Notification& notification);
    void push(uikit::ViewController* screen, const QString& title);

    Dict functionInfo_ = Dict::array();
    Dict moduleArray_ = Dict::array();
    QScrollArea* tableView_ = nullptr;
    Observation pageObservation_;
    Observation expandObservation_;
    Observation adObservation_;
};

}  // namespace briarton
