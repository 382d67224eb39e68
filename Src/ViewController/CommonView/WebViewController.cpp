#include "ViewController/CommonView/WebViewController.h"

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
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/WebBridge/BridgeRequests.h"
#include "ViewController/CommonView/WebBridge/PageScript.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebBridge/PaymentNotifications.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "Platform/Qt/PictureImage.h"
#include "ViewController/Account/AccountScreenSupport.h"

namespace briarton {

namespace {

// A photo whose best JPEG is larger than this goes at the lowest quality.
constexpr qsizetype kLargestFullQualityPhoto = 102400;

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

}  // namespace

WebViewController::WebViewController(QWidget* parent)
    : BaseViewController(parent), screenNumber_(BridgeRequests::nextScreenNumber()) {
    setObjectName(QStringLiteral("WebViewController"));
}

WebViewController::~WebViewController() { BridgeRequests::shared().forget(screenNumber_); }

bool WebViewController::isRefresh() const { return pageView_ && pageView_->followsNavigations(); }

void WebViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: white;"));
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
        NotificationCenter& center = defaultNotificationCenter();
        uploadObservation_ = center.addObserver(ConfigAnnouncements::kUploadImage.ui(),
                                                [this](const Notification& n) { onUploadImageToServerRespone_UI(n); });
        payObservation_ = center.addObserver(PAG_RESULT_CALLBACK, [this](const Notification& n) { onPayCallback(n); });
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
    SystemAccountManager* manager = accountManager();
    if (manager && manager->curShoppingAccountToken().empty()) {
        if (!shoppingTokenObservation_) {
            shoppingTokenObservation_ = defaultNotificationCenter().addObserver(
                AccountAnnouncements::kShoppingToken.ui(),
                [this](const Notification& n) { onRequestShoppingTokenRespone_UI(n); });
        }
        manager->requestShoppingToken();
        return;
    }
    refreshData();
}

QString WebViewController::shoppingAddress() const {
    SystemAccountManager* manager = accountManager();
    const WebPageSource& source = webPageSource();
    if (!manager || !source.mayReceiveToken || !source.mayReceiveToken(webURL_.toStdString())) {
        return webURL_;
    }
    std::string userType;
    if (const auto account = manager->systemAccountWithUserID(manager->curLoginAccountUserID())) {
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
    SystemAccountManager* manager = accountManager();
    if (!manager || manager->curShoppingAccountToken().empty() || !isVisible()) {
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
    pageView_->setFollowsNavigations(false);
    fileType_ = fileType;
    photoIntake_->offer();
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
    if (!BusinessManager::hasSharedManager() || cardImage_.isNull()) {
        givePageBack();
        return;
    }
    BridgeRequests::shared().begin(BridgeRequests::Kind::Photo, {screenNumber_, pageView_->pageNumber()});
    BusinessManager::sharedManager().systemConfigManager().uploadImageToServer(fileType_.toStdString(),
                                                                              pictureOf(cardImage_));
}

void WebViewController::givePageBack() {
    BridgeRequests::shared().take(BridgeRequests::Kind::Photo, screenNumber_);
    pageView_->setFollowsNavigations(true);
}

void WebViewController::onUploadImageToServerRespone_UI(const Notification& notification) {
    const auto asker = BridgeRequests::shared().take(BridgeRequests::Kind::Photo, screenNumber_);
    if (!asker) {
        return;
    }
    netWorkDic_ = notification.userInfo ? *notification.userInfo : Dict::object();
    if (textForKey(netWorkDic_, "ResultCode") != "0") {
        alert(QString(), QString::fromStdString(textForKey(netWorkDic_, "ResultDesc").value_or("")),
              QStringLiteral("确定"));
        pageView_->setFollowsNavigations(true);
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
    pageView_->setFollowsNavigations(true);
}

void WebViewController::sendPay(const std::optional<Dict>& fields) {
    if (!fields) {
        alert(QStringLiteral("提示信息"), QStringLiteral("服务器返回错误"), QStringLiteral("OK"));
        return;
    }
    BridgeRequests::shared().begin(BridgeRequests::Kind::Payment, {screenNumber_, pageView_->pageNumber()});
    static UnavailablePaymentGateway unavailable;
    PaymentGateway* gateway = webPageSource().payment ? webPageSource().payment : &unavailable;
    gateway->send(PaymentRequest::fromPage(*fields), [](int errorCode) { postPaymentResult(errorCode); });
}

void WebViewController::onPayCallback(const Notification& notification) {
    const auto asker = BridgeRequests::shared().take(BridgeRequests::Kind::Payment, screenNumber_);
    if (!asker || !notification.userInfo) {
        return;
    }
    if (asker->page == pageView_->pageNumber()) {
        const std::string retcode = textForKey(*notification.userInfo, "retcode").value_or("");
        pageView_->runScript(QString::fromStdString(PageScript::wxPayCallBack(retcode)));
    }
    pageView_->setFollowsNavigations(true);
}

void WebViewController::alert(const QString& title, const QString& message, const QString& button) {
    auto* alertView = new uikit::AlertView(title, message, nullptr, button);
    alertView->showIn(this);
}

void WebViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (pageView_) {
        pageView_->setGeometry(rect());
    }
}

}  // namespace briarton
