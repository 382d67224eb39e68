#include "ViewController/CommonView/WebPageView.h"

#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

#include <spdlog/spdlog.h>

#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/OncePainted.h"
#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/Modules/HttpTransportModule.h"
#include "Platform/Qt/Modules/WebBrowserView.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"

namespace briarton {

namespace {

constexpr int kSpinnerSize = 60;
// Between the paint of the screen and the browser's making, and between that and its first page:
// the main thread goes back to waiting.
constexpr int kBrowserPauseMs = 10;

// What a page writes to its console: its warnings and errors, among the lines of pages. Its plain
// messages are left out, as the browser itself leaves them out of its output.
void logConsoleMessage(WebBrowserHandlers::ConsoleLevel level, const QString& message, int line,
                       const QString& source) {
    if (level == WebBrowserHandlers::ConsoleLevel::Info) {
        return;
    }
    Log::fromPage(level == WebBrowserHandlers::ConsoleLevel::Error ? spdlog::level::err : spdlog::level::warn,
                  fmt::format("web pages: console of \"{}\" line {}: {}", WebAddress::forLog(source.toStdString()),
                              line, message.toStdString()));
}

}  // namespace

WebPageView::WebPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("webPageView"));
    setAutoFillBackground(true);
    setBackgroundColor(Qt::white);
    notFoundImageView_ = new QLabel(this);
    notFoundImageView_->setObjectName(QStringLiteral("notFoundImageView"));
    notFoundImageView_->setAlignment(Qt::AlignCenter);
    notFoundImageView_->setPixmap(uikit::imageNamed(QStringLiteral("Not_found_404@2x.png")));
    notFoundImageView_->hide();
    loadWebWaiting_ = new uikit::ActivityIndicatorView(this, uikit::ActivityIndicatorView::Style::Gray);
    loadWebWaiting_->setObjectName(QStringLiteral("loadWebWaiting"));
}

void WebPageView::setBackgroundColor(const QColor& colour) {
    // The palette, not a style sheet: a style sheet's background is not drawn by a plain widget,
    // and its polish gives the view the window's colour (the app's orange) in place of its own.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

WebPageView::~WebPageView() {
    // The browser answers the scripts still on their way as it goes, with nothing. It goes first,
    // while this view is whole, so that those answers find the view closing and reach nobody, instead
    // of reaching parts of it that are already gone.
    closing_ = true;
    delete webView_;
}

void WebPageView::startEngineAhead() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // Mapping the engine's libraries takes a fifth of a second's processor time: a worker does it,
    // after the transport's module, which the start's first request (a login) needs meanwhile. Only
    // the engine's own start must be on the main thread.
    ModuleLoader::loadInBackground({kHttpModule, kWebModule}, [] {
        if (auto* const start = ModuleLoader::entryOf<StartWebEngine>(kWebModule, kStartWebEngineEntry)) {
            start();
        }
    });
}

void WebPageView::setBridge(Bridge bridge) {
    bridge_ = std::move(bridge);
    renew();
}

void WebPageView::makeWebView() {
    static auto* const make = ModuleLoader::entryOf<MakeWebBrowserView>(kWebModule, kMakeWebBrowserViewEntry);
    if (!make) {
        return;
    }
    WebBrowserView* view = make(this, static_cast<bool>(bridge_.perform));
    view->setObjectName(QStringLiteral("m_WebView"));
    QPointer<WebPageView> self(this);
    QPointer<WebBrowserView> made(view);
    // A view being replaced may still report; only the current one is heard.
    auto current = [self, made] { return self && made && self->webView_ == made; };
    view->setHandlers({
        [self, current](const QUrl& url, bool isMainFrame) { return current() && self->decideNavigation(url, isMainFrame); },
        [self, current](const QUrl& page) { return current() && self->mayUseBridge(page); },
        [self, current](const QUrl& address, const QUrl& initiator, bool direct) {
            if (current()) {
                self->bridgeCommand(address, initiator, direct);
            }
        },
        [self, current](bool ok) {
            if (current()) {
                self->onLoadFinished(ok);
            }
        },
        [self, current](const QString& function, int argumentCount, const QString& argument) {
            if (current()) {
                self->scriptCall(function, argumentCount, argument);
            }
        },
        &logConsoleMessage,
    });
    view->setGeometry(rect());
    view->hide();
    webView_ = view;
    loadWebWaiting_->raise();
}

void WebPageView::renew() {
    waitingLoad_.clear();
    if (webView_) {
        webView_->hide();
        webView_->deleteLater();
        webView_ = nullptr;
    }
    loadAccepted_ = false;
    loadTimeout_.cancel();
    ++pageNumber_;
}

void WebPageView::load(const QUrl& url) {
    waitingLoad_.clear();
    if (!WebAddress::isLoadable(url)) {
        spdlog::warn("web pages: not loading \"{}\": only http and https pages are shown",
                     WebAddress::forLog(url.toString().toStdString()));
        showNotFound();
        return;
    }
    if (webView_) {
        webView_->load(url);
        return;
    }
    // A browser's making and its first page hold the main thread for a while (the first of the run
    // the longest): not in the tap that opened the screen, but once the screen has been painted,
    // with the spinner turning meanwhile.
    waitingLoad_ = url;
    notFoundImageView_->hide();
    loadWebWaiting_->startAnimating();
    if (browserDue_) {
        return;
    }
    browserDue_ = true;
    uikit::runOncePainted(
        this,
        [this] {
            browserDue_ = false;
            if (waitingLoad_.isEmpty() || webView_) {
                return;
            }
            makeWebView();
            if (!webView_) {
                waitingLoad_.clear();
                showNotFound();
                return;
            }
            // The first page in a step of its own: the browser's making and its first load each hold
            // the main thread for a while. A load or a renewal meanwhile takes the waiting address.
            QTimer::singleShot(kBrowserPauseMs, this, [this] {
                const QUrl waiting = waitingLoad_;
                waitingLoad_.clear();
                if (!waiting.isEmpty() && webView_) {
                    webView_->load(waiting);
                }
            });
        },
        kBrowserPauseMs);
}

