// The web module: the browser views of the web screens over Qt WebEngine, loaded by the app the
// first time a web screen opens.
#include <algorithm>
#include <deque>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickWindow>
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

// The bridge lives in two script worlds of the page's main frame. The page's own world gets only
// clickTakePhoto and wxPay, which hand each call to the application's world as an event of the
// document; the web channel and its transport live in the application's world, out of every page
// script's reach, and are never taken off the page (taking a channel off a page while it loads
// crashes this browser). Both scripts act only in a document whose own origin is one of the
// bridge's origins, so a foreign document gets no bridge objects at all, also one that stays shown
// while an accepted navigation comes to nothing (a 204 answer).
constexpr const char* kCallEvent = "xdcj-bridge-call";

const char* kPageFunctions = R"JS(
(function (origins) {
    if (origins.indexOf(location.origin) < 0) { return; }
    var doc = document, dispatch = EventTarget.prototype.dispatchEvent, Event = CustomEvent;
    var stringify = JSON.stringify, text = String;
    function send(name, count, argument) {
        dispatch.call(doc, new Event('%1', {detail: stringify([name, count, argument])}));
    }
    window.clickTakePhoto = function () {
        send('clickTakePhoto', arguments.length, arguments.length > 1 ? text(arguments[1]) : '');
    };
    window.wxPay = function () {
        send('wxPay', arguments.length, arguments.length > 0 ? text(arguments[0]) : '');
    };
})(%2);
)JS";

// In the application's world: calls made before the channel is up wait for it.
const char* kChannelClient = R"JS(
(function (origins) {
    if (origins.indexOf(location.origin) < 0 || !window.qt || !qt.webChannelTransport) { return; }
    var endpoint = null, waiting = [];
    function call(c) { endpoint[c[0]](c[1], c[2]); }
    document.addEventListener('%1', function (event) {
        var c;
        try { c = JSON.parse(event.detail); } catch (e) { return; }
        if (!Array.isArray(c) || (c[0] !== 'clickTakePhoto' && c[0] !== 'wxPay')) { return; }
        if (endpoint) { call(c); } else { waiting.push(c); }
    });
    new QWebChannel(qt.webChannelTransport, function (channel) {
        endpoint = channel.objects.xdcjBridge;
        waiting.forEach(call);
        waiting = [];
    });
})(%2);
)JS";

QString channelScriptText() {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (channel.open(QIODevice::ReadOnly)) {
        return QString::fromUtf8(channel.readAll());
    }
    spdlog::error("web pages: the web channel's script is missing; pages cannot call the application");
    return {};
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
        // The browser draws its pages in software, into the widgets' own paint. With the default
        // graphics API its page is a GL texture, and the window it joins, drawn by the raster
        // painter until then, is destroyed and made again with a GL surface: the whole window
        // showed black for a moment as the first page of a run opened.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
// commands on to the page's owner, on the page's thread, with whether each is a document's own
// navigation straight to the command (the page's judge, given the request).
class CommandInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using Judge = std::function<bool(const QWebEngineUrlRequestInfo&)>;
    using Command = std::function<void(const QUrl&, const QUrl&, bool)>;
    CommandInterceptor(Judge isDirect, Command command, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), isDirect_(std::move(isDirect)), command_(std::move(command)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!isBridgeAddress(info.requestUrl())) {
            return;
        }
        QMetaObject::invokeMethod(
            parent(),
            [command = command_, url = info.requestUrl(), initiator = info.initiator(), direct = isDirect_(info)] {
                command(url, initiator, direct);
            },
            Qt::QueuedConnection);
    }

private:
    Judge isDirect_;
    Command command_;
};

// Every navigation of the page passes the owner's filter. With the bridge, the page has its
// channel from the start and keeps it; the origins whose documents get the bridge's scripts grow
// with each accepted main-frame navigation to an address that may use it.
class FilteringPage : public QWebEnginePage {
public:
    FilteringPage(const WebBrowserHandlers* handlers, QObject* parent)
        : QWebEnginePage(sharedProfile(), parent), handlers_(handlers) {
        // The main frame's navigation has arrived once a document of its address is shown (which
        // may change its address within itself later). One that ends without a document (an empty
        // answer, a download) is taken as still on its way: the browser's word of such an end does
        // not tell which of two navigations to one address it was.
        connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
            if (url.adjusted(QUrl::RemoveFragment) == mainFrameNavigation_) {
                mainFrameNavigation_.clear();
            }
        });
    }

    void setBridge(QWebChannel* channel) {
        bridged_ = true;
        setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        setUrlRequestInterceptor(new CommandInterceptor(
            [this](const QWebEngineUrlRequestInfo& info) { return isDirectNavigation(info); },
            [handlers = handlers_](const QUrl& url, const QUrl& initiator, bool direct) {
                if (handlers->bridgeCommand) {
                    handlers->bridgeCommand(url, initiator, direct);
                }
            },
            this));
        channelScript_ = channelScriptText();
        writeScripts();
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

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isBridgeAddress(url)) {
            // Let through to the interceptor, the one that knows which frame asked; never loaded.
            if (!bridged_) {
                return false;
            }
            commandNavigations_.push_back({url, isDocumentsOwn(type, isMainFrame)});
            if (commandNavigations_.size() > kRememberedCommandNavigations) {
                commandNavigations_.pop_front();
            }
            return true;
        }
        const bool follows = handlers_->decideNavigation && handlers_->decideNavigation(url, isMainFrame);
        if (follows && isMainFrame) {
            mainFrameNavigation_ = url.adjusted(QUrl::RemoveFragment);
            if (bridged_) {
                admit(url);
            }
        }
        return follows;
    }

