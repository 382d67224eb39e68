#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

class QScrollArea;

namespace briarton {

// The processing path of a repair report or complaint: the steps the staff took, as the server
// sends them, the newest highlighted. The opener titles it ("报修跟踪" or "投诉跟踪").
class StatusPathViewController : public BaseViewController {
    Q_OBJECT
public:
    StatusPathViewController();

    // The record (`serviceID`) and its order number (`orderID`); asks for the path at once.
    void pushInfo(const Dict& info);
    const Dict& infoDic() const { return infoDic_; }
    const Dict& objectArray() const { return objectArray_; }
    QScrollArea* tableView() const { return tableView_; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRequestStatusPathResponse_UI(const Notification& notification);
    // Lays the page out for that width; -1: the screen's.
    void rebuild(int width = -1);

    Dict infoDic_ = Dict::object();
    Dict objectArray_ = Dict::array();
    bool answered_ = false;
    QScrollArea* tableView_ = nullptr;
};

}  // namespace briarton
