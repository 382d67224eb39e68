#pragma once

#include <QStringList>

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

namespace uikit {
class PagingScrollView;
}

// The first-run guide: four pictures to swipe through, laid over the login screen in a covering
// layer, which keeps the keys from the login as it keeps the touches, and follows the window's size
// as the layer does. Only the last page has the
// "开启服务" button, which takes the guide away at once and deletes it. The button is the guide's one
// key: Tab reaches it from any page (the guide turns to its page), Space and Return press it, and
// Return presses it on the last page also unfocused.
class IphoneGuideViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QStringList imageNameArray() const { return imageNameArray_; }
    uikit::PagingScrollView* scrollView() const { return scrollView_; }

    // Lays the guide over the view (the login screen's navigation controller), covering it.
    void showOverView(QWidget* view);

    void updateTheme(QObject* sender);
    void startServiceBtn(QObject* sender);

signals:
    void closed();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The pages and the start button at the guide's size, the page in view kept.
    void layOutPages();

    QStringList imageNameArray_;
    uikit::PagingScrollView* scrollView_ = nullptr;
};

}  // namespace briarton