private:
    // Whether a navigation to a command address, as the filter is told of it, is a document's own,
    // with no server's redirect between the document and the command. A redirect keeps the frame
    // and the initiator of the navigation's first request, so a foreign address that an accepted
    // document navigates to could answer with a command that looks like the document's.
    // The filter is told "Redirect" both for a server's redirect and for a location change that a
    // document makes while it loads (by script or a refresh), however the navigation began. A
    // navigation of any other type is a document's own. One told "Redirect" is the main frame's
    // document's own only while no navigation of the main frame is on its way: a server's redirect
    // is one step of a navigation that has not yet arrived. Which sub-frame a navigation is in is
    // not told, so a sub-frame's is never taken as its document's own; the frames a page makes for
    // its commands navigate straight to them.
    bool isDocumentsOwn(NavigationType type, bool isMainFrame) const {
        if (type != NavigationTypeRedirect) {
            return true;
        }
        return isMainFrame && !mainFrameNavigationOnItsWay();
    }

    // A navigation whose address is the one shown is no longer on its way: either it has arrived,
    // or it is a reload, which the shown document's own server answers.
    bool mainFrameNavigationOnItsWay() const {
        return !mainFrameNavigation_.isEmpty() && mainFrameNavigation_ != url().adjusted(QUrl::RemoveFragment);
    }

    // Whether a request for a command address is a frame's own navigation straight to it, as the
    // filter judged it; a picture, script, style sheet, prefetch, fetch or worker is never the
    // page's command, whatever it ends at.
    bool isDirectNavigation(const QWebEngineUrlRequestInfo& info) {
        const auto resource = info.resourceType();
        if (resource != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
            resource != QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
            return false;
        }
        const auto accepted = std::find_if(commandNavigations_.begin(), commandNavigations_.end(),
                                           [&info](const CommandNavigation& n) { return n.url == info.requestUrl(); });
        if (accepted == commandNavigations_.end()) {
            return false;
        }
        const bool documentsOwn = accepted->documentsOwn;
        commandNavigations_.erase(accepted);
        return documentsOwn;
    }

    void admit(const QUrl& url) {
        if (!handlers_->mayUseBridge || !handlers_->mayUseBridge(url)) {
            return;
        }
        // As the document itself gives its origin (location.origin): no default port.
        QUrl bare = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        const QString scheme = bare.scheme().toLower();
        if ((scheme == QLatin1String("http") && bare.port() == 80) || (scheme == QLatin1String("https") && bare.port() == 443)) {
            bare.setPort(-1);
        }
        const QString origin = bare.toString(QUrl::FullyEncoded).toLower();
        if (origins_.contains(origin)) {
            return;
        }
        origins_.append(origin);
        writeScripts();
    }

    void writeScripts() {
        const QString origins = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(origins_)).toJson(QJsonDocument::Compact));
        const auto script = [](const QString& name, const QString& source, quint32 world) {
            QWebEngineScript made;
            made.setName(name);
            made.setSourceCode(source);
            made.setInjectionPoint(QWebEngineScript::DocumentCreation);
            made.setWorldId(world);
            made.setRunsOnSubFrames(false);
            return made;
        };
        for (const QWebEngineScript& old : scripts().find(QStringLiteral("xdcjBridge"))) {
            scripts().remove(old);
        }
        scripts().insert(script(QStringLiteral("xdcjBridge"),
                                QString::fromUtf8(kPageFunctions).arg(QLatin1String(kCallEvent), origins),
                                QWebEngineScript::MainWorld));
        scripts().insert(script(QStringLiteral("xdcjBridge"),
                                channelScript_ + QString::fromUtf8(kChannelClient).arg(QLatin1String(kCallEvent), origins),
                                QWebEngineScript::ApplicationWorld));
    }

    // The command navigations accepted and not yet requested, oldest first; a few at most are
    // ever on their way at once.
    struct CommandNavigation {
        QUrl url;
        bool documentsOwn = false;
    };
    static constexpr std::size_t kRememberedCommandNavigations = 32;
    std::deque<CommandNavigation> commandNavigations_;
    // The address the main frame's latest accepted navigation has reached (after each server's
    // redirect), until a document of that address is shown; without fragment.
    QUrl mainFrameNavigation_;
    const WebBrowserHandlers* handlers_;
    bool bridged_ = false;
    QString channelScript_;
    QStringList origins_;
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
            page->setBridge(channel);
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
