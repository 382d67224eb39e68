#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/WindowDoorFeedback.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "Door/device/SimulatedBleCentral.h"
#include "Door/device/SimulatedDoorController.h"
#include "Door/device/VirtualClock.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDoor = "0a1b2c3d";

// The door list of the account, its key term, and the openings recorded.
struct Account final : DoorAccessSource, OpenDoorRecorder {
    std::optional<Date> keyTerm;
    std::vector<std::string> recorded;
    std::vector<PermittedDoor> OpenDoorEntitys() const override { return {{kDoor, "东门"}}; }
    std::optional<Date> canAccessTime() const override { return keyTerm; }
    bool saveOpenDoorList(const std::string& deviceId, const std::string&) override {
        recorded.push_back(deviceId);
        return true;
    }
};

// Door attempts among one simulated controller, as the app makes them, counted. They run on virtual
// time, which moves only as a test lets it: a loaded machine neither misses an attempt's deadline
// nor reaches it early. The overlay's own timings run on the event loop.
struct DoorWorld {
    DoorWorld() {
        settings.key.assign(16, 0x21);
        settings.devicePassword = 0x12345678;
        identity.id = "sim-door";
        identity.name = std::string("DH") + kDoor;
        identity.key = *settings.doorKey();
        identity.password = settings.devicePassword;
        identity.device = 0x0a1b2c3d;
        door = std::make_shared<SimulatedDoorController>(identity);
    }

    DoorOpeningOverlay::AttemptMaker maker(BleAdapterState state = BleAdapterState::PoweredOn,
                                           OpenDoorTimings timings = {}) {
        return [this, state, timings](DoorFeedback& feedback) {
            ++attempts;
            auto central = std::make_unique<SimulatedBleCentral>(clock, clock, std::vector{door}, state);
            return std::make_unique<OpenDoorController>(
                std::move(central), OpenDoorController::Services{clock, clock, account, account, feedback}, settings,
                timings);
        };
    }

    // Lets the attempts run until the condition holds; false if no attempt's bound got it there.
    bool runUntil(const std::function<bool()>& condition) { return clock.runUntil(condition, std::chrono::minutes(1)); }

    VirtualClock clock{Date{} + std::chrono::hours(24 * 365 * 50)};
    Account account;
    DoorSettings settings;
    SimulatedDoorController::Identity identity;
    std::shared_ptr<SimulatedDoorController> door;
    int attempts = 0;
};

class DoorOverlay : public ::testing::Test {
protected:
    DoorOverlay() { window.show(); }
    QString tipsText(const DoorOpeningOverlay& overlay) const {
        return overlay.tips() ? overlay.tips()->text() : QString();
    }

    DoorWorld world;
    uikit::Window window;
};

TEST_F(DoorOverlay, ADoorOpensTheResultShowsAndTheOverlayGoesWhileASecondTapStartsNothing) {
    DoorOpeningOverlay overlay(world.maker());
    overlay.setTimings(300ms, 10s);
    std::vector<QString> shown;
    QObject::connect(&overlay, &DoorOpeningOverlay::resultShown, [&](const QString& text) { shown.push_back(text); });
    ASSERT_TRUE(overlay.start(&window));
    EXPECT_EQ(tipsText(overlay), QString::fromUtf8(DoorOpeningOverlay::kWorking));
    EXPECT_FALSE(overlay.start(&window)) << "the overlay of the first tap is still up";
    EXPECT_EQ(world.attempts, 1);
    saveScreenshot(&window, "door-overlay-working");

    ASSERT_TRUE(world.runUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<QString>{QString::fromUtf8(OpenDoorController::kOpened)});
    EXPECT_EQ(tipsText(overlay), QString::fromUtf8(OpenDoorController::kOpened));
    EXPECT_EQ(world.account.recorded, std::vector<std::string>{"a1b2c3d"});
    saveScreenshot(&window, "door-overlay-opened");
    ASSERT_TRUE(pumpUntil([&] { return !overlay.isShown(); }));
    EXPECT_TRUE(overlay.start(&window)) << "a new tap after the overlay went starts a new attempt";
    EXPECT_EQ(world.attempts, 2);
}

