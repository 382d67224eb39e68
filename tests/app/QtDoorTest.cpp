#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Door/device/SystemClock.h"
#include "Door/openDoor/OpenDoorController.h"
#include "Platform/Qt/Modules/BluetoothCentral.h"
#include "Platform/Qt/QtTimerSource.h"
#include "app/ScreenTestSupport.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;

TEST(QtTimerSource, FiresByDueTimeFromTheLoopAndNotWhenCancelled) {
    QtTimerSource timers;
    std::vector<std::string> fired;
    timers.schedule(20ms, [&] { fired.push_back("20"); });
    timers.schedule(0ms, [&] { fired.push_back("0"); });
    // Work posted after a zero delay, as a screen built meanwhile posts its layout, comes after it.
    QMetaObject::invokeMethod(&timers, [&] { fired.push_back("posted later"); }, Qt::QueuedConnection);
    const TimerId cancelled = timers.schedule(5ms, [&] { fired.push_back("cancelled"); });
    const TimerId cancelledAtOnce = timers.schedule(0ms, [&] { fired.push_back("cancelled at once"); });
    {
        TimerHandle dropped(timers, 1ms, [&] { fired.push_back("dropped"); });
        TimerHandle droppedAtOnce(timers, 0ms, [&] { fired.push_back("dropped at once"); });
    }
    timers.cancel(cancelled);
    timers.cancel(cancelledAtOnce);
    EXPECT_TRUE(fired.empty()) << "nothing fires inside schedule";
    ASSERT_TRUE(test::pumpUntil([&] { return fired.size() == 3; }));
    // Past the due time of every one scheduled: the cancelled ones had their chance.
    QTest::qWait(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"0", "posted later", "20"}));
}

struct ResultProbe final : OpenDoorDelegate {
    std::vector<std::string> values;
    void openDoorResult(const Dict& result) override { values.push_back(result.at("value").get<std::string>()); }
};

struct NoDoors final : DoorAccessSource {
    std::vector<PermittedDoor> OpenDoorEntitys() const override { return {{"00A1B2C3", "test"}}; }
    std::optional<Date> canAccessTime() const override { return std::nullopt; }
};

struct Ignore final : OpenDoorRecorder, DoorFeedback {
    bool saveOpenDoorList(const std::string&, const std::string&) override { return true; }
    void vibrate() override {}
    void showAlert(const std::string&, const std::string&, const std::string&) override {}
};

// On a machine without an adapter (CI) or without our doors, an attempt over the real central still
// ends with one result by its deadline; so does one where the Bluetooth module is missing.
struct CentralCase {
    const char* name;
    std::function<std::unique_ptr<BleCentral>()> make;
};

class AnAttemptOverTheCentral : public ::testing::TestWithParam<CentralCase> {};

TEST_P(AnAttemptOverTheCentral, EndsWithOneResult) {
    QtTimerSource timers;
    SystemClock clock;
    NoDoors access;
    Ignore ignore;
    ResultProbe probe;
    DoorSettings settings;
    settings.key.assign(16, 0x11);
    std::unique_ptr<BleCentral> central = GetParam().make();
    ASSERT_NE(central, nullptr);
    OpenDoorTimings timings;
    timings.deadline = 300ms;
    OpenDoorController attempt(std::move(central), {timers, clock, access, ignore, ignore}, settings, timings);
    attempt.setOpenDoorDelegate(&probe);
    ASSERT_TRUE(test::pumpUntil([&] { return !probe.values.empty(); }));
    QTest::qWait(50);
    // No adapter, or one switched off, is said as such; an adapter that is on finds none of our doors.
    ASSERT_EQ(probe.values.size(), 1u);
    const std::vector<std::string> causes{OpenDoorController::kNoBluetooth, OpenDoorController::kBluetoothOff,
                                          OpenDoorController::kBluetoothDenied, OpenDoorController::kNoDoorFound,
                                          OpenDoorController::kBluetoothNotReady};
    EXPECT_NE(std::find(causes.begin(), causes.end(), probe.values[0]), causes.end()) << probe.values[0];
    if (std::string(GetParam().name) == "NoBluetoothModule") {
        EXPECT_EQ(probe.values[0], OpenDoorController::kNoBluetooth);
    }
}

INSTANTIATE_TEST_SUITE_P(Centrals, AnAttemptOverTheCentral,
                         ::testing::Values(CentralCase{"TheMachinesAdapter", Bluetooth::makeSystemCentral},
                                           CentralCase{"NoBluetoothModule", Bluetooth::makeUnsupportedCentral}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
