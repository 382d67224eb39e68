// The appraisal screen against the demo community: the levels come from the stored dictionary and
// its refresh, one level at most is ticked, and a successful appraisal stores the new status of
// the repair report before it thanks the user and goes back to the list.
#include <optional>
#include <string>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "DataAccess/DataBaseManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {
namespace {

// The address an appraisal is posted to; sent() reads fields from the last request made to it.
constexpr const char* kAppraisePath = "/ws/matter/createMatterOpinion";
// The refresh that delivers the levels; the tests count its requests, hold its replies or script a
// failing one.
constexpr const char* kDictionaryPath = "/ws/dictionary/refresh";
constexpr const char* kReport = "M900";     // the demo account's report, "处理中"
constexpr const char* kComplaint = "C900";  // the demo account's complaint

// The demo account logged in, and a navigation stack that holds a tab's root, a list and a detail
// screen, ready for the appraisal screen.
class AppraiseScreen : public BusinessScreenTest {
protected:
    // The detail screen between the list and the appraisal lets the tests show that a finished
    // appraisal returns to the list, two screens back, and not merely to the screen below it.
    AppraiseScreen() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        list = new BaseViewController;
        navigation = new CMTNavigationController(new BaseViewController);
        navigation->pushViewController(list, false);
        navigation->pushViewController(new BaseViewController, false);
        window.setRootViewController(navigation);
        // The window is shown so that clicks, focus and layout reach the widgets as they would for
        // a user.
        window.makeKeyAndVisible();
    }

    // Stores the report as its detail screen does before anyone appraises it.
    void storeReport() {
        // The subscription exists before the request, so a reply that comes during the pumping is
        // not missed.
        Announcements detail{defaultNotificationCenter(), ReportAnnouncements::kDetail.ui()};
        reports.requestReportDetail(kReport);
        ASSERT_TRUE(pumpUntil([&] { return !detail.received.empty(); }));
        // The stored status "02" is the starting point that later tests compare against to show
        // that a report was or was not changed.
        ASSERT_EQ(reports.reportEntityWithID(kReport)->status(), "02");
    }

    // Opens the appraisal of the record and waits for the server's levels.
    void openAppraisal(const char* id) {
        screen = new AppraiseViewController;
        screen->pushEntity(QString::fromLatin1(id));
        navigation->pushViewController(screen, false);
        // Four rows means three levels plus the text row; the test with a failed dictionary sees
        // only that one text row.
        pumpPending();
        ASSERT_TRUE(pumpUntil([&] { return screen->numberOfRows() == 4; })) << "the levels never arrived";
    }

