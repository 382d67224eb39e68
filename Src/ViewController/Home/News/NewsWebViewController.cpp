/*
 * Shows one article in a WebPageView above a bottom bar of four image buttons, whose tag (0 back,
 * 1 collect, 2 praise, 3 share) onMenuClicked switches on. The record in netWorkDic_ is held
 * through a shared pointer set by setNetWorkDic, and its isFavourite, isPraise and praise fields
 * decide the icons and badge. Collect and praise go out through askSubmitting with the
 * announcement their reply comes back on; each reply handler checks updateResult, edits the record
 * and redraws through showIcons. Sharing reads the page's title and text by script, then hands the
 * content to the platform share hook or to the clipboard.
 */
#include "ViewController/Home/News/NewsWebViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QResizeEvent>

#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/CommunityNewsManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/Routing/ModuleScreens.h"

namespace briarton {

namespace {

// Icon edge in pixels; resizeEvent also uses it to centre the praise icon and place its count.
constexpr int kIconSize = 22;

// Sharing without a platform hook: title and address on two lines go to the clipboard, always
// reported as a success.
void shareOnDesktop(QWidget*, const ShareContent& content, const std::function<void(const ShareResult&)>& done) {
    QApplication::clipboard()->setText(content.title + QLatin1Char('\n') + content.url);
    done({ShareResult::State::Success, {}});
}

}  // namespace

NewsWebViewController::NewsWebViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("NewsWebViewController"));
}

// The record's text for a key, or empty when textForKey finds none.
std::string NewsWebViewController::field(const char* key) const {
    return textForKey(*netWorkDic_, key).value_or("");
}

void NewsWebViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The article's page is green until the article shows over it; the grey spinner turns on it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kArticlePageColor);
    setPalette(palette);
    pageView_ = new WebPageView(this);
    pageView_->setBackgroundColor(kArticlePageColor);
    bar_ = new QLabel(this);
    bar_->setObjectName(QStringLiteral("menuBar"));
    // bar_ is held as a QWidget, so it is cast back to set its picture.
    static_cast<QLabel*>(bar_)->setPixmap(uikit::imageNamed(QStringLiteral("home_banr_98.png")));
    static_cast<QLabel*>(bar_)->setScaledContents(true);
    // The array index is the tag that the clicked lambda captures, so these names, the buttons_
    // slots and the cases of onMenuClicked must keep this order.
    const char* names[] = {"backButton", "collectButton", "praiseButton", "shareButton"};
    for (int tag = 0; tag < 4; ++tag) {
        auto* button = new uikit::ImageButton(bar_);
        button->setObjectName(QString::fromLatin1(names[tag]));
        button->setIconSize(QSize(kIconSize, kIconSize));
        connect(button, &QAbstractButton::clicked, this, [this, tag] { onMenuClicked(tag); });
        buttons_[tag] = button;
    }
    // Back and share icons are fixed; showIcons sets collect and praise from the record.
    static_cast<uikit::ImageButton*>(buttons_[0])->setImage(uikit::imageNamed(QStringLiteral("community_news_1.png")));
    static_cast<uikit::ImageButton*>(buttons_[3])->setImage(uikit::imageNamed(QStringLiteral("community_news_4.png")));
    praiseCount_ = new uikit::Label(bar_);
    praiseCount_->setObjectName(QStringLiteral("praiseCountLabel"));
    praiseCount_->setAlignment(Qt::AlignCenter);
    praiseCount_->setFont(uikit::systemFontOfSize(8));
    praiseCount_->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 7px;").arg(css(kBadgeColor)));
    // Draws the record as it is now; the reply handlers redraw after each change.
    showIcons();

    // Each handler changes the record only when its reply succeeded.
    observe(CommunityNewsAnnouncements::kAddCollect, &NewsWebViewController::onRequestAddCollectResponse_UI);
    observe(CommunityNewsAnnouncements::kRemoveCollect, &NewsWebViewController::onRequestRemoveCollectResponse_UI);
    observe(CommunityNewsAnnouncements::kPraise, &NewsWebViewController::onRequestPraiseResponse_UI);
}

void NewsWebViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The bar is hidden without animation and the page reloaded from webURL_ on every appearance,
    // including on return from registration.
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(true, false);
    }
    pageView_->load(WebAddress::loadableUrl(webURL_.toStdString()));
}

void NewsWebViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(false, false);
    }
}

void NewsWebViewController::showIcons() {
    auto* collect = static_cast<uikit::ImageButton*>(buttons_[1]);
    // Only "Y" shows the pressed icon; any other value, or none, shows the normal one.
    collect->setImage(uikit::imageNamed(field("isFavourite") == "Y" ? QStringLiteral("community_news_pre_2.png")
                                                                     : QStringLiteral("community_news_nor_2.png")));
    auto* praise = static_cast<uikit::ImageButton*>(buttons_[2]);
    praise->setImage(uikit::imageNamed(field("isPraise") == "Y" ? QStringLiteral("community_news_pre_3.png")
                                                                 : QStringLiteral("community_news_nor_3.png")));
    // atoi gives 0 for empty or non-numeric text, which hides the badge; the badge shows the raw
    // text.
    const int count = std::atoi(field("praise").c_str());
    praiseCount_->setText(QString::fromStdString(field("praise")));
    praiseCount_->setVisible(count != 0);
}

bool NewsWebViewController::isVisitor() const {
    const auto account = currentAccount();
    // With no account the user is not a visitor.
    return account && account->userType() == std::optional<std::string>("05");
}