bool WebPageView::mayUseBridge(const QUrl& page) const {
    return bridge_.perform && bridge_.mayUse && bridge_.mayUse(page);
}

// A command is carried out only when the page shown may use the bridge and a frame of that page's
// origin navigated straight to the command: a frame of another site inside an accepted page, one
// that sends the whole page to a command address, or a foreign address that the page loads and
// that redirects to one, reaches nothing.
void WebPageView::bridgeCommand(const QUrl& address, const QUrl& initiator, bool direct) {
    const std::string decoded = QUrl::fromPercentEncoding(address.toEncoded()).toStdString();
    Log::fromPage(spdlog::level::info, "requestString==" + WebAddress::forLog(decoded));
    const QUrl page = webView_ ? webView_->url() : QUrl();
    if (!direct) {
        Log::fromPage(spdlog::level::warn,
                      fmt::format("web pages: a command reached through a redirect, a sub-resource or a worker of "
                                  "the page \"{}\" ignored: only the page's own navigations are commands",
                                  WebAddress::forLog(page.toString().toStdString())));
        return;
    }
    if (!mayUseBridge(page) || !WebAddress::sameOrigin(initiator, page)) {
        Log::fromPage(spdlog::level::warn,
                      fmt::format("web pages: a command from \"{}\" in the page \"{}\" ignored: only the page's own "
                                  "frames of an accepted page may use the bridge",
                                  WebAddress::forLog(initiator.toString().toStdString()),
                                  WebAddress::forLog(page.toString().toStdString())));
        return;
    }
    bridge_.perform(WebBridgeCommand::actionForAddress(decoded));
}

bool WebPageView::decideNavigation(const QUrl& url, bool isMainFrame) {
    const std::string decoded = QUrl::fromPercentEncoding(url.toEncoded()).toStdString();
    Log::fromPage(spdlog::level::info, "requestString==" + WebAddress::forLog(decoded));
    if (WebBridgeCommand::parseAddress(decoded)) {
        // Commands come through bridgeCommand, with the frame that made them; none is loaded.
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
        TimerSource* timers = webPageSource().timers;
        loadTimeout_ = TimerHandle(timers ? *timers : eventLoopTimers_, webPageSource().pageTimeout,
                                   [this] { onLoadTimedOut(); });
    }
    return true;
}

void WebPageView::scriptCall(const QString& function, int argumentCount, const QString& argument) {
    const QUrl page = webView_ ? webView_->url() : QUrl();
    if (!mayUseBridge(page)) {
        Log::fromPage(spdlog::level::warn, fmt::format("web pages: a call from \"{}\" ignored: the page may not use "
                                                       "the bridge",
                                                       WebAddress::forLog(page.toString().toStdString())));
        return;
    }
    bridge_.perform(function == QStringLiteral("wxPay")
                        ? WebBridgeCommand::actionForPayCall(argumentCount, argument.toStdString())
                        : WebBridgeCommand::actionForTakePhotoCall(argumentCount, argument.toStdString()));
}

void WebPageView::onLoadFinished(bool ok) {
    if (!loadAccepted_) {
        // The end of a navigation the filter refused: the shown page stays.
        return;
    }
    loadAccepted_ = false;
    loadTimeout_.cancel();
    loadWebWaiting_->stopAnimating();
    if (!ok) {
        spdlog::warn("web pages: the page \"{}\" did not load",
                     WebAddress::forLog(webView_->requestedUrl().toString().toStdString()));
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

// A server that takes the request and never answers would keep the spinner up for good: the page
// gives up as a failed one does, and a late answer finds it no longer waited for.
void WebPageView::onLoadTimedOut() {
    loadTimeout_.cancel();
    if (!loadAccepted_) {
        return;
    }
    loadAccepted_ = false;
    ++pageNumber_;
    spdlog::warn("web pages: the page \"{}\" did not load within {} ms",
                 WebAddress::forLog(webView_ ? webView_->requestedUrl().toString().toStdString() : std::string()),
                 webPageSource().pageTimeout.count());
    if (webView_) {
        webView_->stop();
    }
    showNotFound();
    emit pageFinished(QString());
}

void WebPageView::awaitAddress() {
    if (webView_) {
        webView_->hide();
    }
    notFoundImageView_->hide();
    loadWebWaiting_->startAnimating();
}

void WebPageView::giveUp() {
    waitingLoad_.clear();
    showNotFound();
    emit pageFinished(QString());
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
        webView_->runJavaScript(script, nullptr);
    }
}

void WebPageView::evaluate(const QString& script, const std::function<void(const QString&)>& done) {
    if (!webView_) {
        // No page yet (none loaded, or its address was refused): as an empty page answers.
        QMetaObject::invokeMethod(this, [done] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    QPointer<WebPageView> self(this);
    webView_->runJavaScript(script, [self, done](const QVariant& result) {
        if (self && !self->closing_) {
            done(result.toString());
        }
    });
}

bool WebPageView::canGoBack() const { return webView_ && webView_->canGoBack(); }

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