    void tick(int row) {
        // levelBox returns null for a row that holds no level, so the assert names the row that
        // failed.
        QAbstractButton* box = screen->levelBox(row);
        ASSERT_NE(box, nullptr) << row;
        QTest::mouseClick(box, Qt::LeftButton);
    }
    void submit() {
        // The button is searched for by object name across the whole window, because it lives deep
        // inside the screen's view.
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("submitAppraiseButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ::testing::AssertionResult waitForAppraisal() {
        // After the announcement, one more pump lets the screen's own handler (the alert and the
        // pop) run before the test checks its results.
        if (pumpUntil([&] { return !appraised.received.empty(); })) {
            pumpPending();
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no appraisal reply";
    }
    std::string sent(const char* field) const {
        const auto requests = server.requestsTo(kAppraisePath);
        // The placeholder texts keep a missing request or field from matching an expected empty
        // string such as the one for appriaseDetail.
        return requests.empty() ? "<nothing sent>" : requests.back().field(field).value_or("<no such field>");
    }
    QString alertMessage() const {
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        // Only a visible alert counts, so a label that exists but is hidden reads as empty.
        return message && message->isVisible() ? message->text() : QString();
    }
    void beginEditing() {
        // The focus-in event is sent straight to the text view, so editing begins even when the
        // window is not active; this is what clears the prompt.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(screen->appraiseText(), &focusIn);
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            // Key code 0 with the character as the event's text puts Chinese characters in with no
            // key mapping.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(screen->appraiseText(), &press);
        }
    }

    ReportEntityManager& reports = business.reportEntityManager();
    // A fixture member subscribes at construction, so the appraisal reply is heard whatever the
    // test does first.
    Announcements appraised{defaultNotificationCenter(), ReportAnnouncements::kAppraise.ui()};
    CMTNavigationController* navigation = nullptr;
    BaseViewController* list = nullptr;
    AppraiseViewController* screen = nullptr;
};

TEST_F(AppraiseScreen, AppraisingAReportStoresItsNewStatusThanksAndGoesBackToTheList) {
    storeReport();
    openAppraisal(kReport);
    tick(0);
    saveScreenshot(&window, QStringLiteral("appraisal"));
    submit();
    // This is checked straight after the click, with no pumping, so the overlay shows while the
    // request is still open.
    EXPECT_TRUE(uikit::ProgressOverlay::of(navigation));
    ASSERT_TRUE(waitForAppraisal());

    const auto report = reports.reportEntityWithID(kReport);
    EXPECT_EQ(report->status(), "04");
    EXPECT_EQ(report->statusName(), "已评价");
    EXPECT_EQ(alertMessage(), QStringLiteral("谢谢你的评价"));
    EXPECT_FALSE(uikit::ProgressOverlay::of(navigation));
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(sent("flowInstanceId"), kReport);
    // Ticking row 0 sends "01"; in another test, ticking row 2 reaches the server as "03".
    EXPECT_EQ(sent("appraiseResult"), "01");
    // Text left untouched is sent empty, not as the prompt.
    EXPECT_EQ(sent("appriaseDetail"), "");
}

TEST_F(AppraiseScreen, TheNewStatusIsSavedForEveryThread) {
    storeReport();
    openAppraisal(kReport);
    tick(2);
    submit();
    ASSERT_TRUE(waitForAppraisal());
    // Another thread's context reads the store itself, not what the main thread holds in memory.
    std::optional<std::string> status;
    // A new thread gets its own context, so this read goes to the store; the context is released
    // before the thread ends.
    std::thread([&] {
        status = reports.reportEntityWithID(kReport)->status();
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    }).join();
    EXPECT_EQ(status, "04");
    // The server's copy of the report now holds the level of row 2.
    EXPECT_EQ(server.data()["reports"][0]["appraiseResultDesc"], "03");
}

TEST_F(AppraiseScreen, AppraisingAComplaintChangesNoStoredReportAndStillThanks) {
    storeReport();
    openAppraisal(kComplaint);
    tick(1);
    submit();
    ASSERT_TRUE(waitForAppraisal());
    EXPECT_EQ(sent("flowInstanceId"), kComplaint);
    // Appraising a complaint leaves the stored report at "02".
    EXPECT_EQ(reports.reportEntityWithID(kReport)->status(), "02");
    EXPECT_EQ(alertMessage(), QStringLiteral("谢谢你的评价"));
    EXPECT_EQ(navigation->topViewController(), list);
}

// Both screens hear the same appraisal announcement; only the screen that sent the request may act
// on it.
TEST_F(AppraiseScreen, AScreenThatSentNothingIgnoresAnotherScreensReply) {
    storeReport();
    // The report's appraisal stands open elsewhere, untouched, while the complaint's is sent.
    auto* idle = new AppraiseViewController;
    idle->pushEntity(QString::fromLatin1(kReport));
    idle->loadViewIfNeeded();
    openAppraisal(kComplaint);
    tick(0);
    submit();
    ASSERT_TRUE(waitForAppraisal());
    EXPECT_EQ(reports.reportEntityWithID(kReport)->status(), "02");
    EXPECT_EQ(navigation->topViewController(), list);
    // The idle screen was never put in the navigation stack, so the test deletes it itself.
    delete idle;
}

TEST_F(AppraiseScreen, ARefusedAppraisalShowsTheServersTextAndKeepsTheChoiceAndText) {
    storeReport();
    // Only the server's copy is marked, so the server refuses the appraisal, while the local store
    // still says "02" and must stay that way.
    server.withState([](CommunityState& state) {
        (*state.find("reports", "flowInstanceId", kReport))["selfStatusCode"] = "04";
    });
    openAppraisal(kReport);
    tick(1);
    beginEditing();
    type(QStringLiteral("很好"));
    submit();
    ASSERT_TRUE(waitForAppraisal());
    EXPECT_EQ(alertMessage(), QStringLiteral("已评价，不能重复评价"));
    EXPECT_EQ(navigation->topViewController(), screen);
    // After the refusal, both the ticked level and the typed text are still on the screen.
    EXPECT_EQ(screen->checkId(), QStringLiteral("02"));
    EXPECT_EQ(screen->appraiseText()->toPlainText(), QStringLiteral("很好"));
    EXPECT_EQ(reports.reportEntityWithID(kReport)->status(), "02");
    EXPECT_FALSE(uikit::ProgressOverlay::of(navigation));
}

TEST_F(AppraiseScreen, WithoutATickedLevelNothingIsSent) {
    openAppraisal(kReport);
    submit();
    EXPECT_EQ(alertMessage(), QStringLiteral("请选择满意度"));
    EXPECT_FALSE(uikit::ProgressOverlay::of(navigation));
    pumpPending();
    // Pumping before the count gives any request queued by the click the chance to go out, so zero
    // really means that nothing was sent.
    EXPECT_EQ(server.countOf(kAppraisePath), 0u);
}

TEST_F(AppraiseScreen, OneLevelIsTickedAtATimeAndATapOnItKeepsItTicked) {
    openAppraisal(kReport);
    // Level rows are 55 high and the text row is 100.
    EXPECT_EQ(screen->heightForRow(0), 55);
    EXPECT_EQ(screen->heightForRow(3), 100);
    tick(0);
    tick(1);
    EXPECT_FALSE(screen->levelBox(0)->isChecked());
    EXPECT_TRUE(screen->levelBox(1)->isChecked());
    EXPECT_EQ(screen->checkId(), QStringLiteral("02"));
    // Tapping the ticked box again keeps it ticked, which is unlike a plain check box toggling
    // off.
    tick(1);
    EXPECT_TRUE(screen->levelBox(1)->isChecked());
    EXPECT_EQ(screen->checkId(), QStringLiteral("02"));
}

TEST_F(AppraiseScreen, ANewDictionaryOrAResizeLeavesTheEditingAlone) {
    openAppraisal(kReport);
    tick(2);
    QApplication::setActiveWindow(&window);
    screen->appraiseText()->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return screen->appraiseText()->hasFocus(); }));
    type(QStringLiteral("还行"));

    // The count is taken before and after answerLatest, which proves that the reply was delivered,
    // so the later checks test a handled reply.
    const int heard = screen->replies().heard(ConfigAnnouncements::kDictionary);
    answerLatest(screen->replies(), ConfigAnnouncements::kDictionary,
                 Dict{{"ResultCode", "0"}, {"isNew", "1"}, {"dataType", "10003"}});
    ASSERT_EQ(screen->replies().heard(ConfigAnnouncements::kDictionary), heard + 1);
    // Shrinking the height by 40 forces a new layout while the text has the focus.
    window.resize(window.width(), window.height() - 40);
    pumpPending();

    EXPECT_TRUE(screen->appraiseText()->hasFocus());
    type(QStringLiteral("吧"));
    // The text typed before and after the reply and the resize joins up, which shows the view was
    // never replaced.
    EXPECT_EQ(screen->appraiseText()->toPlainText(), QStringLiteral("还行吧"));
    EXPECT_TRUE(screen->levelBox(2)->isChecked());
}

