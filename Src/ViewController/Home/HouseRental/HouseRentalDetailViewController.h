#pragma once

#include <optional>

#include <QPointer>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Home/ImageADScrollView.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

// One rental listing in full: its pictures, facts, facilities, remark and contact with a call
// button, and the commission text. On the user's own listing, the actions its status allows:
// editing, revoking or withdrawing.
//
// Values the detail has not brought yet show empty. After the edit form was opened from here the
// detail is asked for again when the screen shows once more, so it never shows what was replaced.
class HouseRentalDetailViewController : public BaseViewController,
                                        public uikit::TableViewDataSource,
                                        public ImageADScrollViewDelegate {
    Q_OBJECT
public:
    explicit HouseRentalDetailViewController(QWidget* parent = nullptr);

    void setRentInfoDic(const Dict& row) { rentInfoDic_ = row; }
    const Dict& rentInfoDic() const { return rentInfoDic_; }
    void setIsMyHouseDetail(bool own) { isMyHouseDetail_ = own; }
    bool isMyHouseDetail() const { return isMyHouseDetail_; }
    const std::optional<Dict>& dataDic() const { return dataDic_; }
    const std::optional<std::string>& yongJin() const { return yongJin_; }
    uikit::TableView* tableView() const { return m_tableView; }
    ImageADScrollView* adImageCtl() const { return adImageCtl_; }

    void onNavigationRightButtonClicked(QObject* sender) override;
    void telClicked();
    void cheXiaoAction();
    void cheHuiAction();

    int numberOfRowsInSection(uikit::TableView*, int) override { return 0; }
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) override { return nullptr; }
    int numberOfImagesInImageADScrollView(ImageADScrollView* view) override;
    QWidget* imageADScrollView(ImageADScrollView* view, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestDetail();
    void initHeaderView();
    int addPictures(QWidget* page, int pageWidth);
    int addSummary(QWidget* page, const Dict& data, int y, int pageWidth);
    int addSharedRoom(QWidget* page, const Dict& data, int t, int pageWidth);
    int addFacts(QWidget* page, const Dict& data, int t, int pageWidth);
    int addFacilities(QWidget* page, const Dict& data, int e, int pageWidth);
    int addRemark(QWidget* page, const Dict& data, int k, int pageWidth);
    int addContact(QWidget* page, const Dict& data, int m);
    int addOwnerAction(QWidget* page, const Dict& data, int running, int pageWidth);
    int addCommission(QWidget* page, int running, int pageWidth);
    void undo(const char* operateCode);
    Dict pics() const;
    void onRequestIssueMyHouseRentalDetailResponse_UI(const Notification& notification);
    void onRequestGetRentCommissionSettingResponse_UI(const Notification& notification);
    void onRequestUndoMyHouseRentalResponse_UI(const Notification& notification);

    Dict rentInfoDic_ = Dict::object();
    bool isMyHouseDetail_ = false;
    std::optional<Dict> dataDic_;
    std::optional<std::string> yongJin_;
    bool editOpened_ = false;
    uikit::TableView* m_tableView = nullptr;
    QPointer<ImageADScrollView> adImageCtl_;
    // The revoke or withdraw button of the page shown.
    QPointer<QWidget> ownerAction_;
};

}  // namespace briarton