TEST_F(DoorOverlay, AnExpiredKeyShowsItsTextOnTheOverlayAndAsAnAlert) {
    world.account.keyTerm = world.clock.now() - std::chrono::hours(72);
    DoorOpeningOverlay overlay(world.maker());
    overlay.setTimings(300ms, 10s);
    ASSERT_TRUE(overlay.start(&window));
    const QString expired = QString::fromUtf8(OpenDoorController::kKeyExpired);
    ASSERT_TRUE(world.runUntil([&] { return tipsText(overlay) == expired; }));
    const auto alerts = window.findChildren<uikit::AlertView*>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->message(), expired);
    saveScreenshot(&window, "door-overlay-key-expired");
    ASSERT_TRUE(pumpUntil([&] { return !overlay.isShown(); }));
    EXPECT_TRUE(world.account.recorded.empty());
}

// Bluetooth off, and an installation whose doors have no secrets: said at once, in the frame.
TEST_F(DoorOverlay, AFailureThatIsKnownAtOnceIsShownAtOnce) {
    struct Case {
        const char* name;
        BleAdapterState state;
        bool secrets;
        const char* text;
    };
    const Case cases[] = {
        {"door-overlay-bluetooth-off", BleAdapterState::PoweredOff, true, OpenDoorController::kBluetoothOff},
        {"door-overlay-not-set-up", BleAdapterState::PoweredOn, false, OpenDoorController::kDoorsNotSetUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.secrets) {
            world.settings = DoorSettings{};
        }
        DoorOpeningOverlay overlay(world.maker(c.state));
        overlay.setTimings(2s, 10s);
        ASSERT_TRUE(overlay.start(&window));
        ASSERT_TRUE(world.runUntil([&] { return tipsText(overlay) == QString::fromUtf8(c.text); }));
        const QLabel* tips = overlay.tips();
        EXPECT_LE(tips->heightForWidth(tips->width()), tips->height()) << "the whole text fits its frame";
        saveScreenshot(&window, c.name);
    }
}

// A door found and connected that drops the link at every open command says so, not that no door
// is near.
TEST_F(DoorOverlay, ADoorThatDropsTheLinkSaysSo) {
    world.door->behaviour().dropLink = SimulatedDoorController::LinkDrop::OnOpen;
    OpenDoorTimings timings;
    timings.deadline = 3s;  // after two links dropped, in the last pass
    DoorOpeningOverlay overlay(world.maker(BleAdapterState::PoweredOn, timings));
    overlay.setTimings(2s, 10s);
    ASSERT_TRUE(overlay.start(&window));
    const QString dropped = QString::fromUtf8(OpenDoorController::kLinkDropped);
    ASSERT_TRUE(world.runUntil([&] { return tipsText(overlay) == dropped; }));
    const QLabel* tips = overlay.tips();
    EXPECT_LE(tips->heightForWidth(tips->width()), tips->height()) << "the whole text fits its frame";
    EXPECT_GE(world.door->opensReceived(), 2);
    EXPECT_TRUE(world.account.recorded.empty());
    saveScreenshot(&window, "door-overlay-link-dropped");
}

// The attempt of a tap is bound from the tap: it is made before its overlay is built, which takes a
// while on a busy machine (the pictures decoded, the window laid out).
TEST_F(DoorOverlay, ATappedAttemptIsBoundFromTheTap) {
    world.door->behaviour().advertiseFrom = Date::max();
    const DoorOpeningOverlay::AttemptMaker make = world.maker();
    std::optional<bool> overlayUpWhenMade;
    DoorOpeningOverlay overlay([&](DoorFeedback& feedback) {
        overlayUpWhenMade = window.findChild<QWidget*>(WindowDoorFeedback::kDoorOverlayName) != nullptr;
        return make(feedback);
    });
    overlay.setTimings(10s, std::chrono::hours(1));
    std::vector<std::pair<Date, QString>> results;
    QObject::connect(&overlay, &DoorOpeningOverlay::resultShown,
                     [&](const QString& text) { results.emplace_back(world.clock.now(), text); });
    const Date tapped = world.clock.now();
    ASSERT_TRUE(overlay.start(&window));
    ASSERT_EQ(overlayUpWhenMade, false) << "the attempt is made at the tap, before its overlay";
    ASSERT_TRUE(world.runUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results.front().first, tapped + OpenDoorTimings{}.deadline);
    EXPECT_EQ(results.front().second, QString::fromUtf8(OpenDoorController::kNoDoorFound));
}

