// The app keeps one photo chooser, hidden between picks: deleting Qt's chooser writes its settings
// to disk on the main thread. Each screen that picks a photo shows the same chooser for every pick,
// and each pick gets its own answer.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "app/AccountScreenTest.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

struct PickingScreen {
    const char* name;
    std::function<BaseViewController*()> make;
    std::function<PhotoIntake*(BaseViewController&)> intake;
    // What the resident taps to be asked for a photo.
    std::function<void(BaseViewController&)> askForPhoto;
};

void PrintTo(const PickingScreen& c, std::ostream* out) { *out << c.name; }

template <class Screen>
PhotoIntake* intakeOf(BaseViewController& screen) {
    return qobject_cast<Screen*>(&screen)->photoIntake();
}

const PickingScreen kPickingScreens[] = {
    {"ProfilePortrait", [] { return new PersonalInformationRootViewController; },
     intakeOf<PersonalInformationRootViewController>,
     [](BaseViewController& s) { qobject_cast<PersonalInformationRootViewController*>(&s)->didSelectRow(0); }},
    {"Repair", [] { return new NewReportViewController; }, intakeOf<NewReportViewController>, tapAddPhoto},
    {"Complaint", [] { return new NewComplainViewController; }, intakeOf<NewComplainViewController>, tapAddPhoto},
    {"RentalListing", [] { return new HouseRentalNewViewController; }, intakeOf<HouseRentalNewViewController>,
     tapAddPhoto},
    // What the page's file field asks for.
    {"WebPageUpload", [] { return new WebViewController; }, intakeOf<WebViewController>,
     [](BaseViewController& s) { qobject_cast<WebViewController*>(&s)->photoIntake()->offer(); }},
};

class PhotoChooserKept : public SignedInScreenTest, public ::testing::WithParamInterface<PickingScreen> {
protected:
    // The sheet's "相册" tapped; the chooser that shows for it.
    QFileDialog* openLibrary(BaseViewController& screen, PhotoIntake& intake) {
        GetParam().askForPhoto(screen);
        pumpPending();
        const int library = PhotoIntake::cameraAvailable() ? 1 : 0;
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton%1").arg(library));
        if (!button || button->text() != QStringLiteral("相册")) {
            ADD_FAILURE() << "no \"相册\" on the sheet";
            return nullptr;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        pumpPending();
        QFileDialog* chooser = intake.fileDialog();
        if (!chooser || !chooser->isVisible()) {
            ADD_FAILURE() << "no chooser shows";
            return nullptr;
        }
        return chooser;
    }
};

TEST_P(PhotoChooserKept, TwoPicksInARowShowTheSameChooserAndEachGetsItsOwnAnswer) {
    BaseViewController* screen = GetParam().make();
    navigation->pushViewController(screen, false);
    pumpPending();
    PhotoIntake* intake = GetParam().intake(*screen);
    ASSERT_NE(intake, nullptr);
    std::vector<QSize> picked;
    int cancelled = 0;
    QObject answers;
    QObject::connect(intake, &PhotoIntake::picked, &answers, [&](const QImage& photo) { picked.push_back(photo.size()); });
    QObject::connect(intake, &PhotoIntake::cancelled, &answers, [&] { ++cancelled; });

    // The first pick is given up in another folder, all files shown and one of them chosen.
    const QString file = QString::fromStdString((directory / "chosen.png").string());
    QImage photo(36, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkMagenta);
    ASSERT_TRUE(photo.save(file));
    QFileDialog* first = openLibrary(*screen, *intake);
    ASSERT_NE(first, nullptr);
    QPointer<QFileDialog> kept(first);
    const QString pictures = first->directory().absolutePath();
    const QString picturesOnly = first->selectedNameFilter();
    auto* name = first->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The chooser makes its buttons again as it is set up.
    const auto openButton = [](QFileDialog* chooser) -> QPushButton* {
        auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        return buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    };
    QPushButton* open = openButton(first);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled()) << "nothing to open yet";
    first->selectNameFilter(QStringLiteral("所有文件 (*)"));
    first->selectFile(file);
    ASSERT_NE(first->directory().absolutePath(), pictures);
    // As typed: the chooser reads a folder in the background, which an offscreen test does not wait for.
    name->setText(QStringLiteral("chosen.png"));
    ASSERT_TRUE(openButton(first)->isEnabled());
    QTest::keyClick(first, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return cancelled == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull()) << "the chooser was deleted when the pick ended";
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(intake->fileDialog(), nullptr) << "no pick shows";

    // The second is answered with a file, and only it.
    QFileDialog* second = openLibrary(*screen, *intake);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, kept.data()) << "a second chooser was made";
    EXPECT_EQ(second->window(), &window);
    EXPECT_EQ(second->geometry(), window.rect());
    EXPECT_EQ(second->directory().absolutePath(), pictures) << "it starts in the pictures again";
    EXPECT_EQ(second->selectedNameFilter(), picturesOnly);
    EXPECT_EQ(name->text(), QString()) << "nothing chosen yet";
    EXPECT_EQ(second->selectedFiles(), QStringList());
    open = openButton(second);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled()) << "nothing to open yet";
    ASSERT_TRUE(answerPhotoChooser(*intake, file));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picked, std::vector<QSize>{QSize(36, 24)});
    EXPECT_EQ(cancelled, 1);
    ASSERT_FALSE(kept.isNull()) << "the chooser was deleted when the pick ended";
    EXPECT_FALSE(kept->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Screens, PhotoChooserKept, ::testing::ValuesIn(kPickingScreens),
                         [](const ::testing::TestParamInfo<PickingScreen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