// A resize lays the levels and the button out at the new width; none is built again, so a level
// that holds the focus keeps it.
TEST_F(AppraiseScreen, AResizeBuildsNoLevelAgainAndTheyFollowTheWidth) {
    openAppraisal(kReport);
    tick(2);
    QApplication::setActiveWindow(&window);
    // The QPointer goes null if the box is deleted, which tells a rebuild apart from a reuse.
    const QPointer<QAbstractButton> box = screen->levelBox(2);
    box->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return box->hasFocus(); }));
    for (const int width : {window.width() + 200, window.width() - 60}) {
        window.resize(width, window.height());
        pumpPending();
        ASSERT_TRUE(box) << "the level was built again";
        EXPECT_EQ(screen->levelBox(2), box.data());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(box->isChecked());
        const int rowWidth = box->parentWidget()->width();
        // Each level keeps a 20-pixel margin on both sides, sits 15 from the top of its row and is
        // 27 high; a row 375 wide gives a box 335 wide.
        EXPECT_EQ(box->geometry(), QRect(20, 15, rowWidth - 40, 27)) << width;
        EXPECT_EQ(screen->appraiseText()->width(), rowWidth - 40) << width;
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("submitAppraiseButton"));
        EXPECT_EQ(button->width(), rowWidth - 40) << width;
    }
    saveScreenshot(&window, QStringLiteral("appraise-resized"));
}

// One way of using the text view, and what it should show and send afterwards.
struct TextCase {
    const char* label;
    const char* typed;      // typed after editing begins; empty: the editing begins and ends untouched
    bool eraseAfterwards;   // every character typed is taken back again
    const char* shown;      // the text view after the submission
    const char* sentText;   // appriaseDetail
};

// Parameterised over TextCase so that each case starts from a freshly built AppraiseScreen.
class AppraisalText : public AppraiseScreen, public ::testing::WithParamInterface<TextCase> {};

