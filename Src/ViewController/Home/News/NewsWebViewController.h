#pragma once

#include <functional>
#include <memory>

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

class QAbstractButton;
class QLabel;

namespace briarton {

class WebPageView;

// One community news article, full screen without the navigation bar, above a bar of back,
// collect, praise (with the count) and share. The article record is the list's own, so that
// collecting and praising show in the list too. Visitors are asked to register before collecting
// or praising. A request of a kind that is still answered is not sent again, so a quick double
// tap counts once. The shared address carries no token.
class NewsWebViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 49;

    explicit NewsWebViewController(QWidget* parent = nullptr);

    QString webURL() const { return webURL_; }
    void setWebURL(const QString& value) { webURL_ = value; }
    const std::shared_ptr<Dict>& netWorkDic() const { return netWorkDic_; }
    void setNetWorkDic(std::shared_ptr<Dict> record) { netWorkDic_ = std::move(record); }
    WebPageView* pageView() const { return pageView_; }

    // Bar taps by tag: 0 back, 1 collect, 2 praise, 3 share.
    void onMenuClicked(int tag);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The bar this page hides comes back for whatever shows next: the list (which hides it again),
    // the registration, or a screen the navigation returns to past the list.
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isVisitor() const;
    void askToRegister();
    void inviteJoin();
    void onRequestAddCollectResponse_UI(const Notification& notification);
    void onRequestRemoveCollectResponse_UI(const Notification& notification);
    void onRequestPraiseResponse_UI(const Notification& notification);
    // The reply to this screen's request: the change and the icons when it is done.
    void applyReply(const Notification& notification, const std::function<void()>& change);
    // True when the reply is done; otherwise its description is shown.
    bool done(const Notification& notification);
    void showIcons();
    std::string field(const char* key) const;

    QString webURL_;
    std::shared_ptr<Dict> netWorkDic_ = std::make_shared<Dict>(Dict::object());
    WebPageView* pageView_ = nullptr;
    QWidget* bar_ = nullptr;
    QAbstractButton* buttons_[4] = {};
    QLabel* praiseCount_ = nullptr;
};

}  // namespace briarton
