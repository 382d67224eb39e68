// The photo chooser belongs to the phone's window: Qt's own chooser in Chinese, laid over the window
// and as large as it, whichever screen asks, and it only reads. A screen that goes while its photo sheet or its alert is
// up is never called after its deletion.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/ActionSheet.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

class PhotoChooser : public BusinessScreenTest {
protected:
    PhotoChooser() {
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    QPushButton* visibleButton(const QString& name) const {
        auto* button = window.findChild<QPushButton*>(name);
        return button && button->isVisible() ? button : nullptr;
    }
    // The sheet's "相册" (the camera, where there is one, comes first).
    void tapLibrary() {
        // The sheet opens once the camera's worker has said whether there is a camera.
        pumpUntil([this] { return visibleButton(QStringLiteral("actionSheetButton0")) != nullptr; });
        const int library = PhotoIntake::cameraAvailable() ? 1 : 0;
        auto* button = visibleButton(QStringLiteral("actionSheetButton%1").arg(library));
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->text(), QStringLiteral("相册"));
        QTest::mouseClick(button, Qt::LeftButton);
        pumpPending();
    }
    // A screen pushed and popped again, gone once the navigation has let it go.
    template <class Screen>
    void popAndWaitForDeletion(Screen* screen) {
        QPointer<Screen> watched(screen);
        navigation->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return watched.isNull(); }));
    }

    uikit::NavigationController* navigation;
};

// The texts a user reads on the chooser: its labels, buttons and column titles.
QStringList shownTexts(QWidget* chooser) {
    QStringList texts;
    for (auto* label : chooser->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << label->text();
        }
    }
    for (auto* button : chooser->findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            texts << button->text() << button->toolTip();
        }
    }
    texts.removeAll(QString());
    return texts;
}

TEST_F(PhotoChooser, IsQtsOwnInChineseCoveringTheWindowAndFollowingItsSize) {
    auto* screen = new BaseViewController;
    navigation->pushViewController(screen, false);
    auto* intake = new PhotoIntake(screen);
    intake->offer();
    tapLibrary();

    QFileDialog* chooser = intake->fileDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(chooser->isWindow()) << "no desktop window of its own";
    EXPECT_EQ(chooser->window(), &window) << "a part of the phone's window";
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->geometry(), window.rect());
    const QStringList texts = shownTexts(chooser);
    EXPECT_FALSE(texts.isEmpty());
    // Words of the desktop's language ("Open", "Cancel", "Look in:", "Files of type:") do not show.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    for (const QString& text : texts) {
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join(QLatin1Char('|')).toStdString();
    saveScreenshot(&window, QStringLiteral("photo-chooser"));

    window.resize(360, 640);
    EXPECT_EQ(chooser->geometry(), window.rect());

    // Closing it without a file gives up, once.
    int cancelled = 0;
    QObject::connect(intake, &PhotoIntake::cancelled, [&] { ++cancelled; });
    QPointer<QFileDialog> watched(chooser);
    QTest::keyClick(chooser, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return watched.isNull() || !watched->isVisible(); }));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(PhotoChooser, HandsPhotosOverInTheOrderChosenAndRefusesAFileThatIsNoPicture) {
    auto* screen = new BaseViewController;
    navigation->pushViewController(screen, false);
    auto* intake = new PhotoIntake(screen);
    std::vector<QSize> picked;
    int cancelled = 0;
    QObject::connect(intake, &PhotoIntake::picked, [&](const QImage& photo) { picked.push_back(photo.size()); });
    QObject::connect(intake, &PhotoIntake::cancelled, [&] { ++cancelled; });
    const auto file = [&](const char* name) { return QString::fromStdString((directory / name).string()); };
    // A larger picture that takes longer to read, then a small one.
    QImage large(1200, 800, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    ASSERT_TRUE(large.save(file("large.png")));
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(file("small.png")));
    ASSERT_TRUE(PhotoFiles::write(directory / "notes.png", QByteArray("not a picture")));

    intake->offer();
    tapLibrary();
    QFileDialog* chooser = intake->fileDialog();
    ASSERT_NE(chooser, nullptr);
    emit chooser->fileSelected(file("large.png"));
    emit chooser->fileSelected(file("small.png"));
    // Reading runs on the thread pool, which a loaded test machine may keep waiting for a while.
    ASSERT_TRUE(pumpUntil([&] { return picked.size() == 2; }));
    EXPECT_EQ(picked, (std::vector<QSize>{QSize(1200, 800), QSize(30, 20)}));

    emit chooser->fileSelected(file("notes.png"));
    ASSERT_TRUE(pumpUntil([&] { return cancelled == 1; }));
    auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("无法读取这张图片，请选择其他图片"));
    EXPECT_EQ(picked.size(), 2u);
}

