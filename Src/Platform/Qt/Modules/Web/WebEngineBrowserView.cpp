// The web module: the browser views of the web screens over Qt WebEngine, loaded by the app the
// first time a web screen opens.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QResizeEvent>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/WebBrowserView.h"

// Qt WebEngine's own set-up of the OpenGL context its pages share with the window, which it runs
// itself when it is linked to the program; from a module loaded after the QApplication exists,
// it must be called before the first browser starts (without it Qt 6.4 crashes there).
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace briarton {

namespace {

constexpr const char* kBridgeScheme = "xdcj";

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

// A page's command address is read by the screen before it loads; should one get through, it
// loads nothing.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// The bridge's "xdcj" scheme, registered before the browser starts (its first profile), so that a
// page's navigation to it reaches the screen, never the desktop.
void registerBridgeScheme() {
    QWebEngineUrlScheme scheme(kBridgeScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The one browsing profile of every web screen: cookies live as long as the run; pages may not
// read local files, and unknown schemes are never handed to the desktop.
QWebEngineProfile* sharedProfile() {
    static QWebEngineProfile* profile = [] {
        QtWebEngineCore::initialize();
        registerBridgeScheme();
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        QWebEngineSettings* settings = made->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        made->installUrlSchemeHandler(kBridgeScheme, new RefusingSchemeHandler(made));
        return made;
    }();
    return profile;
}

// Every navigation of the page passes the owner's filter.
class FilteringPage : public QWebEnginePage {
public:
    FilteringPage(const WebBrowserHandlers* handlers, QObject* parent)
        : QWebEnginePage(sharedProfile(), parent), handlers_(handlers) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return handlers_->decideNavigation && handlers_->decideNavigation(url, isMainFrame);
    }

private:
    const WebBrowserHandlers* handlers_;
};

// The object the page's functions call through the web channel.
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    BridgeEndpoint(const WebBrowserHandlers* handlers, QObject* parent) : QObject(parent), handlers_(handlers) {}

    Q_INVOKABLE void clickTakePhoto(int argumentCount, const QString& fileType) {
        call(QStringLiteral("clickTakePhoto"), argumentCount, fileType);
    }
    Q_INVOKABLE void wxPay(int argumentCount, const QString& jsonText) {
        call(QStringLiteral("wxPay"), argumentCount, jsonText);
    }

private:
    void call(const QString& function, int argumentCount, const QString& argument) {
        if (handlers_->bridgeCall) {
            handlers_->bridgeCall(function, argumentCount, argument);
        }
    }

    const WebBrowserHandlers* handlers_;
};

class WebEngineBrowserView final : public WebBrowserView {
public:
    WebEngineBrowserView(QWidget* parent, bool withBridge) : WebBrowserView(parent) {
        view_ = new QWebEngineView(this);
        auto* page = new FilteringPage(&handlers_, view_);
        if (withBridge) {
            auto* channel = new QWebChannel(page);
            channel->registerObject(QStringLiteral("xdcjBridge"), new BridgeEndpoint(&handlers_, page));
            page->setWebChannel(channel, QWebEngineScript::MainWorld);
            QWebEngineScript script;
            script.setName(QStringLiteral("xdcjBridge"));
            script.setSourceCode(bridgeScriptText());
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setRunsOnSubFrames(false);
            page->scripts().insert(script);
        }
        view_->setPage(page);
        QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (handlers_.loadFinished) {
                handlers_.loadFinished(ok);
            }
        });
    }

    // The browser goes before the handlers it calls.
    ~WebEngineBrowserView() override { delete view_; }

    void setHandlers(WebBrowserHandlers handlers) override { handlers_ = std::move(handlers); }
    void load(const QUrl& url) override { view_->load(url); }
    QUrl url() const override { return view_->page()->url(); }
    QUrl requestedUrl() const override { return view_->page()->requestedUrl(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override {
        if (done) {
            view_->page()->runJavaScript(script, std::move(done));
        } else {
            view_->page()->runJavaScript(script);
        }
    }
    bool canGoBack() const override { return view_->history()->canGoBack(); }
    void back() override { view_->back(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        WebBrowserView::resizeEvent(event);
        view_->setGeometry(rect());
    }

private:
    WebBrowserHandlers handlers_;
    QWebEngineView* view_ = nullptr;
};

}  // namespace

}  // namespace briarton

extern "C" Q_DECL_EXPORT briarton::WebBrowserView* briartonMakeWebBrowserView(QWidget* parent, bool withBridge) {
    return new briarton::WebEngineBrowserView(parent, withBridge);
}

#include "WebEngineBrowserView.moc"
