/*
 * Shows the community's news articles under an advertising carousel and a bar of categories, and
 * opens a tapped article as a web page. PagedList fetches the articles of the selected category
 * page by page, and each reply is copied into objectArray_, which is what the table counts and
 * draws. The categories come from a stored dictionary that a new dictionary reply replaces. The
 * carousel shows stored ads that an ad reply refreshes. While shown, the screen hides the
 * navigation bar and draws its own back button and title over the carousel.
 */
#include "ViewController/Home/News/CommunityNewsListViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/CommunityNewsManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/DictionaryEntries.h"
#include "ViewController/CommonView/ListRowTap.h"
#include "ViewController/Home/ConfiguredTabRows.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

CommunityNewsListViewController::CommunityNewsListViewController(QWidget* parent)
    : BaseViewController(parent), performer_(this, nullptr) {
    setObjectName(QStringLiteral("CommunityNewsListViewController"));
}

Dict CommunityNewsListViewController::categoriesWith(const std::optional<Dict>& entries) {
    // The first category is always "全部" with kAllCode, and stored entries that are not objects, or
    // input that is not an array, add nothing. For example, a stored array of one object and one
    // text gives two categories.
    Dict categories = Dict::array();
    categories.push_back(Dict{{"code", kAllCode}, {"value", "全部"}});
    if (entries && entries->is_array()) {
        for (const Dict& entry : *entries) {
            if (entry.is_object()) {
                categories.push_back(entry);
            }
        }
    }
    return categories;
}

void CommunityNewsListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    carousel_ = new CommunityNewAdViewController(this);
    carousel_->setObjectName(QStringLiteral("newsCarousel"));
    carousel_->setPerformer(&performer_);

    auto* back = new uikit::ImageButton(this);
    back->setObjectName(QStringLiteral("newsBackButton"));
    back->setImage(uikit::imageNamed(QStringLiteral("icon_back.png")));
    back->setImage(uikit::imageNamed(QStringLiteral("icon_back_down.png")), uikit::ControlStateHighlighted);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (navigationController()) {
            navigationController()->popViewController(true);
        }
    });
    backButton_ = back;
    titleLabel_ = addLabel(this, {}, newTitle_, {18, Qt::white, Qt::AlignCenter});
    titleLabel_->setObjectName(QStringLiteral("newsTitleLabel"));

    tableView_ = addPagedTable(this, this, this);
    // Set before the list is built so that its first request, through sortCode, sends no category.
    selectedCode_ = kAllCode;

    paging_ = std::make_unique<PagedList>(
        replies(), tableView_, PageNumberList("objectArray", PageNumberList::EmptyFirstPage::Replaces),
        PagedList::Requests{[this](BusinessManager& managers) {
                                // sortCode is read at each request, so a new category takes effect
                                // on the next refresh.
                                managers.communityNewsManager().requestCommunityNewsList(std::string("1"),
                                                                                         std::string(kRegion), sortCode());
                            },
                            [this](BusinessManager& managers, const std::string& page) {
                                managers.communityNewsManager().requestCommunityNewsMoreList(page, std::string(kRegion),
                                                                                             sortCode());
                            }},
        CommunityNewsAnnouncements::kList, CommunityNewsAnnouncements::kMoreList);
    // On each first page all rows are taken again, and the table returns to the top only when a
    // category change asked for it; scrollToTop_ is cleared either way.
    paging_->setOnFirstPage([this](bool) {
        takeRecords(0);
        // Another category's articles start at the top.
        if (std::exchange(scrollToTop_, false)) {
            tableView_->verticalScrollBar()->setValue(0);
        }
    });
    // A next page passes the index of its first row, so only the new rows are copied.
    paging_->setOnMoreRows([this](std::size_t firstNew) { takeRecords(firstNew); });
    observe(ConfigAnnouncements::kAdConfig, &CommunityNewsListViewController::onAdConfigResponse_UI);
    observe(ConfigAnnouncements::kDictionary, &CommunityNewsListViewController::onDictionaryResponse_UI);

    // Stored ads show at once, and the request's reply shows the fresh ones.
    showStoredAds();
    ask(ConfigAnnouncements::kAdConfig, [this](BusinessManager& managers) {
        SystemConfigManager& configs = managers.systemConfigManager();
        configs.requestAdConfig(ConfiguredTabRows::settingLevelOf(configs.systemConfigWithKey(adRowKey())),
                                std::string(kAdRegion));
    });
    carousel_->shouldPlay();
    // The bar starts from the stored dictionary, and a newer copy that arrives later rebuilds it.
    dicArray_ = categoriesWith(storedDictionaryEntries(std::string(kCategoryDictionary)));
    ask(ConfigAnnouncements::kDictionary, [](BusinessManager& managers) {
        managers.systemConfigManager().requestDictionaryWithType(std::string(kCategoryDictionary));
    });
    layOut();
}

void CommunityNewsListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (navigationController()) {
        // Hidden while the screen is shown because it draws its own back button and title;
        // viewWillDisappear shows the bar again for the next screen.
        navigationController()->setNavigationBarHidden(true, false);
    }
    refreshData();
}

void CommunityNewsListViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(false, false);
    }
}

std::string CommunityNewsListViewController::adRowKey() const {
    BusinessManager* managers = businessManager();
    // Without a manager, the key is built with no community.
    const auto community = managers ? managers->systemAccountManager().curLoginCommunityID() : std::nullopt;
    return SystemConfigManager::adConfigKey(kAdRegion, community);
}

void CommunityNewsListViewController::showStoredAds() {
    BusinessManager* managers = businessManager();
    const auto ads = managers ? managers->systemConfigManager().systemConfigWithKey(adRowKey()) : nullptr;
    if (ConfiguredTabRows::hasMatchList(ads)) {
        carousel_->showImagesWithAdvertisingEntityArray(ConfiguredTabRows::matchListOf(ads));
    }
}

std::optional<std::string> CommunityNewsListViewController::sortCode() const {
    return selectedCode_ == kAllCode ? std::nullopt : std::optional(selectedCode_);
}

void CommunityNewsListViewController::selectCategory(const std::string& code) {
    // Tapping the selected category again refreshes in place; tapping another one also returns to
    // the top once its first page arrives.
    if (code != selectedCode_) {
        scrollToTop_ = true;
    }
    selectedCode_ = code;
    refreshData();
}

void CommunityNewsListViewController::refreshData() {
    paging_->refresh();
    // Rebuilt so that the highlight follows selectedCode_.
    buildCategoryBar();
}

void CommunityNewsListViewController::takeRecords(std::size_t from) {
    const Dict& rows = paging_->list().objectArray();
    // Rows from `from` onward are dropped and copied again from the list: from 0 replaces them
    // all, and from 20 keeps the first 20 and appends the rest. Each copy is a new Dict, so later
    // changes to the list leave the shown rows as they are.
    objectArray_.resize(from);
    for (std::size_t i = from; i < rows.size(); ++i) {
        objectArray_.push_back(std::make_shared<Dict>(rows[i]));
    }
}

void CommunityNewsListViewController::buildCategoryBar() {
    // Deleting the old bar also deletes its buttons, and deleting null before the first build does
    // nothing.
    delete categoryBar_;
    categoryBar_ = new QWidget(this);
    categoryBar_->setObjectName(QStringLiteral("categoryBar"));
    const int width = this->width();
    categoryBar_->resize(width, kStripHeight);
    const int count = static_cast<int>(dicArray_.size());
    for (int i = 0; i < count; ++i) {
        const Dict& category = dicArray_[i];
        const std::string code = textForKey(category, "code").value_or("");
        auto* button = new QPushButton(categoryBar_);
        button->setObjectName(QStringLiteral("category_%1").arg(QString::fromStdString(code)));
        button->setFlat(true);
        // Widths come from rounded-down edges so that the buttons fill the width exactly: 320
        // points over 3 categories gives edges 0, 106, 213 and 320, and widths 106, 107 and 107.
        button->setGeometry(i * width / count, 0, (i + 1) * width / count - i * width / count, 34);
        button->setFont(uikit::systemFontOfSize(15));
        button->setText(QString::fromStdString(textForKey(category, "value").value_or("")));
        const QColor colour = code == selectedCode_ ? kHighlightColor : kHeadingTextColor;
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: 0; }").arg(css(colour)));
        connect(button, &QPushButton::clicked, this, [this, code] { selectCategory(code); });
    }
    // The band under the buttons is added only when there is at least one button.
    if (count > 0) {
        addFill(categoryBar_, {0, 34, width, 5}, kGapBandColor);
    }
    layOut();
    categoryBar_->show();
}

void CommunityNewsListViewController::layOut() {
    // resizeEvent can come before viewDidLoad has made the views, so layout waits until the table
    // exists.
    if (!tableView_) {
        return;
    }
    const int width = this->width();
    // The carousel's height grows with the width: a width of 320 gives 208, and the category bar
    // and then the table sit under it.
    const int stripTop = width / 4 + 128;
    carousel_->setGeometry(0, 0, width, stripTop);
    backButton_->setGeometry(15, 20, 51, 51);
    titleLabel_->setGeometry(30, 20, width - 60, 44);
    backButton_->raise();
    titleLabel_->raise();
    backButton_->raise();
    if (categoryBar_) {
        categoryBar_->move(0, stripTop);
    }
    // The table takes the rest of the height, and never a negative height on a short screen.
    tableView_->setGeometry(0, stripTop + kStripHeight, width, std::max(0, height() - stripTop - kStripHeight));
}

