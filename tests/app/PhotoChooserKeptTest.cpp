// Each pick shows a photo chooser of its own, made ahead of it, and each pick gets its own answer.
// A used chooser is hidden when its pick ends and goes later: deleting Qt's chooser holds the main
// thread. No pick reaches the folders of an earlier one, whoever signs in, and no file that others
// may read names them.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "Platform/Qt/QtOwnSettings.h"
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

// The sheet's "相册" tapped, once the screen has asked for a photo; the chooser that shows for it.
QFileDialog* tapLibrary(QWidget& window, PhotoIntake& intake) {
    pumpPending();
    // The sheet opens once the camera's worker has said whether there is a camera.
    const auto shownButton = [&window](int index) -> QAbstractButton* {
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton%1").arg(index));
        return button && button->isVisible() ? button : nullptr;
    };
    pumpUntil([&] { return shownButton(0) != nullptr; });
    const int library = PhotoIntake::cameraAvailable() ? 1 : 0;
    auto* button = shownButton(library);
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

// The files under the test's home and XDG folders that hold the text; with othersOnly, only those
// that others may read.
QStringList filesHolding(const QString& text, bool othersOnly = false) {
    QStringList folders{QDir::homePath()};
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        if (qEnvironmentVariableIsSet(variable)) {
            folders << qEnvironmentVariable(variable);
        }
    }
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            const bool othersRead = file.permissions() & (QFile::ReadGroup | QFile::ReadOther);
            if ((othersRead || !othersOnly) && file.open(QIODevice::ReadOnly) &&
                file.readAll().contains(text.toUtf8())) {
                found << file.fileName();
            }
        }
    }
    found.removeDuplicates();
    return found;
}

class PhotoChooserKept : public SignedInScreenTest, public ::testing::WithParamInterface<PickingScreen> {
protected:
    // The sheet's "相册" tapped; the chooser that shows for it.
    QFileDialog* openLibrary(BaseViewController& screen, PhotoIntake& intake) {
        GetParam().askForPhoto(screen);
        return tapLibrary(window, intake);
    }
};

TEST_P(PhotoChooserKept, TwoPicksInARowShowChoosersMadeAheadAndEachGetsItsOwnAnswer) {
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

    // While the app waits, the next pick's chooser is made and the used one goes.
    QPointer<QFileDialog> ahead;
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* chooser : window.findChildren<QFileDialog*>()) {
            ahead = chooser != kept ? chooser : ahead.data();
        }
        return kept.isNull() && ahead;
    }));
    EXPECT_FALSE(ahead->isVisible());

    // The second is answered with a file, and only it.
    QFileDialog* second = openLibrary(*screen, *intake);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, ahead.data()) << "a chooser was made on the tap";
    kept = second;
    name = second->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(second->window(), &window);
    EXPECT_EQ(second->geometry(), window.rect());
    EXPECT_EQ(second->directory().absolutePath(), pictures) << "it starts in the pictures again";
    EXPECT_EQ(second->selectedNameFilter(), picturesOnly);
    EXPECT_EQ(name->text(), QString()) << "nothing chosen yet";
    EXPECT_EQ(second->selectedFiles(), QStringList());
    open = openButton(second);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled()) << "nothing to open yet";
    // Opened as answerPhotoChooser does; looked at as the pick ends, since the used chooser goes
    // once the window has been painted, which may come while the photo is read.
    emit second->fileSelected(file);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull()) << "the chooser was deleted when the pick ended";
    EXPECT_FALSE(kept->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return !picked.empty(); }));
    pumpPending();
    EXPECT_EQ(picked, std::vector<QSize>{QSize(36, 24)});
    EXPECT_EQ(cancelled, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, PhotoChooserKept, ::testing::ValuesIn(kPickingScreens),
                         [](const ::testing::TestParamInfo<PickingScreen>& info) { return std::string(info.param.name); });

// How one resident's session ends and the next one's begins.
struct AccountChange {
    const char* name;
    bool startAgain;  // the app ends after the sign-out and starts again
};

void PrintTo(const AccountChange& c, std::ostream* out) { *out << c.name; }

const AccountChange kAccountChanges[] = {
    {"SignedOutInTheSameRun", false},
    {"SignedOutAndStartedAgain", true},
};

