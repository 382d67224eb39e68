/*
 * Shows the community's notices as white cards in a table run by the stored-rows list base.
 * viewDidLoad gives the base the news manager's three request methods and the list and more-list
 * announcements, and the readRows override copies the manager's stored notices into objectArray_.
 * Row height and card layout measure the summary the same way (six leading spaces, 15 points,
 * breaks at any character), so each card fills its row. A tap pushes a web page with the notice's
 * address, which carries the login token only when noticeAddress allows it.
 */
#include "ViewController/Home/News/NewsListViewController.h"

#include <QFontMetrics>
#include <QLabel>

#include "Business/Announcements/NewsAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Foundation/DateFormatter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/ListRowTap.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// Summary size in points, used both to measure the summary and to draw its label, so the two
// agree.
constexpr int kSummaryPoints = 15;
// Cards show at most this many summary lines; a longer summary is clipped, while the card and row
// keep the full measured height.
constexpr int kMostSummaryLines = 3;

// Six leading spaces indent the first line; a notice without an introduction still yields them and
// measures as one line.
QString summaryText(const std::optional<std::string>& introduction) {
    return QStringLiteral("      ") + QString::fromStdString(introduction.value_or(""));
}

// Height of the text wrapped to the summary label's width (30 under the row width), with 1000
// pixels of room; TextWrapAnywhere may break inside a word.
int summaryHeight(const QString& text, int width) {
    const QFontMetrics metrics(uikit::systemFontOfSize(kSummaryPoints));
    return metrics.boundingRect(QRect(0, 0, width - 30, 1000), Qt::TextWrapAnywhere, text).height();
}

}  // namespace

NewsListViewController::NewsListViewController(QWidget* parent) : StoredRowsListViewController(parent) {
    setObjectName(QStringLiteral("NewsListViewController"));
}

NewsListViewController::~NewsListViewController() = default;

// Same sum as heightForRowAtIndexPath: 10 above the card, 50 of title, separator and gap above the
// summary, and 10 below it; a summary measured at 36 gives 106.
int NewsListViewController::rowHeightFor(const QString& introduction, int width) {
    return summaryHeight(QStringLiteral("      ") + introduction, width) + 70;
}

// The address stays unchanged without a token, without a mayReceiveToken predicate, or when the
// predicate refuses the url; only then is token added as a parameter.
QString NewsListViewController::noticeAddress(const std::string& url, const std::string& token) {
    const WebPageSource& source = webPageSource();
    if (token.empty() || !source.mayReceiveToken || !source.mayReceiveToken(url)) {
        return QString::fromStdString(url);
    }
    return QString::fromStdString(WebAddress::withParameter(url, "token", token));
}

void NewsListViewController::viewDidLoad() {
    StoredRowsListViewController::viewDidLoad();
    showCustomNavigationBackButton();
    addListTable()->setBackgroundColor(kGapBandColor);
    // The three requests are first page, refresh and more, in that order, answered on the list and
    // more-list announcements.
    startList(StoredRowsList::Requests::of(&BusinessManager::newsEntityManager, &NewsEntityManager::requestNewsList,
                                           &NewsEntityManager::requestRefreshNewsList,
                                           &NewsEntityManager::requestMoreNewsList),
              NewsAnnouncements::kList, NewsAnnouncements::kMoreList);
}

void NewsListViewController::readRows() {
    BusinessManager* managers = businessManager();
    // Without a business manager the rows become empty instead of keeping the old ones.
    objectArray_ = managers ? managers->newsEntityManager().newsEntitys() : NewsEntityManager::Records{};
}

int NewsListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

int NewsListViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    return summaryHeight(summaryText(objectArray_[indexPath.row]->introduction()), width()) + 70;
}

QWidget* NewsListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int width = this->width();
    const auto& notice = objectArray_[indexPath.row];
    const QString summary = summaryText(notice->introduction());
    const int measured = summaryHeight(summary, width);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("noticeRow"));
    auto* card = new QWidget(row);
    card->setObjectName(QStringLiteral("noticeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Inset 5 on each side and 10 from the row top, measured+60 tall, so the card ends at the
    // row's bottom.
    card->setGeometry(5, 10, width - 10, measured + 60);
    card->setStyleSheet(
        QStringLiteral("#noticeCard { background: white; border: 1px solid %1; border-radius: 3px; }").arg(css(kCardBorderColor)));
    // Level code "01" selects the important title color; any other code or none gets the normal
    // one.
    const bool important = notice->importantLevelCode() == std::optional<std::string>("01");
    QLabel* title = addLabel(card, {10, 0, width - 130, 44}, QString::fromStdString(notice->title().value_or("")),
                             {.fontSize = 20, .color = important ? kImportantTextColor : kNoticeTextColor});
    title->setObjectName(QStringLiteral("noticeTitle"));
    // A notice without a send time gets an empty time label.
    const DateFormatter format(DateFormatter::Zone::Local, "yyyy-MM-dd HH:mm:ss");
    const auto sent = notice->sendTime();
    QLabel* time = addLabel(card, {width - 120, 0, 100, 44}, sent ? QString::fromStdString(format.stringFromDate(*sent)) : QString(),
                            {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    // Text wider than its 100-pixel label gets its pixel size scaled by width over advance, e.g.
    // 12 px text 120 wide becomes 10 px.
    if (time->fontMetrics().horizontalAdvance(time->text()) > time->width()) {
        QFont smaller = time->font();
        smaller.setPixelSize(smaller.pixelSize() * time->width() / time->fontMetrics().horizontalAdvance(time->text()));
        time->setFont(smaller);
    }
    addFill(card, {10, 45, width - 30, 1}, kSeparatorColor);
    // The label is clipped to the smaller of the measured height and three line spacings.
    const int shownHeight = std::min(measured, QFontMetrics(uikit::systemFontOfSize(kSummaryPoints)).lineSpacing() *
                                                   kMostSummaryLines);
    QLabel* text = addLabel(card, {10, 50, width - 30, shownHeight}, summary,
                            {.fontSize = kSummaryPoints, .alignment = Qt::AlignLeft | Qt::AlignTop});
    text->setObjectName(QStringLiteral("noticeSummary"));
    text->setWordWrap(true);
    return row;
}

void NewsListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    // When navigationForRowTap gives no navigation, the tap only clears the selection.
    uikit::NavigationController* navigation = navigationForRowTap(*this, indexPath.row, objectArray_.size());
    if (!navigation) {
        return;
    }
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("通知公告"));
    page->setHidesBottomBarWhenPushed(true);
    // An absent url gives an empty address.
    page->setWebURL(noticeAddress(objectArray_[indexPath.row]->url().value_or(""), currentLoginToken()));
    navigation->pushViewController(page, true);
}

}  // namespace briarton
