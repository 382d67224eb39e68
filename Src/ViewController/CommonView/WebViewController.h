#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include <QImage>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/WebBridge/BridgeRequests.h"
#include "ViewController/CommonView/WebBridge/WebBridgeCommand.h"

namespace briarton {

class PhotoIntake;
class WebPageView;
class WebViewController;

// Told when the page hands the way back to the root of its navigation. No page of the application
// asks for that yet, so nothing tells the delegate today.
class WebViewControllerDelegate {
public:
    virtual ~WebViewControllerDelegate() = default;
    virtual void webViewControllerBackRootDelegate(WebViewController* controller) = 0;
};

// One web page inside the application, pushed by its opener with the address and kind set: a plain
// page, an activity page (back walks the page's history first) or a shop page (the address gets
// the shop token and the user type at load time, the token fetched first when none is held: the
// page's spinner turns while it is, and the not-found picture shows when none comes).
// The page is loaded afresh each time the screen comes into view.
//
// Pages on the allowed servers may ask the application to choose a photo and upload it, or to
// pay; the answer goes to the page that asked, as afterTakePhoto(...) or wxPayCallBack(...).
// While a photo request waits, the page's own navigations are refused; a cancelled choice or a
// failed upload gives the page back. An upload waits behind the screen's waiting sign, and a photo
// the page asks for meanwhile is asked for once the one before has been answered: each request the
// page makes gets its own answer. What the screen has to say of them (a failed upload, a payment
// it cannot make) is its own too: it shows over this screen, at once when it is in front, else
// when it next comes in front. Its photo sheet opens only over this screen in front: a photo asked
// for, or coming due, while another screen is in front is given up as a cancelled one is.
class WebViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit WebViewController(QWidget* parent = nullptr);
    ~WebViewController() override;

    QString webURL() const { return webURL_; }
    void setWebURL(const QString& value) { webURL_ = value; }
    bool isShopping() const { return isShopping_; }
    void setIsShopping(bool value) { isShopping_ = value; }
    // An activity page: the back button walks the page's own history first.
    bool isActivity() const { return isActivity_; }
    void setIsActivity(bool value) { isActivity_ = value; }
    // Whether the page's navigations are followed.
    bool isRefresh() const;
    QString fileType() const { return fileType_; }
    const QImage& cardImage() const { return cardImage_; }
    const Dict& netWorkDic() const { return netWorkDic_; }
    WebPageView* pageView() const { return pageView_; }
    // How the page's photo is taken, as the forms take theirs.
    PhotoIntake* photoIntake() const { return photoIntake_; }

    // Not owned. A delegate that is a QObject is forgotten when it is destroyed.
    WebViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WebViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The shop address: the base followed once by the shop token and the user type.
    QString shoppingAddress() const;
    // Loads the shop address into a fresh web view.
    void refreshData();

    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightCloseButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    // What a finished load does to the bars and the title.
    virtual void pageDidFinish(const QString& title);
    // Shows the page's title, or keeps the screen's when the page gave none.
    void showPageTitle(const QString& title);
    // The back button shows on every appearance of a pushed page.
    virtual bool showsBackButtonOnAppearance() const { return true; }
    // True when the screen behaves as a shop page.
    virtual bool shopsAlways() const { return false; }
    // Asks for the shop token when none is held, else reloads the shop page.
    void showShop();

private:
    void perform(const WebBridgeCommand::Action& action);
    void takePhoto(const QString& fileType);
    void photoChosen(const QImage& image);
    void sendPay(const std::optional<Dict>& fields);
    // Every alert of the screen's page and its answers: over this screen while it is in front,
    // else once it comes back in front.
    void alert(const QString& title, const QString& message, const QString& button);
    void givePageBack();
    // The photo request has ended: the next one the page asked for meanwhile, if any.
    void photoRequestEnded();

    void onUploadImageToServerRespone_UI(const Notification& notification);
    void onPayCallback(const Notification& notification);
    void onRequestShoppingTokenRespone_UI(const Notification& notification);
    void doCallback(std::uint64_t page, const QString& base64);

    QString webURL_;
    bool isShopping_ = false;
    bool isActivity_ = false;
    QString fileType_;
    QImage cardImage_;
    Dict netWorkDic_ = Dict::object();
    WebPageView* pageView_ = nullptr;
    PhotoIntake* photoIntake_ = nullptr;
    uikit::WeakDelegate<WebViewControllerDelegate> delegate_;
    // The page's upload and payments on their way: this screen's own, answered to this screen alone.
    BridgeRequests requests_;
    bool observing_ = false;
    // From the page's ask until its answer (or the page given back).
    bool photoAsked_ = false;
    // Photos the page asked for while one was on its way: the page that asked and the file type.
    struct PhotoAsk {
        std::uint64_t page = 0;
        QString fileType;
    };
    std::deque<PhotoAsk> waitingPhotoAsks_;
    // Alerts raised while another screen was in front, in the order raised.
    struct HeldAlert {
        QString title;
        QString message;
        QString button;
    };
    std::vector<HeldAlert> heldAlerts_;
};

}  // namespace briarton