// An automatic attempt's failure that comes while a tap's overlay says "正在努力开门中..." is not the
// tap's answer: its alert waits until that overlay has gone. Without an overlay it shows at once.
TEST_F(DoorOverlay, AnAutomaticAttemptsAlertNeverShowsOverATappedAttemptsOverlay) {
    const auto alertShown = [&]() -> QString {
        for (auto* alert : window.findChildren<uikit::AlertView*>()) {
            if (alert->isVisible()) {
                return alert->message();
            }
        }
        return {};
    };
    const QString refused = QString::fromUtf8(OpenDoorController::kRefused);
    WindowDoorFeedback automatic(&window);
    automatic.showAlert("", OpenDoorController::kRefused, "确定");
    EXPECT_EQ(alertShown(), refused) << "no tapped attempt: at once";
    for (auto* alert : window.findChildren<uikit::AlertView*>()) {
        alert->dismissWithClickedButtonIndex(0);
    }
    ASSERT_TRUE(pumpUntil([&] { return alertShown().isEmpty(); }));

    // The tapped attempt's door never answers, and its virtual time stands still: it is at work.
    world.door->behaviour().silent = true;
    DoorOpeningOverlay overlay(world.maker());
    overlay.setTimings(10s, std::chrono::hours(1));
    ASSERT_TRUE(overlay.start(&window));
    automatic.showAlert("", OpenDoorController::kRefused, "确定");
    pumpPending();
    EXPECT_TRUE(alertShown().isEmpty()) << "not over the tap's overlay";
    EXPECT_EQ(tipsText(overlay), QString::fromUtf8(DoorOpeningOverlay::kWorking));
    saveScreenshot(&window, "door-overlay-automatic-failure-waits");
    overlay.hideGuideView();
    ASSERT_TRUE(pumpUntil([&] { return alertShown() == refused; })) << "once the overlay has gone unanswered";
    saveScreenshot(&window, "door-overlay-automatic-failure-after");
}

// The window's alerts, with the vibrations counted.
struct CountedFeedback final : DoorFeedback {
    explicit CountedFeedback(QWidget* window) : window(window) {}
    void vibrate() override { ++vibrations; }
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override {
        window.showAlert(title, message, button);
    }
    WindowDoorFeedback window;
    int vibrations = 0;
};

