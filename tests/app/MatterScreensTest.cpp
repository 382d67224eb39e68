// The repair-report and complaint screens against the demo community: the lists page through all
// of the server's rows with refresh and load-more, a detail shows its pictures and status path and
// leads to the appraisal, after which the list and the detail show the new status.
#include <set>

#include <QAbstractButton>
#include <QPointer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"

#include "Business/Announcements/ReportAnnouncements.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/PhotoPagerViewController.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/ServiceAppointment/StatusPathViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

constexpr const char* kReportList = "/ws/matter/getCustomerSelfMatterList";
constexpr const char* kComplainList = "/ws/complain/getCustomerSelfComplainList";

// The demo owner logged in, so that the account is stored as the app stores it: the reporter of
// the owner's complaints.
class MatterScreens : public SignedInScreenTest {
protected:
    // Installs this fixture's downloader as the shared one for the whole test; the destructor sets
    // it back to null.
    MatterScreens() { ImageDownloader::setShared(&downloader); }
    ~MatterScreens() override {
        // The screens are detached and their pending events run while the downloader is still the
        // shared one; only after that is it unset.
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    // The ids the server holds for the owner in the list, newest first not needed: as a set.
    std::set<std::string> serverIds(const char* list) const {
        // Filters the server's raw records under the given key to those of the demo owner in the
        // demo community, which is what a list screen pages through; a record missing either field
        // reads as "" and is left out, and a set also drops any repeated flowInstanceId.
        std::set<std::string> ids;
        const Dict data = server.data();
        for (const Dict& matter : data[list]) {
            if (matter.value("account", "") == kDemoOwner && matter.value("communityId", "") == kDemoCommunity) {
                ids.insert(matter.value("flowInstanceId", ""));
            }
        }
        return ids;
    }
    static std::vector<std::string> shownIds(const MatterListViewController& list) {
        // Reads the model rather than the table, so every loaded row counts, scrolled into view or
        // not; order and repeats are kept so that a test can catch a duplicate.
        std::vector<std::string> ids;
        for (const MatterRow& row : list.model().rows()) {
            ids.push_back(row.id.toStdString());
        }
        return ids;
    }
    static QWidget* cell(MatterListViewController& list, int row) {
        return list.tableView()->rowWidget({0, row});
    }
    static int rowOf(const MatterListViewController& list, const char* id) {
        // Position of the id among the model's rows, or -1 when it is not loaded; with rows M905,
        // M903 and the id "M903", the result is 1.
        const auto ids = shownIds(list);
        const auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
    }
    static QString labelText(QWidget* in, const char* name) {
        auto* label = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    void scrollToEnd(MatterListViewController& list) {
        // The keys go to the table view; the page test then waits for the rows to grow to the
        // server's count, which is how load-more is exercised.
        QTest::keyClick(list.tableView(), Qt::Key_End);
        QTest::keyClick(list.tableView(), Qt::Key_End);
    }
    // On the appraisal screen that opens: the level at that index ticked, then submitted.
    void appraiseWithLevel(int level) {
        // The ASSERTs below return only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        auto* appraise = waitForTopScreen<AppraiseViewController>(navigation);
        ASSERT_NE(appraise, nullptr);
        // The level boxes need not exist right after the screen is pushed, so the indexed one is
        // waited for before it is clicked.
        ASSERT_TRUE(pumpUntil([&] { return appraise->levelBox(level) != nullptr; }));
        QTest::mouseClick(appraise->levelBox(level), Qt::LeftButton);
        appraise->submitAppraiseBtn();
    }
    // A tap takes the guide away, while it shows: rows that have arrived took it away already.
    void tapGuideAway(const MatterListViewController& list) {
        // guideBg is null once the guide is gone, so calling this after rows have arrived clicks
        // nothing; the tap uses the same point in the navigation widget as the guide tests.
        if (list.guideBg()) {
            QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
        }
    }
    QString alertMessage() const {
        // Searched by name in the whole window; an absent or hidden alert gives an empty string,
        // so a wait for a particular text keeps polling until the alert shows.
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }

    // The pictures of the records that these screens show, and the photos that have arrived.
    static std::vector<QLabel*> picturesShown(QWidget* in, const char* name, const char* placeholder) {
        std::vector<QLabel*> shown;
        // A picture with no pixmap or still showing this placeholder counts as not yet arrived, so
        // the count grows only as downloaded images replace placeholders.
        const QImage stand = uikit::imageNamed(QString::fromLatin1(placeholder)).toImage();
        for (QLabel* picture : in->findChildren<QLabel*>(QString::fromLatin1(name))) {
            if (!picture->pixmap().isNull() && picture->pixmap().toImage() != stand) {
                shown.push_back(picture);
            }
        }
        return shown;
    }

    // Declared before the downloader, which is built with it: members are constructed in
    // declaration order and destroyed in reverse, so the transport exists first and goes last.
    CurlHttpTransport transport;
    // Caches under the fixture's own directory.
    ImageDownloader downloader{directory.path() / "caches", transport};
};

TEST_F(MatterScreens, TheReportListPagesThroughEveryReportWithoutLosingOrRepeatingOne) {
    // The first page waits, so that the guide stays until the tap: rows arriving take it away.
    server.holdReplies(kReportList);
    // With the first reply held, the model is still empty, so the guide is checked before any row
    // can affect it.
    auto* list = new ReportListViewController;
    navigation->pushViewController(list, false);
    pumpPending();
    ASSERT_NE(list->guideBg(), nullptr) << "an empty store shows the guide";
    saveScreenshot(&window, QStringLiteral("report-list-guide"));
    QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
    EXPECT_EQ(list->guideBg(), nullptr);
    EXPECT_EQ(navigation->topViewController(), list) << "the tap only took the guide away";
    server.releaseReplies(kReportList);

    // A page holds 20 rows, so the first reply ends at exactly 20.
    ASSERT_TRUE(pumpUntil([&] { return list->model().rows().size() == 20; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("report-list"));

    const std::set<std::string> expected = serverIds("reports");
    // More than 20 matching records are needed, or scrolling to the end would have no further page
    // to load.
    ASSERT_GT(expected.size(), 20u);
    scrollToEnd(*list);
    // Waits for the full count. The set comparison finds a missing or extra id and the size
    // comparison finds a repeat: 23 rows with one id shown twice make a set of 22, and the second
    // check fails.
    ASSERT_TRUE(pumpUntil([&] { return list->model().rows().size() == expected.size(); }));
    const auto shown = shownIds(*list);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), expected);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size()) << "no report twice";
    // Past the last page the server brings nothing more, and nothing changes.
    ASSERT_TRUE(pumpUntil([&] { return !list->model().isLoadingHistory() && !list->tableView()->isLoadingMore(); }));
    pumpPending();
    EXPECT_EQ(list->model().rows().size(), expected.size());
    // The number of list requests so far, so that the refresh below can be told apart by one more.
    const std::size_t asked = server.countOf(kReportList);

    // A pull asks for the newer ones and shows the newest 20 again.
    QTest::keyClick(list->tableView(), Qt::Key_F5);
    // F5 starts the refresh at once, before the server has answered.
    EXPECT_TRUE(list->tableView()->isRefreshing());
    ASSERT_TRUE(server.waitForRequests(kReportList, asked + 1));
    ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->isRefreshing(); }));
    // After the refresh the model holds one page of 20 again, and the rows that paging added are
    // gone.
    EXPECT_EQ(list->model().rows().size(), 20u);
    // The refresh's request is identified by carrying a refreshTime field.
    EXPECT_TRUE(server.requestsTo(kReportList).back().field("refreshTime").has_value());
}

