// The screens that show a control asking for a photo open without the camera module: the tap that
// opens one returns before the module and the media backend are loaded, and they are loaded soon
// after, on their own and off the main thread, so that neither the screen nor the photo sheet's
// question whether there is a camera waits for them.
#include <functional>
#include <mutex>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QThread>

#include <gtest/gtest.h>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "Platform/Qt/UIKit/ActionSheet.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "app/AccountScreenTest.h"
#include "app/HeldCameraWorker.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

struct PhotoScreenCase {
    const char* name;
    std::function<BaseViewController*()> make;
    // The tap that asks for a photo.
    std::function<void(BaseViewController&)> askForPhoto;
};

void PrintTo(const PhotoScreenCase& c, std::ostream* out) { *out << c.name; }

const PhotoScreenCase kScreens[] = {
    {"Profile", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { qobject_cast<PersonalInformationRootViewController*>(&s)->didSelectRow(0); }},
    {"Repair", [] { return new NewReportViewController; }, tapAddPhoto},
    {"Complaint", [] { return new NewComplainViewController; }, tapAddPhoto},
    {"RentalListing", [] { return new HouseRentalNewViewController; }, tapAddPhoto},
};

class CameraAhead : public SignedInScreenTest, public ::testing::WithParamInterface<PhotoScreenCase> {
protected:
    // Each row sees the module loaded for the first time in its process.
    void SetUp() override {
        SignedInScreenTest::SetUp();
        if (cameraModuleLoaded()) {
            GTEST_SKIP() << "an earlier test of this process loaded the camera module";
        }
    }
    // The row's screen in front, its camera's worker held as it starts the camera, and its control
    // tapped; null when the worker never started.
    BaseViewController* tapWhileTheWorkerIsHeld(const HeldCameraWorker& worker) {
        BaseViewController* screen = GetParam().make();
        navigation->pushViewController(screen, false);
        if (!pumpUntil([&] { return worker.holding(); })) {
            ADD_FAILURE() << "the camera was not made ready as the screen showed";
            return nullptr;
        }
        GetParam().askForPhoto(*screen);
        return screen;
    }
};

TEST_P(CameraAhead, TheScreenOpensWithoutTheCameraModuleWhichIsLoadedOnceItShows) {
    const PhotoScreenCase& c = GetParam();
    BaseViewController* screen = c.make();
    navigation->pushViewController(screen, false);
    EXPECT_FALSE(cameraModuleLoaded()) << "the tap that opens the screen loaded the camera module";
    ASSERT_TRUE(pumpUntil(cameraModuleLoaded)) << "the camera module was not made ready as the screen showed";
    pumpPending();

    // The sheet offers what it offered before, once the worker has said whether there is a camera.
    c.askForPhoto(*screen);
    pumpUntil([this] { return window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton0")) != nullptr; });
    auto* first = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), PhotoIntake::cameraAvailable() ? QStringLiteral("拍照") : QStringLiteral("相册"));
}

// Which threads reached into the camera module while it counted.
class ModuleUse {
public:
    ModuleUse() {
        Camera::setModuleUseObserver([this, main = QThread::currentThread()] {
            const std::lock_guard lock(lock_);
            ++(QThread::currentThread() == main ? onMain_ : elsewhere_);
        });
    }
    ~ModuleUse() { Camera::setModuleUseObserver({}); }
    ModuleUse(const ModuleUse&) = delete;
    ModuleUse& operator=(const ModuleUse&) = delete;

    int onMain() const {
        const std::lock_guard lock(lock_);
        return onMain_;
    }
    int elsewhere() const {
        const std::lock_guard lock(lock_);
        return elsewhere_;
    }

private:
    mutable std::mutex lock_;
    int onMain_ = 0;
    int elsewhere_ = 0;
};

TEST_P(CameraAhead, TheCameraModuleAndMediaBackendAreMadeReadyOffTheMainThread) {
    ModuleUse use;
    navigation->pushViewController(GetParam().make(), false);
    ASSERT_TRUE(pumpUntil([&] { return use.onMain() + use.elsewhere() > 0; }))
        << "the camera was not made ready as the screen showed";
    // Joins the preparation the screen started, and is told once it is over.
    bool prepared = false;
    Camera::prepare(&window, [&prepared] { prepared = true; });
    ASSERT_TRUE(pumpUntil([&] { return prepared; }));

    EXPECT_TRUE(cameraModuleLoaded());
    EXPECT_GT(use.elsewhere(), 0);
    EXPECT_EQ(use.onMain(), 0) << "the main thread loaded the camera module or started the media backend";
}

// A tap on the control while the worker still starts the camera: the main thread goes on turning
// (it used to wait on the module's lock for as long as the worker held it), the screen shows its
// waiting sign, a second tap meanwhile asks nothing more, and the one sheet opens once the worker
// has answered.
TEST_P(CameraAhead, ATapWhileTheWorkerStartsTheCameraOpensTheSheetOnceItAnswersWithoutHoldingTheMainThread) {
    const PhotoScreenCase& c = GetParam();
    HeldCameraWorker worker;
    BaseViewController* screen = tapWhileTheWorkerIsHeld(worker);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(worker.holding()) << "the tap waited for the camera's worker";
    c.askForPhoto(*screen);
    const auto waitingSign = [this] {
        const uikit::ProgressOverlay* overlay = uikit::ProgressOverlay::of(navigation);
        return overlay && overlay->isVisible();
    };
    EXPECT_TRUE(pumpUntil(waitingSign)) << "no waiting sign while the camera's answer takes long";
    EXPECT_TRUE(worker.holding());
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr)
        << "a sheet before the worker said whether there is a camera";

    worker.letGo();
    ASSERT_TRUE(pumpUntil([this] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")) != nullptr; }))
        << "the sheet never opened";
    pumpPending();
    EXPECT_EQ(window.findChildren<uikit::ActionSheet*>(QStringLiteral("photoSheet")).size(), 1) << "two taps, two sheets";
    EXPECT_FALSE(waitingSign()) << "the waiting sign stayed over the sheet";
    auto* first = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), PhotoIntake::cameraAvailable() ? QStringLiteral("拍照") : QStringLiteral("相册"));
}

// A tap whose screen the resident has left, for a screen on top of it, before the worker answered:
// the answer opens no sheet over the screen in front, now or when the resident comes back, and the
// waiting sign goes with it.
TEST_P(CameraAhead, ATapWhoseScreenWasLeftBeforeTheWorkerAnsweredOpensNoSheet) {
    HeldCameraWorker worker;
    BaseViewController* screen = tapWhileTheWorkerIsHeld(worker);
    ASSERT_NE(screen, nullptr);
    navigation->pushViewController(new BaseViewController, false);
    pumpPending();
    ASSERT_FALSE(screen->isVisible()) << "the screen tapped on is still in front";

    worker.letGo();
    // Told after the tap's question, which was asked first.
    bool answered = false;
    Camera::prepare(&window, [&answered] { answered = true; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    pumpPending();
    const auto sheet = [this] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")); };
    EXPECT_EQ(sheet(), nullptr) << "the sheet opened over the screen in front";
    const uikit::ProgressOverlay* overlay = uikit::ProgressOverlay::of(navigation);
    EXPECT_FALSE(overlay && overlay->isVisible()) << "the waiting sign stayed after the answer";

    navigation->popViewController(false);
    pumpPending();
    ASSERT_TRUE(screen->isVisible());
    EXPECT_EQ(sheet(), nullptr) << "the sheet of a tap made before the screen was left opened on the way back";
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraAhead, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<PhotoScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
