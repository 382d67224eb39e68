#include "ViewController/CommonView/WebPageView.h"

#include <QFile>
#include <QLabel>
#include <QResizeEvent>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/WebEngineSetup.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"

namespace briarton {

namespace {

constexpr int kSpinnerSize = 60;

// The page's side of the bridge: clickTakePhoto and wxPay exist from the start of every load and
// keep the phone's argument rules; calls made before the channel is up wait for it.
const char* kBridgeShim = R"JS(
(function () {
    if (!window.qt || !qt.webChannelTransport) { return; }
    var endpoint = null, waiting = [];
    function call(name, args) {
        if (endpoint) { endpoint[name].apply(endpoint, args); } else { waiting.push([name, args]); }
    }
    window.clickTakePhoto = function () {
        call('clickTakePhoto', [arguments.length, arguments.length > 1 ? String(arguments[1]) : '']);
    };
    window.wxPay = function () {
        call('wxPay', [arguments.length, arguments.length > 0 ? String(arguments[0]) : '']);
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        endpoint = channel.objects.xdcjBridge;
        waiting.forEach(function (c) { endpoint[c[0]].apply(endpoint, c[1]); });
        waiting = [];
    });
})();
)JS";

QString bridgeScriptText() {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString text;
    if (channel.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(channel.readAll());
    } else {
        spdlog::error("web pages: the web channel's script is missing; pages cannot call the application");
    }
    return text + QString::fromUtf8(kBridgeShim);
}

}  // namespace

// Every navigation of the page passes the view's filter.
class WebBridgePage : public QWebEnginePage {
public:
    WebBridgePage(WebPageView* owner, QObject* parent)
        : QWebEnginePage(WebEngineSetup::sharedProfile(), parent), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return owner_ && owner_->decideNavigation(url, isMainFrame);
    }

private:
    QPointer<WebPageView> owner_;
};

// The object the page's functions call through the web channel.
class WebBridgeEndpoint : public QObject {
    Q_OBJECT
public:
    explicit WebBridgeEndpoint(WebPageView* owner) : QObject(owner), owner_(owner) {}

    Q_INVOKABLE void clickTakePhoto(int argumentCount, const QString& fileType) {
        owner_->scriptCall(WebBridgeCommand::actionForTakePhotoCall(argumentCount, fileType.toStdString()));
    }
    Q_INVOKABLE void wxPay(int argumentCount, const QString& jsonText) {
        owner_->scriptCall(WebBridgeCommand::actionForPayCall(argumentCount, jsonText.toStdString()));
    }

private:
    WebPageView* owner_;
};

WebPageView::WebPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("webPageView"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: white;"));
    notFoundImageView_ = new QLabel(this);
    notFoundImageView_->setObjectName(QStringLiteral("notFoundImageView"));
    notFoundImageView_->setAlignment(Qt::AlignCenter);
    notFoundImageView_->setPixmap(uikit::imageNamed(QStringLiteral("Not_found_404@2x.png")));
    notFoundImageView_->hide();
    loadWebWaiting_ = new uikit::ActivityIndicatorView(this);
    loadWebWaiting_->setObjectName(QStringLiteral("loadWebWaiting"));
    makeWebView();
}

void WebPageView::setBridge(Bridge bridge) {
    bridge_ = std::move(bridge);
    renew();
}

void WebPageView::makeWebView() {
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("m_WebView"));
    auto* page = new WebBridgePage(this, view);
    if (bridge_.perform) {
        auto* channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("xdcjBridge"), new WebBridgeEndpoint(this));
        page->setWebChannel(channel, QWebEngineScript::MainWorld);
        QWebEngineScript script;
        script.setName(QStringLiteral("xdcjBridge"));
        script.setSourceCode(bridgeScriptText());
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        page->scripts().insert(script);
    }
    view->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, &WebPageView::onLoadFinished);
    view->setGeometry(rect());
    view->hide();
    webView_ = view;
    loadWebWaiting_->raise();
}

void WebPageView::renew() {
    if (webView_) {
        webView_->hide();
        webView_->deleteLater();
    }
    loadAccepted_ = false;
    ++pageNumber_;
    makeWebView();
}

