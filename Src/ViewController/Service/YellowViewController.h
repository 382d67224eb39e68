#pragma once

#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Service/YellowPageList.h"

namespace briarton {

class RefreshScrollArea;

// The yellow pages of one sort: the businesses page by page, each with its description, address and
// phone and a button that calls it and tells the server of the call. The service-module screen gives
// the item (`dataDic`, whose `sortId` names the sort) and the title.
class YellowViewController : public BaseViewController {
    Q_OBJECT
public:
    const Dict& dataDic() const { return dataDic_; }
    void setDataDic(const Dict& item) { dataDic_ = item; }
    const YellowPageList& list() const { return list_; }
    RefreshScrollArea* tableView() const { return tableView_; }
    void telButton(int row);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadData();
    void loadHistoryNews();
    void onRequestYellowPageListResponse_UI(const Notification& notification);
    void onRequestMoreYellowPageListResponse_UI(const Notification& notification);
    std::string sortId() const;

    Dict dataDic_ = Dict::object();
    YellowPageList list_;
    bool isRequestNewNews_ = false;
    RefreshScrollArea* tableView_ = nullptr;
    Observation listObservation_;
    Observation moreObservation_;
};

}  // namespace briarton
