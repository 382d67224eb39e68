#include "ViewController/CommonView/WebViewController.h"

#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QThreadPool>

#include <spdlog/spdlog.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Business/Image/Picture.h"
#include "Foundation/Base64.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/RequestIdentity.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/WebBridge/BridgeRequests.h"
#include "ViewController/CommonView/WebBridge/PageScript.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebBridge/PaymentNotifications.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "Platform/Qt/PictureImage.h"

namespace briarton {

namespace {

// A photo whose best JPEG is larger than this goes at the lowest quality.
constexpr qsizetype kLargestFullQualityPhoto = 102400;
// The photos a page may ask for while one is on its way; a page asking on and on gets no more.
constexpr std::size_t kMostWaitingPhotoAsks = 8;

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

}  // namespace

WebViewController::WebViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("WebViewController"));
}

WebViewController::~WebViewController() = default;

bool WebViewController::isRefresh() const { return pageView_ && pageView_->followsNavigations(); }

void WebViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    pageView_ = new WebPageView(this);
    pageView_->setGeometry(rect());
    pageView_->setBridge({[](const QUrl& page) {
                              const WebPageSource& source = webPageSource();
                              return source.mayUseBridge && source.mayUseBridge(page.toString().toStdString());
                          },
                          [this](const WebBridgeCommand::Action& action) { perform(action); }});
    connect(pageView_, &WebPageView::pageFinished, this, &WebViewController::pageDidFinish);
    pageView_->setFollowsNavigations(true);
    photoIntake_ = new PhotoIntake(this);
    connect(photoIntake_, &PhotoIntake::picked, this, &WebViewController::photoChosen);
    connect(photoIntake_, &PhotoIntake::cancelled, this, &WebViewController::givePageBack);
}

void WebViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (showsBackButtonOnAppearance()) {
        showCustomNavigationBackButton();
    }
    if (!observing_) {
        observing_ = true;
        observe(ConfigAnnouncements::kUploadImage, &WebViewController::onUploadImageToServerRespone_UI);
        observe(AccountAnnouncements::kShoppingToken, &WebViewController::onRequestShoppingTokenRespone_UI);
        // Every payment's result is posted to all; the screen takes only its own payments' (requests_).
        replies().listen(PAG_RESULT_CALLBACK, [this](const Notification& n) { onPayCallback(n); });
    }
    // A page waiting for its photo (chosen, taken with the camera or going up) keeps its state:
    // reloading it would lose the request, and its navigations are refused meanwhile.
    if (!isRefresh()) {
        return;
    }
    if (isShopping_ || shopsAlways()) {
        showShop();
        return;
    }
    pageView_->load(WebAddress::loadableUrl(webURL_.toStdString()));
}

void WebViewController::showShop() {
    BusinessManager* managers = businessManager();
    if (managers && managers->systemAccountManager().curShoppingAccountToken().empty()) {
        if (ask(AccountAnnouncements::kShoppingToken,
                [](BusinessManager& asked) { asked.systemAccountManager().requestShoppingToken(); })) {
            pageView_->awaitAddress();
        }
        return;
    }
    refreshData();
}

QString WebViewController::shoppingAddress() const {
    BusinessManager* managers = businessManager();
    SystemAccountManager* manager = managers ? &managers->systemAccountManager() : nullptr;
    const WebPageSource& source = webPageSource();
    if (!manager || !source.mayReceiveToken || !source.mayReceiveToken(webURL_.toStdString())) {
        return webURL_;
    }
    std::string userType;
    if (const auto account = currentAccount(*managers)) {
        userType = account->userType().value_or("");
    }
    return webURL_ + QStringLiteral("access_token=%1&userType=%2")
                         .arg(QString::fromStdString(manager->curShoppingAccountToken()), QString::fromStdString(userType));
}

void WebViewController::refreshData() {
    pageView_->renew();
    pageView_->load(WebAddress::loadableUrl(shoppingAddress().toStdString()));
}

