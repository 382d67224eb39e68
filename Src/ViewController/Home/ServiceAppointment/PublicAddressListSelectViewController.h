#pragma once

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/MultiTablesView.h"
#include "ViewController/Home/ServiceAppointment/PublicAddressTree.h"

namespace briarton {

// Whoever opened the public-address picker, to be given the place chosen: an area, a building or
// a unit, as the server sent it.
class SelectAddressDelegate {
public:
    virtual ~SelectAddressDelegate() = default;
    virtual void selectAddress(const Dict& place) {}
};

// The community's public places as a cascade of lists: areas, buildings, units. A place without
// further levels goes to the delegate and the picker closes. The opener gives the title.
class PublicAddressListSelectViewController : public BaseViewController,
                                              private MultiTablesViewDataSource,
                                              private MultiTablesViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    SelectAddressDelegate* selectAddressDelegate() const { return selectAddressDelegate_.get(); }
    void setSelectAddressDelegate(SelectAddressDelegate* delegate) { selectAddressDelegate_ = delegate; }

    const PublicAddressTree& tree() const { return tree_; }
    MultiTablesView* multiTablesView() const { return multiTablesView_; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRequestPubulicAddressResponse_UI(const Notification& notification);

    int numberOfLevelsInMultiTablesView(MultiTablesView*) override { return PublicAddressTree::kLevels; }
    int numberOfSectionsAtLevel(MultiTablesView*, int) override { return 1; }
    int numberOfRowsInSection(MultiTablesView*, int level, int) override { return tree_.count(level); }
    QWidget* cellForRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) override;
    int heightForFooterInSection(MultiTablesView*, int, int) override { return 0; }
    void levelDidChange(MultiTablesView* view, int level) override;
    void didSelectRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) override;

    PublicAddressTree tree_;
    uikit::WeakDelegate<SelectAddressDelegate> selectAddressDelegate_;
    MultiTablesView* multiTablesView_ = nullptr;
};

}  // namespace briarton
