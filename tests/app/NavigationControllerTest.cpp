/*
 * Tests the navigation controller's stack and the appearance callbacks it sends to its screens.
 * Each recording screen appends "Name.event" entries to a shared log. Each test starts from the
 * fixture's visible window, whose navigation controller shows root screen A. The test drives
 * pushes, pops, modal presentations or a change of window root, then compares the exact callback
 * sequence. Animated transitions finish only when the event loop is pumped until a predicate
 * holds, so checks made before that pump see only the "will" half of a transition. QPointer
 * watches popped screens to prove the controller deletes them.
 */
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using Log = std::vector<std::string>;

using NavigationFixture = NavigationWindowFixture;

// Setup has already made the window visible, so A's three callbacks are logged before the body
// runs; the other tests clear the log before acting for this reason.
TEST_F(NavigationFixture, RootAppearsWhenTheWindowBecomesVisible) {
    EXPECT_EQ(*log, (Log{"A.load", "A.willAppear", "A.didAppear"}));
}

// An animated push logs B's load and both will-callbacks at once, and the did-callbacks only when
// the slide ends; A gets only disappearance calls, never a second load.
TEST_F(NavigationFixture, AnimatedPushAndPopCallOnlyTheTwoScreensAfterTheStackChanged) {
    log->clear();
    RecordingScreen* b = screen("B");
    navigation->pushViewController(b, true);
    EXPECT_EQ(*log, (Log{"B.load", "A.willDisappear", "B.willAppear"}));
    ASSERT_TRUE(pumpUntil([&] { return logEnds("B.didAppear"); }));
    EXPECT_EQ(*log, (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    // The last entry of topsSeen is B for both screens, so each was called after the stack had
    // already changed.
    EXPECT_EQ(root->topsSeen.back(), "B");
    EXPECT_EQ(b->topsSeen.back(), "B");
    EXPECT_EQ(b->parentViewController(), navigation);
    // After the slide B sits at the origin, and the covered root is hidden, not removed from the
    // stack.
    EXPECT_EQ(b->geometry().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(root->isHidden());

    log->clear();
    // QPointer turns null when B is deleted, so the pump below waits for the pop to delete the
    // screen, not for a callback.
    QPointer<RecordingScreen> popped = b;
    EXPECT_EQ(navigation->popViewController(true), b);
    EXPECT_EQ(*log, (Log{"B.willDisappear", "A.willAppear"}));
    EXPECT_EQ(b->topsSeen.back(), "A");
    EXPECT_EQ(b->navigationController(), navigation) << "a leaving screen keeps its navigation controller";
    ASSERT_TRUE(pumpUntil([&] { return popped.isNull(); }));
    EXPECT_EQ(*log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    // Once the pop has finished, only the root remains on the stack.
    EXPECT_EQ(navigation->viewControllers(), QList<uikit::ViewController*>{root});
}

// The second push waits for the first slide and the pops queue the same way, so every will-call is
// matched by its did-call over the whole log.
TEST_F(NavigationFixture, APushDuringAnotherFinishesTheFirstBeforeStarting) {
    navigation->pushViewController(screen("B"), true);
    navigation->pushViewController(screen("C"), true);
    ASSERT_TRUE(pumpUntil([&] { return logEnds("C.didAppear"); }));
    navigation->popViewController(true);
    navigation->popViewController(true);
    ASSERT_TRUE(pumpUntil([&] { return logEnds("A.didAppear"); }));
    EXPECT_TRUE(appearanceCallsArePaired(*log)) << ::testing::PrintToString(*log);
    EXPECT_EQ(navigation->topViewController(), root);
    // The log is never cleared here, so the count includes the setup's appearance: one from setup
    // and one after both pops.
    EXPECT_EQ(std::count(log->begin(), log->end(), "A.willAppear"), 2);
}

// Unanimated, the four callbacks run synchronously, and B, which sat between C and A, is never
// called.
TEST_F(NavigationFixture, PopToRootCallsOnlyTheTopAndTheRootAndDeletesEveryPoppedScreen) {
    QPointer<RecordingScreen> b = screen("B");
    QPointer<RecordingScreen> c = screen("C");
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    log->clear();
    const QList<uikit::ViewController*> popped = navigation->popToRootViewController(false);
    // The popped screens come back in stack order, the one just above the root first.
    EXPECT_EQ(popped, (QList<uikit::ViewController*>{b, c}));
    EXPECT_EQ(*log, (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    // Deletion is deferred to the event loop, so B and C are still alive until this pump.
    pumpPending();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(c.isNull());
}

// A controller that is not in a window queues its push: no callback runs, and the log still holds
// only the setup's three entries.
TEST_F(NavigationFixture, ScreensPushedWhileOffScreenWaitForTheControllerToAppear) {
    auto* other = new uikit::NavigationController(screen("X"));
    other->pushViewController(screen("Y"), true);
    EXPECT_EQ(*log, (Log{"A.load", "A.willAppear", "A.didAppear"}));
    log->clear();
    // Installing it as the window root loads and shows Y, the top screen, in one synchronous
    // sequence, while A, the old root, disappears.
    window.setRootViewController(other);
    EXPECT_EQ(*log, (Log{"Y.load", "A.willDisappear", "Y.willAppear", "A.didDisappear", "Y.didAppear"}))
        << "the screen under the top one is never loaded";
}

// A navigation controller destroyed in the middle of a slide (its window closing) ends it without
// calling its screens: they are going away with it.
TEST_F(NavigationFixture, DestroyedMidSlideItCallsNoScreen) {
    // Runs the same scenario once per direction; SCOPED_TRACE labels any failure with the
    // direction.
    for (const bool push : {true, false}) {
        SCOPED_TRACE(push ? "push" : "pop");
        QPointer<uikit::NavigationController> sliding = new uikit::NavigationController(screen("X"));
        sliding->pushViewController(screen("Y"), false);
        // Installing the controller and pumping settles Y's appearance, so the log cleared below
        // holds only the slide's own calls.
        window.setRootViewController(sliding);
        pumpPending();
        log->clear();
        if (push) {
            sliding->pushViewController(screen("Z"), true);
        } else {
            sliding->popViewController(true);
        }
        ASSERT_FALSE(log->empty()) << "the slide has begun";
        log->clear();
        // The controller is deleted through the QPointer while its slide runs. The following pump
        // would deliver any pending slide completion, and the empty log shows that none reached a
        // screen.
        delete sliding.data();
        pumpPending();
        EXPECT_EQ(*log, Log{});
    }
}

// The root presents; the covered root gets the same disappearance calls a push would give it.
TEST_F(NavigationFixture, ModalPresentationMakesTheCoveredScreenDisappearUntilDismissed) {
    auto* modal = screen("M");
    log->clear();
    root->presentViewController(modal, true);
    ASSERT_TRUE(pumpUntil([&] { return logEnds("M.didAppear"); }));
    EXPECT_EQ(*log, (Log{"M.load", "A.willDisappear", "M.willAppear", "A.didDisappear", "M.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), modal);
    // The presenting controller reported is the navigation controller, not root, and
    // visibleViewController follows the modal.
    EXPECT_EQ(modal->presentingViewController(), navigation);
    EXPECT_EQ(navigation->visibleViewController(), modal);

    log->clear();
    QPointer<RecordingScreen> gone = modal;
    // Dismissing restores A's callbacks and deletes the modal, which the QPointer observes.
    modal->dismissViewController(true);
    ASSERT_TRUE(pumpUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(*log, (Log{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace briarton::test
