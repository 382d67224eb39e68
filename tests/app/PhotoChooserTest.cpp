// The photo chooser belongs to the phone's window: Qt's own chooser in Chinese, laid over the window
// and as large as it, whichever screen asks. A screen that goes while its photo sheet or its alert is
// up is never called after its deletion.
#include <vector>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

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