// A tapped attempt answers for the door: an automatic failure that waited behind its overlay is
// dropped once the tap has answered, where it would read as a second, stale answer to the tap. A
// failure with no tap to answer, or one whose overlay went unanswered, is told; an automatic
// opening is told by its vibration whatever the tap does. The automatic attempt meets no door,
// or its own; the tap meets none (it answers at its deadline), or one that opens.
TEST_F(DoorOverlay, AnAutomaticFailureThatWaitedBehindATapThatAnsweredIsDropped) {
    enum class Step { AutoStarts, TapStarts, SecondPasses, AutoEnds, TapAnswers, OverlayGoes };
    using enum Step;
    struct Case {
        const char* name;
        bool autoOpens;
        bool tapOpens;
        std::vector<Step> order;
        int autoAlerts;
    };
    const Case cases[] = {
        {"auto fails, then the tap", false, false, {AutoStarts, AutoEnds, TapStarts, TapAnswers, OverlayGoes}, 1},
        {"auto fails while the tap works", false, false,
         {AutoStarts, SecondPasses, TapStarts, AutoEnds, TapAnswers, OverlayGoes}, 0},
        {"auto fails while the tap's answer shows", false, true,
         {TapStarts, TapAnswers, AutoStarts, AutoEnds, OverlayGoes}, 0},
        {"auto fails after the overlay has gone", false, true,
         {TapStarts, TapAnswers, OverlayGoes, AutoStarts, AutoEnds}, 1},
        {"auto fails, the tap's overlay goes unanswered", false, false,
         {AutoStarts, SecondPasses, TapStarts, AutoEnds, OverlayGoes}, 1},
        {"auto opens while the tap works", true, false,
         {TapStarts, AutoStarts, AutoEnds, TapAnswers, OverlayGoes}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorWorld world;
        uikit::Window window;
        window.show();
        if (!c.tapOpens) {
            world.door->behaviour().advertiseFrom = Date::max();
        }
        CountedFeedback feedback(&window);
        const auto autoDoor = std::make_shared<SimulatedDoorController>(world.identity);
        AutoOpenDoorController automatic(
            world.clock, world.clock,
            [&] {
                std::vector<std::shared_ptr<SimulatedDoorController>> doors;
                if (c.autoOpens) {
                    doors.push_back(autoDoor);
                }
                auto central =
                    std::make_unique<SimulatedBleCentral>(world.clock, world.clock, doors, BleAdapterState::PoweredOn);
                return std::make_unique<OpenDoorController>(
                    std::move(central),
                    OpenDoorController::Services{world.clock, world.clock, world.account, world.account, feedback},
                    world.settings);
            },
            [] { return true; }, std::chrono::minutes(1), &feedback);
        DoorOpeningOverlay overlay(world.maker());
        overlay.setTimings(std::chrono::hours(1), std::chrono::hours(1));
        std::vector<QString> answers;
        QObject::connect(&overlay, &DoorOpeningOverlay::resultShown, [&](const QString& text) { answers.push_back(text); });
        std::vector<Step> done;
        const auto came = [&](Step earlier) { return std::find(done.begin(), done.end(), earlier) != done.end(); };
        for (const Step step : c.order) {
            switch (step) {
            case AutoStarts:
                automatic.opendoor();
                ASSERT_TRUE(automatic.attemptRunning());
                break;
            case TapStarts:
                ASSERT_TRUE(overlay.start(&window));
                break;
            case SecondPasses:
                world.clock.advance(1s);
                break;
            case AutoEnds:
                ASSERT_TRUE(world.runUntil([&] { return !automatic.attemptRunning(); }));
                ASSERT_EQ(answers.empty(), !came(TapAnswers)) << "the tap answered as the case has it";
                break;
            case TapAnswers:
                ASSERT_TRUE(world.runUntil([&] { return !answers.empty(); }));
                ASSERT_EQ(automatic.attemptRunning(), came(AutoStarts) && !came(AutoEnds))
                    << "the automatic attempt ended as the case has it";
                break;
            case OverlayGoes:
                overlay.hideGuideView();
                break;
            }
            done.push_back(step);
            pumpPending();
        }
        int shown = 0;
        for (const auto* alert : window.findChildren<uikit::AlertView*>()) {
            shown += alert->isVisible() && alert->message() == QString::fromUtf8(OpenDoorController::kNoDoorFound);
        }
        EXPECT_EQ(shown, c.autoAlerts);
        EXPECT_EQ(feedback.vibrations, c.autoOpens ? 1 : 0);
        EXPECT_EQ(world.account.recorded.size(), c.autoOpens || c.tapOpens ? 1U : 0U);
    }
}

TEST_F(DoorOverlay, AnAttemptThatNeverAnswersStillEndsWithAShownResult) {
    // Bluetooth never says whether it is on: the attempt waits within its own bound, which the
    // overlay's guard undercuts here.
    DoorOpeningOverlay overlay(world.maker(BleAdapterState::Unknown));
    overlay.setTimings(100ms, 200ms);
    std::vector<QString> shown;
    QObject::connect(&overlay, &DoorOpeningOverlay::resultShown, [&](const QString& text) { shown.push_back(text); });
    ASSERT_TRUE(overlay.start(&window));
    ASSERT_TRUE(pumpUntil([&] { return !overlay.isShown(); }));
    EXPECT_EQ(shown, std::vector<QString>{QString::fromUtf8(OpenDoorController::kNoDoorFound)});
}

TEST_F(DoorOverlay, NoAttemptPossibleShowsAResultToo) {
    DoorOpeningOverlay overlay([](DoorFeedback&) { return std::unique_ptr<OpenDoorController>(); });
    overlay.setTimings(100ms, 10s);
    ASSERT_TRUE(overlay.start(&window));
    ASSERT_TRUE(pumpUntil([&] { return tipsText(overlay) == QString::fromUtf8(OpenDoorController::kNoDoorFound); }));
    ASSERT_TRUE(pumpUntil([&] { return !overlay.isShown(); }));
}

TEST_F(DoorOverlay, AnOwnerGoneMidAttemptTakesTheOverlayAndTheAttemptWithIt) {
    auto overlay = std::make_unique<DoorOpeningOverlay>(world.maker());
    ASSERT_TRUE(overlay->start(&window));
    QPointer<QWidget> shownOverlay = overlay->openDoorBg();
    ASSERT_TRUE(shownOverlay);
    overlay.reset();
    EXPECT_FALSE(shownOverlay) << "no overlay locks the window without its owner";
    // The controller's timers and the simulated door's replies find nobody, and nothing breaks.
    world.clock.advance(OpenDoorTimings{}.deadline);
    pumpPending();
    EXPECT_TRUE(world.account.recorded.empty());
}

}  // namespace
}  // namespace briarton::test