void CommunityNewsListViewController::resizeEvent(QResizeEvent*) {
    layOut();
    // The buttons were sized for the old width, so a changed, nonzero width builds the bar again.
    if (categoryBar_ && categoryBar_->width() != width() && width() > 0) {
        buildCategoryBar();
    }
}

void CommunityNewsListViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    paging_->pullToRefresh();
    buildCategoryBar();
}

void CommunityNewsListViewController::tableViewDidTriggerLoadMore(uikit::TableView*) { paging_->reachEnd(); }

void CommunityNewsListViewController::onAdConfigResponse_UI(const Notification& notification) {
    // The ad reply, successful or not, also ends a pull in progress.
    paging_->endPull();
    if (replySucceeded(notification)) {
        showStoredAds();
    }
}

void CommunityNewsListViewController::onDictionaryResponse_UI(const Notification& notification) {
    if (!replySucceeded(notification) || textForKey(*notification.userInfo, "isNew") != "1") {
        return;
    }
    // With nothing stored, the old categories stay, and the bar is rebuilt all the same.
    if (const auto entries = storedDictionaryEntries(std::string(kCategoryDictionary))) {
        dicArray_ = categoriesWith(entries);
    }
    // Only the bar changes: the selected category stays, and so do its articles. Asking for them
    // again would ask twice as the list opens, where the dictionary's reply follows the first page's
    // request.
    buildCategoryBar();
}

int CommunityNewsListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    // Rows are counted from the copies in objectArray_, not from the list, so the table sees only
    // rows that takeRecords has taken.
    return static_cast<int>(objectArray_.size());
}

int CommunityNewsListViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) {
    return kRowHeight;
}

QWidget* CommunityNewsListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int width = rowWidthIn(tableView_, static_cast<int>(objectArray_.size()) * kRowHeight);
    const Dict& article = *objectArray_[indexPath.row];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cell_%1").arg(indexPath.row));
    auto* picture = new QLabel(row);
    picture->setObjectName(QStringLiteral("newsPicture"));
    picture->setGeometry(10, 15, 85, 64);
    picture->setScaledContents(true);
    picture->setStyleSheet(QStringLiteral("border-radius: 2px;"));
    showPicture(picture, textForKey(article, "picUrl"), "pic.png");
    // A missing field shows as empty text, and so does either part of the hits line.
    addLabel(row, {105, 20, width - 125, 40}, QString::fromStdString(textForKey(article, "title").value_or("")),
             {15, kHeadingTextColor, Qt::AlignLeft | Qt::AlignTop, false, true})
        ->setObjectName(QStringLiteral("newsTitle"));
    addLabel(row, {84, 64, width - 94, 14},
             QStringLiteral("阅读%1    %2")
                 .arg(QString::fromStdString(textForKey(article, "showHits").value_or("")),
                      QString::fromStdString(textForKey(article, "publishTime").value_or(""))),
             {10, kSecondaryTextColor, Qt::AlignRight | Qt::AlignVCenter})
        ->setObjectName(QStringLiteral("newsHits"));
    addFill(row, {10, 93, width - 20, 1}, kSeparatorColor);
    return row;
}

void CommunityNewsListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                              const uikit::IndexPath& indexPath) {
    // The row is deselected even when the tap leads nowhere.
    tableView->deselectRowAtIndexPath(indexPath, false);
    uikit::NavigationController* navigation = navigationForRowTap(*this, indexPath.row, objectArray_.size());
    // When navigationForRowTap gives no navigation controller, the tap does nothing.
    if (!navigation) {
        return;
    }
    const auto& article = objectArray_[indexPath.row];
    auto* page = new NewsWebViewController;
    page->setHidesBottomBarWhenPushed(true);
    // The web page gets the same shared article this row draws, and its address is built from the
    // article's url and the current login token.
    page->setNetWorkDic(article);
    page->setWebURL(NewsListViewController::noticeAddress(textForKey(*article, "url").value_or(""), currentLoginToken()));
    navigation->pushViewController(page, true);
}

void CommunityNewsListViewController::pushViewController(uikit::ViewController* controller) {
    uikit::NavigationController* navigation = navigationController();
    // A second tap on the carousel while the first screen slides in finds this list no longer on top.
    if (!navigation || navigation->topViewController() != this) {
        // The screen was handed over to be pushed; since it is not pushed, it is deleted here.
        delete controller;
        return;
    }
    navigation->pushViewController(controller, true);
}

}  // namespace briarton