// The first-use guide over an empty first load stays, over a list the server could not fill and
// over the rows the server's first reply brings, until a tap takes it away.
TEST_F(MatterScreens, TheGuideStaysOverTheFirstRowsUntilATap) {
    // The first list reply is a failure envelope, so the screen gets an answer but no rows.
    server.scriptReply(kReportList, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    bool answered = false;
    // The list's UI announcement signals that the failed reply has been handled, which no row
    // count could show.
    const Observation replies = defaultNotificationCenter().addObserver(
        ReportAnnouncements::kList.ui(), [&](const Notification&) { answered = true; });
    auto* refused = new ReportListViewController;
    navigation->pushViewController(refused, false);
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    pumpPending();
    EXPECT_NE(refused->guideBg(), nullptr) << "nothing to show yet";
    // Popping the list must also take its guide out of the window; the search by name in the whole
    // window would find an overlay left behind.
    navigation->popViewController(false);
    pumpPending();
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("guideBg")), nullptr) << "the guide goes with its list";

    server.holdReplies(kReportList);
    auto* list = new ReportListViewController;
    navigation->pushViewController(list, false);
    // The count of two includes the refused screen's request; waiting for it makes sure this
    // screen's request is being held before the guide is checked.
    ASSERT_TRUE(server.waitForRequests(kReportList, 2));
    pumpPending();
    EXPECT_NE(list->guideBg(), nullptr) << "the first load is on its way";
    server.releaseReplies(kReportList);
    ASSERT_TRUE(pumpUntil([&] { return list->model().rows().size() == 20; }));
    pumpPending();
    // Even after the first rows have arrived, the guide must still be there and visible until the
    // tap.
    ASSERT_NE(list->guideBg(), nullptr) << "the rows took the guide away before anyone saw it";
    EXPECT_TRUE(list->guideBg()->isVisible());
    saveScreenshot(&window, QStringLiteral("report-list-first-reply-guide"));
    QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
    pumpPending();
    EXPECT_EQ(list->guideBg(), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("guideBg")), nullptr);
    EXPECT_EQ(navigation->topViewController(), list) << "the tap only took the guide away";
    saveScreenshot(&window, QStringLiteral("report-list-first-reply"));
}

