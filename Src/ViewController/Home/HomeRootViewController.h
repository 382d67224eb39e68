#pragma once

#include <QPointer>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/ViewControllerDelegate.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/SESpringBoard.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Routing/ModuleLinkPerformer.h"

namespace briarton {

class DoorOpeningOverlay;

// What a configured tab screen asks for and how its module rows dispatch: the home tab's values,
// or the property-service tab's, which also has no community title and no start-up advertisement
// and reads its cache again each time it has appeared.
struct ConfiguredTab {
    const char* settingType;
    const char* advertRegion;
    DispatchVariant moduleRowVariant;
    bool isHome;
};

// The home tab: what the server configures for the community's home page, from the configuration
// cache first and then asked for again: the ad carousel on top, the launcher grid in the first row
// and the module rows under it. The title is the community's name and opens the community switch;
// the right bar button opens the service desk; the first load puts the start-up advertisement over
// the window. Taps on launcher items, module rows and ads run the module link dispatch.
//
// Only the replies to its own latest requests make the screen read its rows again: another tab's
// or screen's configuration changes none of them. The door overlay and its attempt belong to the screen, so rebuilding the
// launcher while a door opens changes nothing for the attempt. One tap opens one screen: the
// screen pushes only while it is on top of its navigation stack.
class HomeRootViewController : public BaseViewController,
                               public ViewControllerDelegate,
                               private uikit::TableViewDataSource,
                               private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr ConfiguredTab kHomeTab{"01", "01", DispatchVariant::HomeModuleRow, true};
    static constexpr int kModuleRowHeight = 94;

    explicit HomeRootViewController(QWidget* parent = nullptr);
    ~HomeRootViewController() override;

    // Fills the screen from the cache and asks for the three configurations again.
    void reloadData();
    // A pull to refresh: reloadData, with the header showing until the first reply.
    void refresh();
    bool isRequestNewNews() const { return isRequestNewNews_; }

    void pushViewController(uikit::ViewController* controller) override;
    void onNavigationRightButtonClicked(QObject* sender) override;
    void onNavigationMiddleButtonTitleClicked(QObject* sender) override;

    const Dict& functionInfo() const { return functionInfo_; }
    const Dict& moduleArray() const { return moduleArray_; }
    ScrollImageViewController* scrollImageCtl() const { return scrollImageCtl_; }
    uikit::TableView* tableView() const { return m_tableView; }
    SESpringBoard* springBoard() const { return springBoard_; }
    DoorOpeningOverlay* doorOpener() const { return door_; }
    AdvertisingViewController* advertisingView() const { return advertisingView_; }

protected:
    explicit HomeRootViewController(const ConfiguredTab& tab, QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStartAdvertisement();
    void onPageConfig(const Notification& notification);
    void onExpandConfig(const Notification& notification);
    void onAdConfig(const Notification& notification);
    void endPull();
    void makeCarousel();
    int screenWidth() const;
    int moduleRowWidth() const;
    std::string adRowKey() const;

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;

    const ConfiguredTab tab_;
    uikit::TableView* m_tableView = nullptr;
    QPointer<ScrollImageViewController> scrollImageCtl_;
    QPointer<SESpringBoard> springBoard_;
    Dict functionInfo_ = Dict::array();
    Dict moduleArray_ = Dict::array();
    int tableWidth_ = 0;
    int rowWidth_ = 0;
    bool isRequestNewNews_ = false;
    DoorOpeningOverlay* door_;
    ModuleLinkPerformer performer_;
    QPointer<AdvertisingViewController> advertisingView_;
};

}  // namespace briarton