class PhotoChooserAccounts : public RestartedAppTest, public ::testing::WithParamInterface<AccountChange> {
protected:
    // The repair form opened on the tab showing and asked for a photo; the chooser that shows.
    QFileDialog* openChooser() {
        auto* form = openOnCurrentTab(new NewReportViewController);
        tapAddPhoto(*form);
        intake = form->photoIntake();
        return tapLibrary(*app->window(), *intake);
    }

    QPointer<PhotoIntake> intake;
};

TEST_P(PhotoChooserAccounts, TheNextResidentsFirstPickReachesNoFolderOfTheLastOne) {
    // The first resident picks a photo from a folder of theirs, which they put in the side bar too.
    const QString visited = QString::fromStdString((directory / "first-residents-photos").string());
    ASSERT_TRUE(QDir().mkpath(visited));
    const QString file = visited + QStringLiteral("/holiday.png");
    QImage photo(36, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(file));
    ASSERT_TRUE(logIn(kDemoOwner, kDemoPassword));
    QFileDialog* first = openChooser();
    ASSERT_NE(first, nullptr);
    const QString pictures = first->directory().absolutePath();
    // As a double tap on the folder and a drop of it on the side bar do.
    first->setDirectory(visited);
    first->setSidebarUrls(first->sidebarUrls() << QUrl::fromLocalFile(visited));
    first->selectFile(file);
    ASSERT_TRUE(answerPhotoChooser(*intake, file));

    // The 我的 tab's sign-out; the next resident signs in.
    defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    ASSERT_TRUE(pumpUntil([&] { return login() != nullptr; }));
    if (GetParam().startAgain) {
        start();
    }
    ASSERT_TRUE(logIn(kDemoTenant, kDemoTenantPassword));
    QFileDialog* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    const auto isVisited = [&](const QString& path) { return QDir::cleanPath(path) == QDir::cleanPath(visited); };
    EXPECT_EQ(chooser->directory().absolutePath().toStdString(), pictures.toStdString());
    for (const char* arrow : {"backButton", "forwardButton"}) {
        auto* button = chooser->findChild<QToolButton*>(QString::fromLatin1(arrow));
        ASSERT_NE(button, nullptr) << arrow;
        EXPECT_FALSE(button->isEnabled()) << arrow;
    }
    for (const QString& recent : chooser->history()) {
        EXPECT_FALSE(isVisited(recent)) << "查找范围 offers the last resident's folder";
    }
    for (const QUrl& place : chooser->sidebarUrls()) {
        EXPECT_FALSE(isVisited(place.toLocalFile())) << "the side bar holds the last resident's folder";
    }
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString()) << "nothing chosen yet";
    auto* files = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->selectionModel()->selectedIndexes().isEmpty()) << "nothing chosen yet";
    // Qt's own key for going back, on the list of files.
    QTest::keyClick(files, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(chooser->directory().absolutePath().toStdString(), pictures.toStdString()) << "back to the last resident's folder";
    saveScreenshot(app->window(), QStringLiteral("photo-chooser-next-resident"));

    // Given up; the app ends, and Qt writes down what its choosers remember.
    QTest::keyClick(chooser, Qt::Key_Escape);
    app.reset();
    pumpPending();
    EXPECT_EQ(filesHolding(visited, /*othersOnly=*/true).join(QLatin1Char(' ')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, PhotoChooserAccounts, ::testing::ValuesIn(kAccountChanges),
                         [](const ::testing::TestParamInfo<AccountChange>& info) { return std::string(info.param.name); });

// Qt's chooser writes down nothing of the app's: no file under the home and XDG folders names the
// folder a chooser was in when it goes, as at the app's end while a pick shows a resident's folder.
TEST(QtOwnSettings, NoFileNamesTheFolderAChooserWasIn) {
    inAProcessOfItsOwn([] {
        QtOwnSettings::keepNone();
        const TemporaryDirectory directory;
        const QString visited = QString::fromStdString((directory / "residents-photos").string());
        ASSERT_TRUE(QDir().mkpath(visited));
        {
            QWidget window;
            auto* chooser = new QFileDialog(&window);
            chooser->setOption(QFileDialog::DontUseNativeDialog);
            chooser->setDirectory(visited);
        }
        EXPECT_EQ(filesHolding(visited).join(QLatin1Char(' ')).toStdString(), "");
    });
}

}  // namespace
}  // namespace briarton::test