// A photo picker only reads: what a resident does at a picture in the chooser, by the mouse or by a
// key, neither deletes nor renames it, and no folder is made. Qt's chooser offered 删除, 重命名 and
// 新建文件夹 on a right click and deleted the picture from the disk once its question was answered.
struct ReadOnlyCase {
    const char* name;
    // What the resident does at the picture, which shows in the chooser's list with the focus.
    std::function<void(QWidget& window, const QPoint& picture)> act;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

const ReadOnlyCase kReadOnlyCases[] = {
    {"RightClick",
     [](QWidget& window, const QPoint& picture) {
         QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, picture);
     }},
    {"Delete", [](QWidget& window, const QPoint&) { QTest::keyClick(window.windowHandle(), Qt::Key_Delete); }},
    {"F2AndANewName",
     [](QWidget& window, const QPoint&) {
         QTest::keyClick(window.windowHandle(), Qt::Key_F2);
         for (const char key : std::string("renamed")) {
             QTest::keyClick(window.windowHandle(), key);
         }
         QTest::keyClick(window.windowHandle(), Qt::Key_Return);
     }},
};

class ReadOnlyChooser : public PhotoChooser, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyChooser, NeitherDeletesNorRenamesAPictureNorMakesAFolder) {
    const std::filesystem::path folder = directory / "photos";
    std::filesystem::create_directories(folder);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
    const auto entries = [&] {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names << QString::fromStdString(entry.path().filename().string());
        }
        return names;
    };

    auto* screen = new BaseViewController;
    navigation->pushViewController(screen, false);
    auto* intake = new PhotoIntake(screen);
    intake->offer();
    tapLibrary();
    QPointer<QFileDialog> chooser = intake->fileDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(shownTexts(chooser).contains(QStringLiteral("新建文件夹"))) << "a new folder is offered";
    chooser->setDirectory(QString::fromStdString(folder.string()));
    auto* files = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(files, nullptr);
    QModelIndex shown;
    ASSERT_TRUE(pumpUntil([&] {
        const QAbstractItemModel* model = files->model();
        for (int row = 0; row < model->rowCount(files->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, files->rootIndex());
            if (index.data().toString() == QStringLiteral("pic.png")) {
                shown = index;
            }
        }
        return shown.isValid();
    })) << "the picture never showed";
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    files->setCurrentIndex(shown);
    files->scrollTo(shown);
    files->setFocus(Qt::MouseFocusReason);
    pumpPending();
    const QPoint at = files->viewport()->mapTo(&window, files->visualRect(shown).center());

    // A menu or a question that comes is read and answered as a resident who wants the picture gone
    // would: 删除, then yes. Qt shows both in a loop of their own.
    QStringList offered;
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QAction* remove = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && action->isEnabled() && !action->text().isEmpty()) {
                    offered << action->text();
                    remove = action->text().startsWith(QStringLiteral("删除")) ? action : remove;
                }
            }
            menu->close();
            if (remove) {
                // Out of this answer, so that the question it brings is answered in turn.
                QTimer::singleShot(0, remove, &QAction::trigger);
            }
        }
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << question->text();
            if (QAbstractButton* yes = question->button(QMessageBox::Yes)) {
                yes->click();
            }
        }
    });
    answer.start(20);
    GetParam().act(window, at);
    QTest::qWait(200);
    pumpPending();
    answer.stop();

    EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(), "") << "a menu came";
    EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), "") << "a question came";
    EXPECT_EQ(entries().join(QLatin1Char('|')).toStdString(), "pic.png") << "the folder changed";
    if (chooser && chooser->isVisible()) {
        EXPECT_FALSE(shownTexts(chooser).contains(QStringLiteral("新建文件夹")));
        chooser->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(PhotoChooser, ReadOnlyChooser, ::testing::ValuesIn(kReadOnlyCases),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoChooser, AWebPageDeletedWhileItsPhotoSheetIsUpIsNotCalled) {
    auto* page = new WebViewController;
    navigation->pushViewController(page, false);
    int cancelled = 0;
    QObject::connect(page->photoIntake(), &PhotoIntake::cancelled, [&] { ++cancelled; });
    page->photoIntake()->offer();
    pumpUntil([this] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")) != nullptr; });
    auto* sheet = window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet"));
    ASSERT_NE(sheet, nullptr);
    const int cancel = sheet->cancelButtonIndex();

    popAndWaitForDeletion(page);
    QPushButton* button = visibleButton(QStringLiteral("actionSheetButton%1").arg(cancel));
    ASSERT_NE(button, nullptr) << "the sheet is the window's, it stays";
    QTest::mouseClick(button, Qt::LeftButton);
    pumpPending();
    EXPECT_EQ(cancelled, 0) << "the page's photo intake went with it";
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr);
}

TEST_F(PhotoChooser, AnArticleDeletedWhileItsRegistrationQuestionIsUpIsNotCalled) {
    SystemAccountManager& accounts = business.systemAccountManager();
    const auto visitor = accounts.newSystemAccount();
    visitor->setAccountName(std::string("visitor"));
    visitor->setUserType(std::string("05"));
    ASSERT_TRUE(accounts.insertSystemAccount(visitor));
    ASSERT_TRUE(accounts.save());
    accounts.setCurLoginAccountUserID(std::string("visitor"));

    auto* article = new NewsWebViewController;
    article->setNetWorkDic(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}, {"isFavourite", "N"}}));
    navigation->pushViewController(article, false);
    article->onMenuClicked(1);
    auto* question = window.findChild<uikit::AlertView*>();
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->message(), QStringLiteral("此功能需要注册，现在注册吗？"));

    popAndWaitForDeletion(article);
    QPushButton* yes = visibleButton(QStringLiteral("alertButton1"));
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    pumpPending();
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "nothing pushed for the article that went";
}