void WebPageView::load(const QUrl& url) {
    if (!WebAddress::isLoadable(url)) {
        spdlog::warn("web pages: not loading \"{}\": only http and https pages are shown",
                     WebAddress::forLog(url.toString().toStdString()));
        showNotFound();
        return;
    }
    webView_->load(url);
}

bool WebPageView::decideNavigation(const QUrl& url, bool isMainFrame) {
    const std::string decoded = QUrl::fromPercentEncoding(url.toEncoded()).toStdString();
    spdlog::info("requestString=={}", WebAddress::forLog(decoded));
    if (WebBridgeCommand::parseAddress(decoded)) {
        // A command is carried out (from an accepted page only) and never loaded.
        if (bridge_.perform) {
            const QUrl page = webView_ ? webView_->page()->url() : QUrl();
            if (bridge_.mayUse && bridge_.mayUse(page)) {
                const auto action = WebBridgeCommand::actionForAddress(decoded);
                QMetaObject::invokeMethod(this, [this, action] { bridge_.perform(action); }, Qt::QueuedConnection);
            } else {
                spdlog::warn("web pages: a command from \"{}\" ignored: the page may not use the bridge",
                             WebAddress::forLog(page.toString().toStdString()));
            }
        }
        return false;
    }
    if (!followsNavigations_) {
        return false;
    }
    if (isMainFrame) {
        if (!WebAddress::isLoadable(url)) {
            return false;
        }
        ++pageNumber_;
        loadAccepted_ = true;
        webView_->hide();
        notFoundImageView_->hide();
        loadWebWaiting_->startAnimating();
    }
    return true;
}

void WebPageView::scriptCall(const WebBridgeCommand::Action& action) {
    const QUrl page = webView_ ? webView_->page()->url() : QUrl();
    if (!bridge_.perform || !bridge_.mayUse || !bridge_.mayUse(page)) {
        spdlog::warn("web pages: a call from \"{}\" ignored: the page may not use the bridge",
                     WebAddress::forLog(page.toString().toStdString()));
        return;
    }
    bridge_.perform(action);
}

void WebPageView::onLoadFinished(bool ok) {
    if (!loadAccepted_ || sender() != (webView_ ? webView_->page() : nullptr)) {
        // The end of a navigation the filter refused: the shown page stays.
        return;
    }
    loadAccepted_ = false;
    loadWebWaiting_->stopAnimating();
    if (!ok) {
        spdlog::warn("web pages: the page \"{}\" did not load",
                     WebAddress::forLog(webView_->page()->requestedUrl().toString().toStdString()));
        showNotFound();
        emit pageFinished(QString());
        return;
    }
    const std::uint64_t number = pageNumber_;
    evaluate(QStringLiteral("document.body ? document.body.innerText : ''"), [this, number](const QString& text) {
        if (number != pageNumber_) {
            return;
        }
        if (text.startsWith(QStringLiteral("404 Not Found"))) {
            showNotFound();
        } else {
            notFoundImageView_->hide();
            webView_->show();
        }
        evaluate(QStringLiteral("document.title"), [this, number](const QString& title) {
            if (number == pageNumber_) {
                emit pageFinished(title);
            }
        });
    });
}

void WebPageView::showNotFound() {
    loadWebWaiting_->stopAnimating();
    if (webView_) {
        webView_->hide();
    }
    notFoundImageView_->show();
}

void WebPageView::runScript(const QString& script) {
    if (webView_) {
        webView_->page()->runJavaScript(script);
    }
}

void WebPageView::evaluate(const QString& script, const std::function<void(const QString&)>& done) {
    if (!webView_) {
        return;
    }
    QPointer<WebPageView> self(this);
    webView_->page()->runJavaScript(script, [self, done](const QVariant& result) {
        if (self) {
            done(result.toString());
        }
    });
}

bool WebPageView::canGoBack() const { return webView_ && webView_->history()->canGoBack(); }

void WebPageView::goBack() {
    if (webView_) {
        webView_->back();
    }
}

bool WebPageView::isShowingPage() const { return webView_ && webView_->isVisible(); }

void WebPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (webView_) {
        webView_->setGeometry(rect());
    }
    notFoundImageView_->setGeometry(rect());
    loadWebWaiting_->setGeometry((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2, kSpinnerSize,
                                 kSpinnerSize);
}

}  // namespace briarton

#include "WebPageView.moc"
