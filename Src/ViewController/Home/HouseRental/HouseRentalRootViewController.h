#pragma once

#include <QPointer>

#include "Foundation/NotificationCenter.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/ViewControllerDelegate.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Routing/ModuleLinkPerformer.h"

namespace briarton {

// The rental home: the community's rental ads and the two ways in, browsing the listings and the
// user's own listings (behind the user-type gate).
class HouseRentalRootViewController : public BaseViewController, public ViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kAdvertRegion = "05";

    explicit HouseRentalRootViewController(QWidget* parent = nullptr);
    ~HouseRentalRootViewController() override;

    ScrollImageViewController* carousel() const { return scrollImageCtl_; }
    void zuFangAction();
    void faBuAction();

    void pushViewController(uikit::ViewController* controller) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeCarousel();
    void layOut();
    void onrequestAdConfigResponse_UI(const Notification& notification);

    QPointer<ScrollImageViewController> scrollImageCtl_;
    QWidget* zuFangButton_ = nullptr;
    QWidget* faBuButton_ = nullptr;
    ModuleLinkPerformer performer_;
    Observation adObservation_;
};

}  // namespace briarton