TEST_F(MatterScreens, AReportsDetailShowsItsPicturesAndPathAndItsAppraisalUpdatesListAndDetail) {
    auto* list = new ReportListViewController;
    navigation->pushViewController(list, false);
    pumpPending();
    tapGuideAway(*list);
    // M903 is waited for by id, whatever page it comes on.
    ASSERT_TRUE(pumpUntil([&] { return rowOf(*list, "M903") >= 0; }));
    pumpPending();
    const int row = rowOf(*list, "M903");
    EXPECT_EQ(labelText(cell(*list, row), "statusName"), QStringLiteral("待评价"));

    QTest::mouseClick(cell(*list, row), Qt::LeftButton);
    auto* detail = waitForTopScreen<ReportDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    // The labels below are read only once the header exists and holds a button, so they are not
    // read while the detail is still loading.
    ASSERT_TRUE(pumpUntil([&] { return detail->header() && detail->header()->findChild<QAbstractButton*>(); }));
    pumpPending();
    QWidget* header = detail->header();
    EXPECT_EQ(labelText(header, "orderID"), QStringLiteral("BX20260903"));
    EXPECT_EQ(labelText(header, "tips"), QStringLiteral("维修已完成，请评价"));
    EXPECT_EQ(labelText(header, "dutyOffcer"), QStringLiteral("张伟"));
    // Both photo labels exist at once, but their pictures arrive later; the next wait counts only
    // those no longer showing pic.png.
    EXPECT_EQ(header->findChildren<QLabel*>(QStringLiteral("photo")).size(), 2);
    ASSERT_TRUE(pumpUntil([&] { return picturesShown(header, "photo", "pic.png").size() == 2; }));
    // The full-size picture URLs, in the same order as the photos.
    EXPECT_EQ(detail->bigImagesUrl(), QStringList({QString::fromStdString(server.pictureUrl("lobby.png")),
                                                   QString::fromStdString(server.pictureUrl("playground.png"))}));
    // Every caption ending in " :  " must fit its width when measured in its own font, so a label
    // that cuts its caption fails here.
    for (const QLabel* caption : header->findChildren<QLabel*>()) {
        if (caption->text().endsWith(QStringLiteral(" :  "))) {
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
                << caption->text().toStdString() << " shows whole";
        }
    }
    saveScreenshot(&window, QStringLiteral("report-detail"));

    // A photo opens the full-screen viewer on its own page, with the full picture.
    QTest::mouseClick(detail->smallImages().at(1), Qt::LeftButton);
    // QPointer becomes null when the viewer is deleted, which the dismissal wait below relies on;
    // a raw pointer would dangle.
    QPointer<PhotoPagerViewController> viewer;
    ASSERT_TRUE(pumpUntil([&] {
        viewer = window.findChild<PhotoPagerViewController*>();
        return viewer && viewer->pages().size() == 2;
    }));
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(viewer->pageLabel()->text(), QStringLiteral("2/2"));
    ASSERT_TRUE(pumpUntil([&] { return viewer->pages().at(1)->hasFullImage(); }));
    // The screenshot waits until no widget named flyingImageView is left in the window.
    EXPECT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("flyingImageView")) == nullptr; }));
    saveScreenshot(&window, QStringLiteral("report-photo-viewer"));
    viewer->onDismiss();
    ASSERT_TRUE(pumpUntil([&] { return viewer.isNull(); }));
    // Dismissing the viewer must bring back the detail, not pop it.
    EXPECT_EQ(navigation->topViewController(), detail);

    // The tip row leads to the status path.
    detail->statusPathTap();
    auto* path = waitForTopScreen<StatusPathViewController>(navigation);
    ASSERT_NE(path, nullptr);
    // The path for M903 has four nodes once loaded.
    ASSERT_TRUE(pumpUntil([&] { return path->objectArray().size() == 4; }));
    pumpPending();
    EXPECT_EQ(path->titleLabel()->text(), QStringLiteral("报修跟踪"));
    EXPECT_EQ(labelText(path->tableView()->widget(), "orderBand"), QStringLiteral("报修单号:BX20260903"));
    EXPECT_EQ(labelText(path->tableView()->widget(), "nodeCodeDesc"), QStringLiteral("维修完成"));
    saveScreenshot(&window, QStringLiteral("status-path"));
    navigation->popViewController(false);
    pumpPending();

    // "请评价" leads to the appraisal; once it is done the list shows the new status.
    auto* button = detail->header()->findChild<QAbstractButton*>(QStringLiteral("appraiseButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(appraiseWithLevel(0));
    // After the submit, navigation comes back to the list itself, with the appraisal and the
    // detail gone.
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == list; }));
    // rowOf is computed again on every poll, since the rows may be reloaded or reordered after the
    // appraisal.
    ASSERT_TRUE(pumpUntil([&] { return labelText(cell(*list, rowOf(*list, "M903")), "statusName") == QStringLiteral("已评价"); }));

    QTest::mouseClick(cell(*list, rowOf(*list, "M903")), Qt::LeftButton);
    detail = waitForTopScreen<ReportDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return detail->header() && detail->header()->findChild<QLabel*>(QStringLiteral("orderID")); }));
    // The reopened detail is loaded again, and a record that has been appraised has no appraisal
    // button.
    EXPECT_EQ(detail->header()->findChild<QAbstractButton*>(QStringLiteral("appraiseButton")), nullptr);
}