// The one chooser shows one pick. Another intake's ask that reaches it meanwhile (a page's script
// behind the chooser) ends as given up, where it used to wait for ever for an answer that went to
// the pick shown; that pick goes on and answers its own intake. (An ask of a screen out of sight
// ends before its sheet: CameraAhead's rows.)
TEST_F(PhotoChooser, AnotherScreensPickWhileTheChooserShowsEndsAsGivenUp) {
    auto* first = new BaseViewController;
    navigation->pushViewController(first, false);
    auto* showing = new PhotoIntake(first);
    auto* other = new PhotoIntake(first);
    int showingAnswers = 0;
    int otherCancelled = 0;
    QObject::connect(showing, &PhotoIntake::picked, [&] { ++showingAnswers; });
    QObject::connect(showing, &PhotoIntake::cancelled, [&] { ++showingAnswers; });
    QObject::connect(other, &PhotoIntake::cancelled, [&] { ++otherCancelled; });
    showing->offer();
    tapLibrary();
    QFileDialog* chooser = showing->fileDialog();
    ASSERT_NE(chooser, nullptr);

    other->offer();
    tapLibrary();
    EXPECT_EQ(otherCancelled, 1) << "the other screen's ask got no answer";
    EXPECT_EQ(other->fileDialog(), nullptr);
    EXPECT_EQ(showing->fileDialog(), chooser);
    EXPECT_TRUE(chooser->isVisible());

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = QString::fromStdString((directory / "mine.png").string());
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(answerPhotoChooser(*showing, file));
    EXPECT_EQ(showingAnswers, 1);
    EXPECT_EQ(otherCancelled, 1);
}

}  // namespace
}  // namespace briarton::test
