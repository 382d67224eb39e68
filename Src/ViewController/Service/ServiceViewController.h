#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

class QScrollArea;

namespace briarton {

// The community's service modules: groups, each with an icon, a name and its items four to a row,
// read from the cached service configuration once the server has answered. An item opens the
// yellow pages of its sort. The opener gives the title.
class ServiceViewController : public BaseViewController {
    Q_OBJECT
public:
    const Dict& listData() const { return listData_; }
    QScrollArea* tableView() const { return tableView_; }
    void yellowButton(const Dict& item);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the page out for that width; -1: the screen's.
    void initHeaderView(int width = -1);
    void onRequestServiceConfigResponse_UI(const Notification& notification);

    Dict listData_ = Dict::array();
    bool answered_ = false;
    QScrollArea* tableView_ = nullptr;
};

}  // namespace briarton