TEST_F(MatterScreens, AComplaintsAppraisalShowsItsNewStatusInListAndDetail) {
    auto* list = new ComplainListViewController;
    navigation->pushViewController(list, false);
    pumpPending();
    tapGuideAway(*list);
    ASSERT_TRUE(pumpUntil([&] { return rowOf(*list, "C902") >= 0; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("complaint-list"));

    QTest::mouseClick(cell(*list, rowOf(*list, "C902")), Qt::LeftButton);
    auto* detail = waitForTopScreen<ComplainDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        return detail->header() && detail->header()->findChild<QAbstractButton*>(QStringLiteral("appraiseButton"));
    }));
    pumpPending();
    // The reporter's name and phone come from the signed-in demo owner.
    EXPECT_EQ(labelText(detail->header(), "reporterName"), QStringLiteral("张伟"));
    EXPECT_EQ(labelText(detail->header(), "reporterPhone"), QString::fromLatin1(kDemoOwner));
    saveScreenshot(&window, QStringLiteral("complaint-detail"));

    detail->appraiseAction();
    ASSERT_NO_FATAL_FAILURE(appraiseWithLevel(1));
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == list; }));
    ASSERT_TRUE(pumpUntil(
        [&] { return labelText(cell(*list, rowOf(*list, "C902")), "statusName") == QStringLiteral("已评价"); }));
    // At least two list requests: the first load and one after the appraisal.
    EXPECT_GE(server.countOf(kComplainList), 2u);
}