TEST_P(AppraisalText, ThePromptIsNeverSent) {
    const TextCase& c = GetParam();
    openAppraisal(kReport);
    tick(0);
    // The prompt stands in the view until editing begins, and beginEditing clears it.
    EXPECT_EQ(screen->appraiseText()->toPlainText(), QStringLiteral("评价描述"));
    beginEditing();
    EXPECT_TRUE(screen->appraiseText()->toPlainText().isEmpty());
    const QString typed = QString::fromUtf8(c.typed);
    type(typed);
    if (c.eraseAfterwards) {
        for (int i = 0; i < typed.size(); ++i) {
            // One Backspace for each character typed, so the view is empty again before the
            // return.
            QTest::keyClick(screen->appraiseText(), Qt::Key_Backspace);
        }
    }
    // A return ends the editing and is not part of the text.
    QTest::keyClick(screen->appraiseText(), Qt::Key_Return);
    submit();
    EXPECT_EQ(screen->appraiseText()->toPlainText(), QString::fromUtf8(c.shown));
    // Waiting for the request itself is enough here, since only the sent field is checked.
    ASSERT_TRUE(server.waitForRequests(kAppraisePath, 1));
    EXPECT_EQ(sent("appriaseDetail"), c.sentText);
}

// The last case shows that text equal to the prompt is treated as the prompt and sent empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, AppraisalText,
    ::testing::Values(TextCase{"Untouched", "", false, "评价描述", ""},
                      TextCase{"TypedThenErased", "师傅来得很快", true, "评价描述", ""},
                      TextCase{"Typed", "师傅来得很快", false, "师傅来得很快", "师傅来得很快"},
                      TextCase{"ThePromptTypedByTheUser", "评价描述", false, "评价描述", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

TEST_F(AppraiseScreen, TheLevelsStoredByOneAppraisalShowAtOnceInTheNext) {
    openAppraisal(kReport);
    // The first screen made exactly one refresh request, and holding further replies means that
    // the next screen's rows can only come from the store.
    ASSERT_EQ(server.countOf(kDictionaryPath), 1u);
    server.holdReplies(kDictionaryPath);
    auto* next = new AppraiseViewController;
    next->pushEntity(QString::fromLatin1(kComplaint));
    EXPECT_EQ(next->numberOfRows(), 4);
    EXPECT_EQ(next->objectArray()[2]["value"], "不满意");
    // The held replies are released before the screen is deleted, so that no request is left
    // waiting.
    server.releaseReplies(kDictionaryPath);
    delete next;
}

// The second appraisal of a run has its levels from the store before its view is laid out: its
// rows, text and button span the window as the first one's do, pushed with or without a slide.
TEST_F(AppraiseScreen, ASecondAppraisalOfTheRunSpansTheWindow) {
    openAppraisal(kReport);
    // Popping the first appraisal leaves its levels in the store for the screens that follow.
    navigation->popViewController(false);
    pumpPending();
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "slid in" : "shown at once");
        auto* next = new AppraiseViewController;
        next->pushEntity(QString::fromLatin1(kComplaint));
        ASSERT_EQ(next->numberOfRows(), 4) << "the levels come from the store";
        navigation->pushViewController(next, animated);
        // Waiting for Appeared covers the slide, which takes more than a single pump.
        ASSERT_TRUE(pumpUntil([&] { return next->appearanceState() == uikit::ViewController::AppearanceState::Appeared; }));
        pumpPending();
        // The width expected for a row, the text view and the button is the window's width minus
        // the 20-pixel margin on each side.
        const int width = window.width() - 40;
        EXPECT_EQ(next->width(), window.width());
        for (int row = 0; row < 3; ++row) {
            ASSERT_NE(next->levelBox(row), nullptr);
            EXPECT_EQ(next->levelBox(row)->width(), width) << "level " << row;
        }
        EXPECT_EQ(next->appraiseText()->width(), width);
        EXPECT_EQ(next->findChild<QAbstractButton*>(QStringLiteral("submitAppraiseButton"))->width(), width);
        saveScreenshot(&window, QStringLiteral("appraisal-second"));
        navigation->popViewController(false);
        pumpPending();
    }
}

TEST_F(AppraiseScreen, WithoutAnyLevelsOnlyTheTextRowShowsAndSubmittingAsksForALevel) {
    // An HTTP 200 with a failure inside the body, so the screen receives a reply but no levels.
    server.scriptReply(kDictionaryPath, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    screen = new AppraiseViewController;
    screen->pushEntity(QString::fromLatin1(kReport));
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(server.waitForRequests(kDictionaryPath, 1));
    pumpPending();
    // With no levels, only the text row is left, and row 0 holds no level box.
    EXPECT_EQ(screen->numberOfRows(), 1);
    EXPECT_EQ(screen->levelBox(0), nullptr);
    submit();
    EXPECT_EQ(alertMessage(), QStringLiteral("请选择满意度"));
}

}  // namespace
}  // namespace briarton::test
