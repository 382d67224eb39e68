#pragma once

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// Whoever opened the staff picker, to be given the staff member chosen, as the server sent it.
class SelecteEmployeeViewDelegate {
public:
    virtual ~SelecteEmployeeViewDelegate() = default;
    virtual void selectEmployee(const Dict& employee) {}
};

// The sizes of the staff grid at a screen width W: photos S = (W − 50) / 4 wide and P = 1.34 S
// high, grid lines H = P + 59 high, four members to a line.
struct StaffGrid {
    float side;
    float photoHeight;
    int lineHeight;

    static StaffGrid forWidth(int screenWidth);
    static int linesFor(int members) { return (members + 3) / 4; }
    int rowHeight(int members) const { return lineHeight * linesFor(members); }
};

// "我要投诉": the property service's staff by department, each department a grid of photos with
// name and staff number. A tap on a member goes to the delegate and closes the picker.
class SelecteEmployeeViewController : public BaseViewController,
                                      private uikit::TableViewDataSource,
                                      private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kGridTag = 1010;

    using BaseViewController::BaseViewController;

    SelecteEmployeeViewDelegate* selectEmployeeDelegate() const { return selectEmployeeDelegate_.get(); }
    void setSelectEmployeeDelegate(SelecteEmployeeViewDelegate* delegate) { selectEmployeeDelegate_ = delegate; }

    const Dict& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }
    // What a tap on a member does.
    void selectMember(const Dict& employee);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRequestDepartmentResponse_UI(const Notification& notification);
    const Dict& membersOf(int section) const;
    int gridWidth() const;

    int numberOfSectionsInTableView(uikit::TableView*) override { return int(objectArray_.size()); }
    int numberOfRowsInSection(uikit::TableView*, int) override { return 1; }
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForHeaderInSection(uikit::TableView*, int) override { return 20; }
    QWidget* viewForHeaderInSection(uikit::TableView* tableView, int section) override;

    Dict objectArray_ = Dict::array();
    uikit::WeakDelegate<SelecteEmployeeViewDelegate> selectEmployeeDelegate_;
    uikit::TableView* tableView_ = nullptr;
};

}  // namespace briarton
