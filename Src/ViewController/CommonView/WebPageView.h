#pragma once

#include <cstdint>
#include <functional>

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "ViewController/CommonView/WebBridge/WebBridgeCommand.h"

#include "Door/device/TimerSource.h"
#include "Platform/Qt/Modules/WebBrowserView.h"
#include "Platform/Qt/QtTimerSource.h"

class QLabel;

namespace briarton {

namespace uikit {
class ActivityIndicatorView;
}

// The page area of the web screens: the browser view, the not-found picture that takes its place
// when a page fails or answers "404 Not Found", and the grey spinner while a page loads. It loads only
// http and https addresses, numbers every page it accepts (so that a late answer can tell whether
// the page it was meant for is still shown), and, when the bridge is on, hands the screen the
// commands a page sends, as "xdcj" navigations or as calls of clickTakePhoto and wxPay, but only
// from the main frame of a page whose address the screen accepts: a navigation counts only when
// the frame that made it is of that page's origin, and only such a page gets the functions. The browser itself comes from the web module and is
// made by the first load, not before: the first browser of the process starts the web engine, which
// holds the main thread for the better part of a second, and a page view that nobody has looked at yet
// (the shop tab, built with the other tabs right after a login) must not hold up the screen in view.
// Nor is it made in the load itself, which a tap that opens the screen makes: the spinner turns, and
// the browser is made and given the page once the screen has been painted.
// Without the module every page shows the not-found picture.
class WebPageView : public QWidget {
    Q_OBJECT
public:
    struct Bridge {
        std::function<bool(const QUrl& page)> mayUse;
        std::function<void(const WebBridgeCommand::Action&)> perform;
    };

    explicit WebPageView(QWidget* parent = nullptr);

    // Starts the browser engine ahead of the first page, once: the web module loads on a worker
    // thread, and the engine starts on the main thread as soon as the module is there. A page
    // opened before then waits for the module as it would have without this.
    static void startEngineAhead();
    // Answers of scripts still on their way are dropped.
    ~WebPageView() override;

    // What shows under the spinner and the not-found picture until a page does; white unless set.
    void setBackgroundColor(const QColor& colour);
    // On for the page screens, off for article pages. Set before the first load.
    void setBridge(Bridge bridge);
    // While false, the page's navigations are refused (a photo request waits).
    void setFollowsNavigations(bool follows) { followsNavigations_ = follows; }
    bool followsNavigations() const { return followsNavigations_; }

    // Loads the address; an address that is not http or https shows the not-found picture, and so
    // does a page that has not loaded within the page time-out of webPageSource(). Without a
    // browser yet, the address waits for the view's next paint (a later load or a renewal replaces
    // it).
    void load(const QUrl& url);
    // Drops the browser view with its history; the next load makes a fresh one.
    void renew();
    // The address to load is still being fetched (the shop's token): the spinner turns meanwhile.
    void awaitAddress();
    // No address could be had: the not-found picture, and the page is finished as a failed one is.
    void giveUp();
    void runScript(const QString& script);
    void evaluate(const QString& script, const std::function<void(const QString&)>& done);
    bool canGoBack() const;
    void goBack();

    std::uint64_t pageNumber() const { return pageNumber_; }
    // None before the first load and after a renewal.
    WebBrowserView* webView() const { return webView_; }
    QLabel* notFoundImageView() const { return notFoundImageView_; }
    uikit::ActivityIndicatorView* loadWebWaiting() const { return loadWebWaiting_; }
    bool isShowingPage() const;

signals:
    // A page has loaded and is shown (or the not-found picture is); its title as the page gives it.
    void pageFinished(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The navigation filter; true to follow.
    bool decideNavigation(const QUrl& url, bool isMainFrame);
    bool mayUseBridge(const QUrl& page) const;
    void bridgeCommand(const QUrl& address, const QUrl& initiator, bool direct);
    void scriptCall(const QString& function, int argumentCount, const QString& argument);
    void onLoadFinished(bool ok);
    void onLoadTimedOut();
    void showNotFound();
    void makeWebView();

    QPointer<WebBrowserView> webView_;
    // The address of a load that waits for the screen's paint to make the browser; empty when none.
    QUrl waitingLoad_;
    bool browserDue_ = false;
    bool closing_ = false;
    QLabel* notFoundImageView_ = nullptr;
    uikit::ActivityIndicatorView* loadWebWaiting_ = nullptr;
    QtTimerSource eventLoopTimers_;
    TimerHandle loadTimeout_;
    Bridge bridge_;
    bool followsNavigations_ = true;
    bool loadAccepted_ = false;
    std::uint64_t pageNumber_ = 0;
};

}  // namespace briarton