void WebViewController::onRequestShoppingTokenRespone_UI(const Notification&) {
    BusinessManager* managers = businessManager();
    if (!managers || !isVisible()) {
        // The next appearance asks again.
        return;
    }
    if (managers->systemAccountManager().curShoppingAccountToken().empty()) {
        // No shop page can be had without the token: the page says it failed, as one that did not load.
        pageView_->giveUp();
        return;
    }
    pageView_->load(WebAddress::loadableUrl(shoppingAddress().toStdString()));
}

void WebViewController::pageDidFinish(const QString& title) {
    if (pageView_->canGoBack()) {
        showCustomNavigationCloseButton();
    } else {
        hideCustomNavigationCloseButton();
    }
    showPageTitle(title);
}

void WebViewController::showPageTitle(const QString& title) {
    // A page that failed to load, or has no title of its own, keeps the title its opener gave.
    if (!title.isEmpty()) {
        setTitle(title);
    }
}

void WebViewController::onNavigationLeftButtonClicked(QObject* sender) {
    if ((isShopping_ || isActivity_ || shopsAlways()) && pageView_ && pageView_->canGoBack()) {
        pageView_->goBack();
        return;
    }
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

void WebViewController::onNavigationRightCloseButtonClicked(QObject*) {
    if (navigationController()) {
        navigationController()->popViewController(true);
    }
}

void WebViewController::perform(const WebBridgeCommand::Action& action) {
    if (const auto* photo = std::get_if<WebBridgeCommand::TakePhoto>(&action)) {
        takePhoto(QString::fromStdString(photo->fileType));
    } else if (const auto* pay = std::get_if<WebBridgeCommand::Pay>(&action)) {
        sendPay(pay->fields);
    } else if (std::holds_alternative<WebBridgeCommand::BadPhotoArgument>(action)) {
        alert(QString(), QStringLiteral("参数异常"), QStringLiteral("确定"));
    }
}

void WebViewController::takePhoto(const QString& fileType) {
    // A page behind another screen still runs and may ask, but the resident tapped nothing here: a
    // sheet now would cover the screen in front, and one kept for later would come up unasked on
    // the way back. The ask ends as a cancelled one does.
    if (!isOnScreen()) {
        spdlog::info("web pages: a photo asked for while another screen is in front is given up");
        return;
    }
    pageView_->setFollowsNavigations(false);
    if (photoAsked_) {
        // A second sheet now would end the wait of the one on its way, whose answer the page
        // then never got.
        if (waitingPhotoAsks_.size() >= kMostWaitingPhotoAsks) {
            spdlog::warn("web pages: a photo asked for while {} more wait is refused", waitingPhotoAsks_.size());
            return;
        }
        spdlog::info("web pages: a photo asked for while the last one is on its way waits for its answer");
        waitingPhotoAsks_.push_back({pageView_->pageNumber(), fileType});
        return;
    }
    photoAsked_ = true;
    fileType_ = fileType;
    photoIntake_->offer();
}

void WebViewController::photoRequestEnded() {
    photoAsked_ = false;
    if (!isOnScreen()) {
        // Asked for on this screen, but the resident has left it since: given up as a new ask
        // would be, rather than kept for a sheet over whatever is in front or on the way back.
        waitingPhotoAsks_.clear();
    }
    while (!waitingPhotoAsks_.empty()) {
        const PhotoAsk next = waitingPhotoAsks_.front();
        waitingPhotoAsks_.pop_front();
        if (next.page == pageView_->pageNumber()) {
            takePhoto(next.fileType);
            return;
        }
    }
    pageView_->setFollowsNavigations(true);
}

void WebViewController::photoChosen(const QImage& image) {
    if (image.isNull()) {
        givePageBack();
        return;
    }
    QByteArray chosen = jpeg(image, 100);
    if (chosen.size() > kLargestFullQualityPhoto) {
        chosen = jpeg(image, 10);
    }
    cardImage_ = QImage::fromData(chosen, "JPG");
    if (!businessManager() || cardImage_.isNull()) {
        givePageBack();
        return;
    }
    if (!askSubmitting(nullptr, ConfigAnnouncements::kUploadImage, [this](BusinessManager& managers) {
            managers.systemConfigManager().uploadImageToServer(fileType_.toStdString(), pictureOf(cardImage_));
        })) {
        givePageBack();
        return;
    }
    requests_.begin(BridgeRequests::Kind::Photo,
                    {replies().latestRequest(ConfigAnnouncements::kUploadImage), pageView_->pageNumber()});
}

void WebViewController::givePageBack() { photoRequestEnded(); }

void WebViewController::onUploadImageToServerRespone_UI(const Notification& notification) {
    // The desk hands the screen only the answers of its own uploads.
    const auto asker = requests_.take(BridgeRequests::Kind::Photo, notification.request);
    if (!asker) {
        spdlog::warn("web pages: an upload's answer found no photo of this screen waiting for it");
        return;
    }
    netWorkDic_ = replyOf(notification);
    if (!replySucceeded(netWorkDic_)) {
        alert(QString(), resultText(netWorkDic_), QStringLiteral("确定"));
        // The resident reads why it failed and asks again; no sheet over the alert.
        waitingPhotoAsks_.clear();
        photoRequestEnded();
        return;
    }
    const QImage photo = cardImage_;
    const std::uint64_t page = asker->page;
    QPointer<WebViewController> self(this);
    QThreadPool::globalInstance()->start([photo, page, self] {
        const QByteArray bytes = jpeg(photo, 100);
        const QString base64 = QString::fromStdString(Base64::encode(std::string_view(bytes.constData(), bytes.size())));
        QMetaObject::invokeMethod(qApp, [self, page, base64] {
            if (self) {
                self->doCallback(page, base64);
            }
        }, Qt::QueuedConnection);
    });
}

void WebViewController::doCallback(std::uint64_t page, const QString& base64) {
    if (page == pageView_->pageNumber()) {
        const std::string json = PageScript::photoResultJson(netWorkDic_, base64.toStdString());
        pageView_->runScript(QString::fromStdString(PageScript::afterTakePhoto(json)));
    } else {
        spdlog::info("web pages: the photo's page is gone; its result is not handed to another page");
    }
    photoRequestEnded();
}

void WebViewController::sendPay(const std::optional<Dict>& fields) {
    if (!fields) {
        alert(QStringLiteral("提示信息"), QStringLiteral("服务器返回错误"), QStringLiteral("OK"));
        return;
    }
    const RequestIdentity::Id payment = RequestIdentity::next();
    requests_.begin(BridgeRequests::Kind::Payment, {payment, pageView_->pageNumber()});
    static UnavailablePaymentGateway unavailable;
    PaymentGateway* gateway = webPageSource().payment ? webPageSource().payment : &unavailable;
    gateway->send(PaymentRequest::fromPage(*fields), [payment](int errorCode) { postPaymentResult(errorCode, payment); });
}

void WebViewController::onPayCallback(const Notification& notification) {
    const auto asker = requests_.take(BridgeRequests::Kind::Payment, notification.request);
    if (!asker || !notification.userInfo) {
        return;
    }
    if (asker->page == pageView_->pageNumber()) {
        const std::string retcode = textForKey(*notification.userInfo, "retcode").value_or("");
        pageView_->runScript(QString::fromStdString(PageScript::wxPayCallBack(retcode)));
    }
    // A photo on its way keeps the page's navigations refused until its own answer.
    pageView_->setFollowsNavigations(!photoAsked_);
}

void WebViewController::alert(const QString& title, const QString& message, const QString& button) {
    // An answer may come while another screen is in front (a tab switched to meanwhile): shown
    // then, it would read as that screen's failure, over its sheets too.
    if (!isOnScreen()) {
        heldAlerts_.push_back({title, message, button});
        return;
    }
    auto* alertView = new uikit::AlertView(title, message, nullptr, button);
    alertView->showIn(this);
}

void WebViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    const std::vector<HeldAlert> held = std::exchange(heldAlerts_, {});
    for (const HeldAlert& each : held) {
        alert(each.title, each.message, each.button);
    }
}

void WebViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (pageView_) {
        pageView_->setGeometry(rect());
    }
}

}  // namespace briarton
