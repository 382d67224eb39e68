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
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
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

bool isBridgeAddress(const QUrl& url) { return url.scheme().compare(QLatin1String(kBridgeScheme), Qt::CaseInsensitive) == 0; }

// A page's command address is handed to the screen by the page's request interceptor, which knows
// the frame that made it; it loads nothing. An aborted navigation leaves the frame's page as it was
// (a refused one would show an error page in its place).
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestAborted); }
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

// Sees every request of one page with the origin of the frame that made it; passes the bridge's
// commands on to the page's owner, on the page's thread.
class CommandInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    CommandInterceptor(std::function<void(const QUrl&, const QUrl&)> command, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), command_(std::move(command)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!isBridgeAddress(info.requestUrl())) {
            return;
        }
        QMetaObject::invokeMethod(
            parent(), [command = command_, url = info.requestUrl(), initiator = info.initiator()] { command(url, initiator); },
            Qt::QueuedConnection);
    }

private:
    std::function<void(const QUrl&, const QUrl&)> command_;
};

// Every navigation of the page passes the owner's filter, and at each one the page gets the bridge
// (its channel and script, given to setBridge) only when its new address may use it.
class FilteringPage : public QWebEnginePage {
public:
    FilteringPage(const WebBrowserHandlers* handlers, QObject* parent)
        : QWebEnginePage(sharedProfile(), parent), handlers_(handlers) {
        connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) { offerBridgeTo(url); });
    }

    void setBridge(QWebChannel* channel, const QWebEngineScript& script) {
        channel_ = channel;
        script_ = script;
        setUrlRequestInterceptor(new CommandInterceptor(
            [handlers = handlers_](const QUrl& url, const QUrl& initiator) {
                if (handlers->bridgeCommand) {
                    handlers->bridgeCommand(url, initiator);
                }
            },
            this));
    }

protected:
    // To the owner, who limits what pages may log; never Qt's own output, which nothing bounds.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        if (handlers_->consoleMessage) {
            handlers_->consoleMessage(level == ErrorMessageLevel     ? WebBrowserHandlers::ConsoleLevel::Error
                                      : level == WarningMessageLevel ? WebBrowserHandlers::ConsoleLevel::Warning
                                                                     : WebBrowserHandlers::ConsoleLevel::Info,
                                      message, line, source);
        }
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isBridgeAddress(url)) {
            // Let through to the interceptor, the one that knows which frame asked; never loaded.
            return channel_ != nullptr;
        }
        const bool follows = handlers_->decideNavigation && handlers_->decideNavigation(url, isMainFrame);
        if (follows && isMainFrame) {
            offerBridgeTo(url);
        }
        return follows;
    }

private:
    void offerBridgeTo(const QUrl& url) {
        if (!channel_) {
            return;
        }
        const bool may = handlers_->mayUseBridge && handlers_->mayUseBridge(url);
        if (may == (webChannel() != nullptr)) {
            return;
        }
        if (may) {
            setWebChannel(channel_, QWebEngineScript::MainWorld);
            scripts().insert(script_);
        } else {
            setWebChannel(nullptr, QWebEngineScript::MainWorld);
            scripts().remove(script_);
        }
    }

    const WebBrowserHandlers* handlers_;
    QPointer<QWebChannel> channel_;
    QWebEngineScript script_;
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
            // Made once, given to a page only while it shows an address that may use it.
            auto* channel = new QWebChannel(page);
            channel->registerObject(QStringLiteral("xdcjBridge"), new BridgeEndpoint(&handlers_, page));
            QWebEngineScript script;
            script.setName(QStringLiteral("xdcjBridge"));
            script.setSourceCode(bridgeScriptText());
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setRunsOnSubFrames(false);
            page->setBridge(channel, script);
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
    void stop() override { view_->stop(); }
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

extern "C" Q_DECL_EXPORT void briartonStartWebEngine() { briarton::sharedProfile(); }

#include "WebEngineBrowserView.moc"