TEST_F(MatterScreens, AStaffComplaintShowsTheStaffCard) {
    auto* list = new ComplainListViewController;
    navigation->pushViewController(list, false);
    pumpPending();
    tapGuideAway(*list);
    ASSERT_TRUE(pumpUntil([&] { return rowOf(*list, "C918") >= 0; }));
    pumpPending();
    QTest::mouseClick(cell(*list, rowOf(*list, "C918")), Qt::LeftButton);
    auto* detail = waitForTopScreen<ComplainDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    // Waits for employyNo, a label of the staff card, so the staff fields below are read only once
    // the card is there.
    ASSERT_TRUE(pumpUntil([&] { return detail->header() && detail->header()->findChild<QLabel*>(QStringLiteral("employyNo")); }));
    EXPECT_EQ(labelText(detail->header(), "matterTypeDesc"), QStringLiteral("工作人员"));
    EXPECT_EQ(labelText(detail->header(), "complianEmployName"), QStringLiteral("王芳"));
    EXPECT_EQ(labelText(detail->header(), "employyNo"), QStringLiteral("001"));
    // The staff photo counts as shown only once it no longer shows the pic_ren.png placeholder.
    EXPECT_TRUE(pumpUntil([&] { return picturesShown(detail->header(), "staffPicture", "pic_ren.png").size() == 1; }));
    EXPECT_EQ(labelText(detail->header(), "reporterName"), QStringLiteral("张伟"));
    saveScreenshot(&window, QStringLiteral("complaint-detail-staff"));
}

TEST_F(MatterScreens, ADetailOpenedByAPushShowsItsNewStatusAfterTheAppraisal) {
    auto* detail = new ReportDetailViewController;
    // Only the id is set and no list is below the detail, as when it is opened from a push.
    detail->setServiceID(QStringLiteral("M903"));
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(pumpUntil([&] {
        return detail->header() && detail->header()->findChild<QAbstractButton*>(QStringLiteral("appraiseButton"));
    }));
    detail->appraiseAction();
    ASSERT_NO_FATAL_FAILURE(appraiseWithLevel(0));
    // With no list below it, the flow comes back to the detail itself.
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == detail; }));
    ASSERT_TRUE(pumpUntil([&] {
        // The detail's own entity must take the new status code and its header must drop the
        // appraisal button, with no list to reload.
        return detail->currentEntity() && detail->currentEntity()->status() == "04" &&
               !detail->header()->findChild<QAbstractButton*>(QStringLiteral("appraiseButton"));
    }));
}

TEST_F(MatterScreens, AFailedDetailShowsTheServersTextAndNothingElse) {
    auto* detail = new ComplainDetailViewController;
    detail->setServiceID(QStringLiteral("C999"));
    detail->setComplainType(QStringLiteral("02"));
    navigation->pushViewController(detail, false);
    // C999 is not among the server's records: the server's message appears as the alert, and the
    // header is never built.
    ASSERT_TRUE(pumpUntil([&] { return alertMessage() == QStringLiteral("记录不存在"); }));
    EXPECT_EQ(detail->header(), nullptr);
}

}  // namespace
}  // namespace briarton::test
