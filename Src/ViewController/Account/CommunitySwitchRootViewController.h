#pragma once

#include <vector>

#include <QRect>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/WaitingOverlay.h"

class QScrollArea;

namespace briarton {

// "小区切换": the communities the user follows as picture tiles, two to a row, and an add tile. A tap
// makes that community the current one: the server changes it and the account logs in again, after
// which the application rebuilds the main screen for it. The add tile follows another community
// found in the community search (and switches to it); a long press stops following one.
class CommunitySwitchRootViewController : public BaseViewController,
                                          public SelectCommunityAreaViewControllerDelegate,
                                          public uikit::AlertViewDelegate {
    Q_OBJECT
public:
    // Where the tiles of that many communities and the add tile stand on a screen that wide, and
    // the height of the grid.
    struct TileLayout {
        std::vector<QRect> tiles;
        QRect addTile;
        int height = 0;
    };
    static TileLayout tileLayout(int count, int width);
    static constexpr int kLongPressMs = 800;

    using BaseViewController::BaseViewController;

    const Dict& objectArray() const { return objectArray_; }
    bool isAddCommunity() const { return isAddCommunity_; }
    QScrollArea* tableView() const { return tableView_; }

    // The user's actions on the tiles.
    void switchTo(const Dict& community);
    void longPress(const Dict& community);
    void openCommunitySearch();
    void didSelectedForCommunity(const Dict& community) override;
    void alertViewClickedButtonAtIndex(uikit::AlertView* alertView, int buttonIndex) override;
    // The handler of a login reply that nothing routes here.
    void onLoginRespone(const Notification& notification);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onMyCommunityListResponse_UI(const Notification& notification);
    void onAddMyCommunityResponse_UI(const Notification& notification);
    void onDeleteMyCommunityResponse_UI(const Notification& notification);
    void onChangeMyCommunityResponse_UI(const Notification& notification);
    void initHeaderView();
    void requestList();
    void requestChange(const Dict& community);
    void refused(const Dict& reply);

    Dict objectArray_ = Dict::array();
    Dict houseInfo_;
    Dict deleteInfo_;
    bool isAddCommunity_ = false;
    QScrollArea* tableView_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
