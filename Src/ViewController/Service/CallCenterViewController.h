#pragma once

#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class RefreshScrollArea;

// "客服中心": the service desk's phone numbers of the current community, each with a call button.
class CallCenterViewController : public BaseViewController {
    Q_OBJECT
public:
    const Dict& objectArray() const { return objectArray_; }
    RefreshScrollArea* tableView() const { return tableView_; }
    // The call button of the row.
    void telButton(int row);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRequestCallCenterListResponse_UI(const Notification& notification);
    void reloadData();

    Dict objectArray_ = Dict::array();
    bool isRequestNewNews_ = false;
    RefreshScrollArea* tableView_ = nullptr;
    Observation listObservation_;
};

}  // namespace briarton
