// Screens of one navigation wait behind its one waiting overlay: it stays while any of them still
// waits, whichever reply comes first, and a screen closed while it waits takes only its own wait
// with it. (A reply that took the overlay from under another screen's wait left that screen open to
// a second tap.)
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <QPointer>

#include <gtest/gtest.h>

#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/BusinessManager/CommunityNewsManager.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

// The fake server holds replies on these paths until they are released, so each screen stays
// waiting as long as a test needs. The request counts checked at the end use the same paths.
constexpr const char* kPraisePath = "/ws/communitynews/addCommunityNewsBizModulePraise";
constexpr const char* kCollectPath = "/ws/communitynews/addCommunityNewsUserFavourite";

// A screen whose one control changes something on the server.
class ChangingScreen : public BaseViewController {
public:
    // The announcement is kept by reference, so it must outlive the screen.
    ChangingScreen(const Announcement& answer, std::function<void(BusinessManager&)> call)
        : answer_(answer), call_(std::move(call)) {}

    // The tests take true as the change being sent, and false as the tap being turned away while a
    // wait is on.
    bool change() { return askSubmitting(nullptr, answer_, call_); }
    // Counts the announcements the screen observed. Tests poll it to know that a held reply has
    // reached this screen.
    int answers = 0;

protected:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        // Observation starts only once the view has loaded, after the base class has done its own
        // loading.
        observe(answer_, &ChangingScreen::onAnswer);
    }

private:
    void onAnswer() { ++answers; }

    const Announcement& answer_;
    std::function<void(BusinessManager&)> call_;
};

class SharedOverlay : public SignedInScreenTest {
protected:
    // The two screens differ in announcement and request path, so each one's reply can be held and
    // released on its own.
    ChangingScreen* praising() {
        return open(new ChangingScreen(CommunityNewsAnnouncements::kPraise, [](BusinessManager& managers) {
            managers.communityNewsManager().requestPraise(std::string("CN1"));
        }));
    }
    ChangingScreen* collecting() {
        return open(new ChangingScreen(CommunityNewsAnnouncements::kAddCollect, [](BusinessManager& managers) {
            managers.communityNewsManager().requestAddCollect(std::string("CN2"));
        }));
    }
    // The screen under the top one and the top one, each with its change on its way.
    void bothWaiting() {
        // Both paths are held before any tap, so neither reply can come back before the second
        // screen is waiting too.
        server.holdReplies(kPraisePath);
        server.holdReplies(kCollectPath);
        under = praising();
        ASSERT_TRUE(under->change());
        // Waiting for the first request before opening the top screen fixes the order: the under
        // screen is already waiting when the top one taps.
        ASSERT_TRUE(server.waitForRequests(kPraisePath, 1));
        top = collecting();
        ASSERT_TRUE(top->change());
        ASSERT_TRUE(server.waitForRequests(kCollectPath, 1));
        // Lets the overlay appear before it is checked.
        pumpPending();
        ASSERT_TRUE(overlayShown());
    }
    void closeTop() {
        // The pop is not animated. top becomes null only when the screen object is deleted, so
        // pumpUntil waits for the deletion itself, not just the pop.
        navigation->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return top.isNull(); })) << "the closed screen stayed";
    }

    // QPointer, so a closed screen shows up as null instead of dangling.
    QPointer<ChangingScreen> under;
    QPointer<ChangingScreen> top;
};

struct ReplyOrder {
    const char* name;
    bool underFirst;
};

// Gives gtest the case's name when it prints the parameter in a failure.
void PrintTo(const ReplyOrder& order, std::ostream* out) { *out << order.name; }

class SharedOverlayOrder : public SharedOverlay, public ::testing::WithParamInterface<ReplyOrder> {};

TEST_P(SharedOverlayOrder, StaysUntilTheLastWaitingScreenHasItsReply) {
    bothWaiting();
    // UnderFirst releases the praise reply first, and TopFirst releases the collect reply first.
    // The overlay must stay after whichever comes first.
    ChangingScreen* first = GetParam().underFirst ? under.data() : top.data();
    ChangingScreen* second = GetParam().underFirst ? top.data() : under.data();
    const char* firstPath = GetParam().underFirst ? kPraisePath : kCollectPath;
    const char* secondPath = GetParam().underFirst ? kCollectPath : kPraisePath;

    server.releaseReplies(firstPath);
    // Waits until the first screen has its answer, then pumps again so any overlay change that
    // answer causes is applied before the check.
    ASSERT_TRUE(pumpUntil([&] { return first->answers == 1; }));
    pumpPending();
    EXPECT_TRUE(overlayShown()) << "one screen's reply took the overlay from the screen still waiting";
    EXPECT_FALSE(second->change()) << "the screen still waiting takes a second tap";

    server.releaseReplies(secondPath);
    ASSERT_TRUE(pumpUntil([&] { return second->answers == 1; }));
    pumpPending();
    EXPECT_FALSE(overlayShown()) << "the overlay stayed after the last reply";
    // One request per path after settling shows that the refused second tap sent nothing.
    settle();
    EXPECT_EQ(server.countOf(kPraisePath), 1u);
    EXPECT_EQ(server.countOf(kCollectPath), 1u);
}

// The name generator turns each case's name into the test name's suffix, for example "UnderFirst".
INSTANTIATE_TEST_SUITE_P(Replies, SharedOverlayOrder,
                         ::testing::Values(ReplyOrder{"UnderFirst", true}, ReplyOrder{"TopFirst", false}),
                         [](const ::testing::TestParamInfo<ReplyOrder>& info) { return std::string(info.param.name); });

TEST_F(SharedOverlay, AScreenClosedWhileItWaitsTakesOnlyItsOwnWait) {
    bothWaiting();
    closeTop();
    pumpPending();
    EXPECT_TRUE(overlayShown()) << "the closed screen took the wait of the screen under it";
    EXPECT_FALSE(under->change());

    // The reply of the closed screen comes first and finds no screen. The under screen must still
    // get its own answer, and only then does the overlay go.
    server.releaseReplies(kCollectPath);
    server.releaseReplies(kPraisePath);
    ASSERT_TRUE(pumpUntil([&] { return under->answers == 1; }));
    pumpPending();
    EXPECT_FALSE(overlayShown());
}

TEST_F(SharedOverlay, AScreenClosedWhileItAloneWaitsLeavesNoOverlay) {
    // Only the collect path is held, and the under screen never taps, so the top screen is the
    // only one waiting.
    server.holdReplies(kCollectPath);
    under = praising();
    top = collecting();
    ASSERT_TRUE(top->change());
    ASSERT_TRUE(server.waitForRequests(kCollectPath, 1));
    pumpPending();
    ASSERT_TRUE(overlayShown());
    closeTop();
    pumpPending();
    EXPECT_FALSE(overlayShown()) << "the overlay outlived the only screen that waited";
    // The held reply is released after the close and settled, so it arrives while no screen waits
    // for it before the fixture ends.
    server.releaseReplies(kCollectPath);
    settle();
}

}  // namespace
}  // namespace briarton::test
