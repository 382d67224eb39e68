#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace briarton {

// A browser view from the web module (libbriarton_web), the one part of the app that links Qt
// WebEngine. It reaches its owner only through these handlers, so the module needs nothing of the
// app but this header.
struct WebBrowserHandlers {
    // Every navigation of the page but the bridge's commands; true to follow it.
    std::function<bool(const QUrl& url, bool isMainFrame)> decideNavigation;
    // Whether a page of this address gets the bridge: its functions and the channel they call
    // through. Asked for every main-frame navigation the page follows (links, redirects, history);
    // a document gets the functions only once it is shown with an origin so accepted. Other pages
    // and every sub-frame get none.
    std::function<bool(const QUrl& page)> mayUseBridge;
    // A bridge command ("xdcj" address) of any frame, with the origin of the frame that made the
    // navigation (empty when the browser itself made it), and whether that frame's document navigated
    // straight to it (no server's or worker's redirect on the way, however the navigation began, and
    // no sub-resource). It is never loaded.
    std::function<void(const QUrl& address, const QUrl& initiator, bool direct)> bridgeCommand;
    std::function<void(bool ok)> loadFinished;
    // A page's call of a bridge function ("clickTakePhoto" or "wxPay"): how many arguments it
    // passed and the one the bridge reads, as text.
    std::function<void(const QString& function, int argumentCount, const QString& argument)> bridgeCall;
    // What the page writes to its console, with the script's address and line.
    enum class ConsoleLevel { Info, Warning, Error };
    std::function<void(ConsoleLevel level, const QString& message, int line, const QString& source)> consoleMessage;
};

class WebBrowserView : public QWidget {
public:
    using QWidget::QWidget;

    virtual void setHandlers(WebBrowserHandlers handlers) = 0;
    virtual void load(const QUrl& url) = 0;
    // Gives up the page being loaded; the page shown before stays.
    virtual void stop() = 0;
    // The address shown, and the one last asked for (which a failed load never reached).
    virtual QUrl url() const = 0;
    virtual QUrl requestedUrl() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual bool canGoBack() const = 0;
    virtual void back() = 0;
};

// The module's entry point: a new view, with the page bridge (the web channel and its script)
// when asked for.
using MakeWebBrowserView = WebBrowserView*(QWidget* parent, bool withBridge);
// Starts the browser engine (its one profile) ahead of the first view; the first view starts it
// otherwise. Main thread only; a second call does nothing.
using StartWebEngine = void();
inline constexpr const char* kWebModule = "web";
inline constexpr const char* kMakeWebBrowserViewEntry = "briartonMakeWebBrowserView";
inline constexpr const char* kStartWebEngineEntry = "briartonStartWebEngine";

}  // namespace briarton