void NewsWebViewController::onMenuClicked(int tag) {
    // The article id every request uses; empty when the record has none.
    const std::string article = field("communityNewsId");
    switch (tag) {
    case 0:
        if (navigationController()) {
            navigationController()->popViewController(true);
        }
        return;
    case 1:
        if (isVisitor()) {
            askToRegister();
        } else if (field("isFavourite") == "N") {
            askSubmitting(buttons_[1], CommunityNewsAnnouncements::kAddCollect, [&article](BusinessManager& managers) {
                managers.communityNewsManager().requestAddCollect(article);
            });
        } else {
            askSubmitting(buttons_[1], CommunityNewsAnnouncements::kRemoveCollect, [&article](BusinessManager& managers) {
                managers.communityNewsManager().requestRemoveCollect(article);
            });
        }
        return;
    case 2:
        if (isVisitor()) {
            askToRegister();
        } else if (field("isPraise") == "N") {
            askSubmitting(buttons_[2], CommunityNewsAnnouncements::kPraise, [&article](BusinessManager& managers) {
                managers.communityNewsManager().requestPraise(article);
            });
        }
        return;
    case 3: inviteJoin(); return;
    default: return;
    }
}

void NewsWebViewController::askToRegister() {
    confirm(
        QStringLiteral("此功能需要注册，现在注册吗？"),
        [this] {
            // The confirmation may come after the page has left its navigation, and then nothing
            // is pushed.
            if (!navigationController()) {
                return;
            }
            uikit::ViewController* screen = makeRegistrationScreen();
            screen->setHidesBottomBarWhenPushed(true);
            // The registration gets the bar back as this page disappears, with its title and its way
            // back; this page hides it again when the resident comes back to it.
            navigationController()->pushViewController(screen, true);
        },
        this, this);
}

bool NewsWebViewController::done(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Success is judged by updateResult; otherwise the reply's result text is shown and the record
    // and icons stay as they were.
    if (replySucceeded(reply, "updateResult")) {
        return true;
    }
    showMessage(resultText(reply));
    return false;
}

void NewsWebViewController::applyReply(const Notification& notification, const std::function<void()>& change) {
    if (done(notification)) {
        change();
        showIcons();
    }
}

void NewsWebViewController::onRequestAddCollectResponse_UI(const Notification& notification) {
    // A collect reply marks the record as a favourite.
    applyReply(notification, [this] { (*netWorkDic_)["isFavourite"] = "Y"; });
}

void NewsWebViewController::onRequestRemoveCollectResponse_UI(const Notification& notification) {
    // A removal reply clears the favourite mark.
    applyReply(notification, [this] { (*netWorkDic_)["isFavourite"] = "N"; });
}

void NewsWebViewController::onRequestPraiseResponse_UI(const Notification& notification) {
    // Marks praised and adds one to the count: "4" becomes "5", and an empty count becomes "1".
    applyReply(notification, [this] {
        (*netWorkDic_)["isPraise"] = "Y";
        (*netWorkDic_)["praise"] = std::to_string(std::atoi(field("praise").c_str()) + 1);
    });
}

void NewsWebViewController::inviteJoin() {
    auto content = std::make_shared<ShareContent>();
    const std::string picture = field("picUrl");
    // The picture address is percent-decoded; without one the image stays empty.
    content->imageUrl = picture.empty() ? QString() : QUrl::fromPercentEncoding(QByteArray::fromStdString(picture));
    // Tokens are removed from the shared address.
    content->url = QString::fromStdString(WebAddress::withoutTokens(webURL_.toStdString()));
    // Only the final callback checks the pointer, skipping the result message once the page is
    // gone.
    QPointer<NewsWebViewController> self(this);
    // The two scripts are chained: title first, then the page's text, and only then the share, all
    // filling the one shared content.
    pageView_->evaluate(QStringLiteral("document.title"), [self, content](const QString& title) {
        content->title = title;
        self->pageView_->evaluate(QStringLiteral("document.documentElement.innerText"), [self, content](const QString& text) {
            content->text = text;
            const auto finished = [self](const ShareResult& result) {
                if (self) {
                    showShareResult(result.state, result.error, self);
                }
            };
            const WebPageSource& source = webPageSource();
            // The platform's share hook when set, otherwise the clipboard.
            if (source.share) {
                source.share(self, *content, finished);
            } else {
                shareOnDesktop(self, *content, finished);
            }
        });
    });
}

void NewsWebViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (!pageView_) {
        return;
    }
    const int width = this->width();
    // The page takes all but the 49-pixel bar at the bottom.
    pageView_->setGeometry(0, 0, width, height() - kBarHeight);
    bar_->setGeometry(0, height() - kBarHeight, width, kBarHeight);
    // Buttons split the width evenly: 375 gives 93 each, leaving 3 pixels at the right.
    const int buttonWidth = width / 4;
    for (int tag = 0; tag < 4; ++tag) {
        buttons_[tag]->setGeometry(tag * buttonWidth, 0, buttonWidth, kBarHeight);
    }
    // The count sits by the praise icon's top right.
    const int praiseIconLeft = 2 * buttonWidth + (buttonWidth - kIconSize) / 2;
    // With width 375 the icon starts at 186 + 35 = 221, so the badge spans 234 to 248, 8 from the
    // bar's top; raise keeps it over the buttons.
    praiseCount_->setGeometry(praiseIconLeft + 13, 8, 14, 14);
    praiseCount_->raise();
}

}  // namespace briarton
