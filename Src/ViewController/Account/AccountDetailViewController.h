#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

class QScrollArea;

namespace briarton {

// "账号审核": the owner's review of one request of another account to be bound to one of the
// owner's houses. It shows the applicant, the house, the claimed identity and the applicant's note
// once the detail has arrived, and sends the owner's decision, pass ("03") or refuse ("04").
class AccountDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The request to review: at least its `checkId` (a row of the accounts list, or a push's id).
    Dict aDic() const { return aDic_; }
    void setADic(const Dict& value) { aDic_ = value; }
    // The detail reply as received; null until a successful one.
    const Dict& dataInfo() const { return dataInfo_; }

    QScrollArea* tableView() const { return tableView_; }
    void passClicked();
    void refuseClicked();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRelevanceDetailResponse_UI(const Notification& notification);
    void onCertificateUserCheckResponse_UI(const Notification& notification);
    void buildForm();
    void decide(const char* certificateStatus, const char* button);

    Dict aDic_ = Dict::object();
    Dict dataInfo_;
    QScrollArea* tableView_ = nullptr;
};

}  // namespace briarton
