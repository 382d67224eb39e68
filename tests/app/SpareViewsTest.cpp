/*
 * Tests for assorted screens and helpers: the self-dismissing message box, the QR-code hint
 * screen, the large-picture preview, the root screen's play button, the one-button alert helper,
 * tall-screen image names and the action block wrapper. Screens that need navigation use
 * NavigationWindowFixture and its root and window; the rest build a host widget or uikit::Window
 * themselves. Timed and deferred behaviour is checked by pumping the event loop with pumpPending
 * or pumpUntil and watching QPointer guards turn null once a view deletes itself. Each visual test
 * also saves a screenshot.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/ZoomingScrollView.h"
#include "ScreenTestSupport.h"
#include "ViewController/CommonView/AutoDismissView.h"
#include "ViewController/CommonView/QRcodeHintViewController.h"
#include "ViewController/CommonView/RootViewController.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/CommonView/ShowBigImageViewController.h"
#include "ViewController/CommonView/UIHelpers.h"
#include "ViewController/CommonView/UIImageIPhone5.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// Counts viewWasHidden calls so a test can tell once from never and from more than once.
struct HiddenRecorder : AutoDismissViewDelegate {
    void viewWasHidden(AutoDismissView* view) override { ++calls; }
    int calls = 0;
};

// Within half a point: an odd size has no whole middle.
::testing::AssertionResult centredAt(const QWidget* widget, QPoint expected) {
    // QRectF keeps the half point: a 27-wide widget at x 146 has its centre at 159.5, which passes
    // for an expected 160.
    const QPointF centre = QRectF(widget->geometry()).center();
    if (std::abs(centre.x() - expected.x()) <= 0.5 && std::abs(centre.y() - expected.y()) <= 0.5) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "centre (" << centre.x() << ", " << centre.y() << ")";
}

TEST(AutoDismissView, LaysOutTextAndIndicatorAroundTheMiddleOfTheView) {
    const QString longText = QStringLiteral("您的报修已提交成功，物业工作人员将尽快与您联系并上门处理，请保持电话畅通");
    // Each case gives the expected box size and the label and indicator centres in a 320 by 480
    // host, whose middle is (160, 240).
    const struct {
        const char* name;
        QString text;
        bool indicator;
        QSize box;  // empty: nothing shown
        QPoint labelCentre;
        QPoint indicatorCentre;
    } cases[] = {
        {"text and indicator", QStringLiteral("保存中"), true, {100, 100}, {160, 260}, {160, 220}},
        {"indicator only", QString(), true, {60, 60}, {}, {160, 240}},
        {"text only", QStringLiteral("保存成功"), false, {100, 100}, {160, 240}, {}},
        {"nothing", QString(), false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(320, 480);
        host.show();
        auto* box = new AutoDismissView(10, c.text, c.indicator);
        box->showInView(&host);
        EXPECT_EQ(box->isVisible(), !c.box.isEmpty());
        if (!c.box.isEmpty()) {
            // A 100 by 100 box centred on (160, 240) starts at (110, 190).
            EXPECT_EQ(box->geometry(), QRect(QPoint(160 - c.box.width() / 2, 240 - c.box.height() / 2), c.box));
        }
        EXPECT_EQ(box->lbText() != nullptr, !c.text.isEmpty());
        if (box->lbText()) {
            EXPECT_TRUE(centredAt(box->lbText(), c.labelCentre));
        }
        EXPECT_EQ(box->indicatorView() != nullptr, c.indicator);
        if (box->indicatorView()) {
            EXPECT_TRUE(centredAt(box->indicatorView(), c.indicatorCentre));
            EXPECT_TRUE(box->indicatorView()->isAnimating());
        }
    }

    // A text longer than the box widens it to the text and keeps it in the middle.
    QWidget host;
    host.resize(320, 480);
    host.show();
    auto* box = new AutoDismissView(10, longText, true);
    box->showInView(&host);
    const QSize label = box->lbText()->size();
    // The label is capped at kLabelMaxWidth but is still wider than the usual 100-wide box, which
    // then grows to the label plus 20.
    EXPECT_LE(label.width(), AutoDismissView::kLabelMaxWidth);
    EXPECT_GT(label.width(), 100);
    EXPECT_EQ(box->width(), label.width() + 20);
    EXPECT_TRUE(centredAt(box, QPoint(160, 240)));
    saveScreenshot(&host, QStringLiteral("auto-dismiss-view"));
}

TEST(AutoDismissView, TellsTheDelegateOnceWhenItsTimeEndsAndNeverAfterBeingHidden) {
    QWidget host;
    host.resize(320, 480);
    host.show();

    HiddenRecorder timedOut;
    // With neither text nor indicator the view still runs its timer, tells the delegate once and
    // deletes itself, which turns the QPointer null.
    QPointer<AutoDismissView> empty = new AutoDismissView(0.02, QString(), false);
    empty->setDelegate(&timedOut);
    empty->showInView(&host);
    EXPECT_TRUE(pumpUntil([&] { return empty.isNull(); }));
    EXPECT_EQ(timedOut.calls, 1);

    HiddenRecorder hidden;
    QPointer<AutoDismissView> box = new AutoDismissView(0.05, QStringLiteral("已保存"), true);
    box->setDelegate(&hidden);
    box->showInView(&host);
    QPointer<QLabel> label = box->lbText();
    // hideView removes the label at once, while the view itself goes later.
    box->hideView();
    EXPECT_TRUE(label.isNull());
    // Gone with its timer, which can no longer tell anyone.
    ASSERT_TRUE(pumpUntil([&] { return box.isNull(); }));
    // Hidden by hand, the view must not also report a timeout.
    EXPECT_EQ(hidden.calls, 0);

    // The view it was shown in may go first.
    HiddenRecorder orphan;
    auto gone = std::make_unique<QWidget>();
    QPointer<AutoDismissView> lost = new AutoDismissView(0.02, QStringLiteral("x"), true);
    lost->setDelegate(&orphan);
    // The host is destroyed while the timer runs; the view goes with it as its child and its
    // delegate is never called.
    lost->showInView(gone.get());
    gone.reset();
    ASSERT_TRUE(pumpUntil([&] { return lost.isNull(); })) << "gone with the view, and its timer with it";
    EXPECT_EQ(orphan.calls, 0);
}

// A separate fixture name groups the hint and preview tests while reusing the navigation window
// setup.
struct HintFixture : NavigationWindowFixture {};

TEST_F(HintFixture, ShowsTheScannedTextAsItStandsAndGoesBackToTheRoot) {
    // Screen B sits between the root and the hint, so going back is shown to return to the root
    // rather than one step.
    navigation->pushViewController(screen("B"), false);
    auto* hint = new QRcodeHintViewController;
    // The markup and the long unbroken address check that the text is shown as plain text and
    // wrapped inside any word.
    const QString scanned = QStringLiteral("<b>x</b> https://example.com/a/very/long/address/without/any/spaces/at/all?id=1234567890");
    hint->reviceData(scanned);
    navigation->pushViewController(hint, false);
    pumpPending();

    auto* text = hint->findChild<QTextEdit*>(QStringLiteral("lbDesc"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), scanned);
    EXPECT_EQ(text->width(), 280);
    // Wrapped at any character, not only after the address's slashes: every line but the last is
    // full, so its next character would not fit, and no line runs wider than the box. The box is as
    // high as the laid-out text, so no line is cut off. Measured on the text's own layout, so that
    // it holds whatever font the machine picks.
    const QFontMetricsF metrics(text->font());
    // Guards that the text really needs more than one line, or the wrapping checks below would
    // prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(scanned), text->width());
    const QTextDocument* document = text->document();
    const QTextLayout* layout = document->firstBlock().layout();
    ASSERT_GE(layout->lineCount(), 2);
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // The character right after each line is the first of the next, whose width added to the
        // line must overflow the box.
        const QChar next = scanned.at(line.textStart() + line.textLength());
        EXPECT_GT(line.naturalTextWidth() + metrics.horizontalAdvance(next), text->width()) << "line " << i;
    }
    EXPECT_LE(document->idealWidth(), text->width());
    // The box height is the document height rounded up, so the last line is not clipped.
    EXPECT_EQ(text->height(), int(std::ceil(document->size().height())));
    EXPECT_EQ(hint->findChild<QLabel*>(QStringLiteral("lbHeading"))->text(), QStringLiteral("已扫描到一些内容"));
    saveScreenshot(&window, QStringLiteral("qrcode-hint"));

    // The left navigation button is what takes the user back; popping is awaited because it may
    // complete after the call.
    hint->onNavigationLeftButtonClicked(nullptr);
    pumpUntil([&] { return navigation->viewControllers().size() == 1; });
    EXPECT_EQ(navigation->viewControllers(), QList<uikit::ViewController*>{root});
}

TEST(ShowBigImage, FitsThePictureToTheScreen) {
    // The screen is 320 x 568; the picture may take 548 points of height.
    const struct {
        const char* name;
        QSize picture;
        QRect frame;
    } cases[] = {
        {"exactly as wide as the screen at full height", {320, 548}, {0, 0, 320, 548}},
        {"twice that size", {640, 1096}, {0, 0, 320, 548}},
        {"wider: screen wide, a little above the middle", {640, 400}, {0, 152, 320, 200}},
        {"wide and nearly full height: from the top", {320, 530}, {0, 0, 320, 530}},
        {"tall and narrow: centred", {100, 2000}, {146, 0, 27, 548}},
        {"no picture", {0, 0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowBigImageViewController::fittedFrame(c.picture, {320, 568}), c.frame) << c.name;
    }
}

TEST_F(HintFixture, ShowsALocalPictureThatZoomsUpToFiveTimes) {
    TemporaryDirectory folder;
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    const QString path = QString::fromStdString((folder / "photo.png").string());
    ASSERT_TRUE(picture.save(path));

    auto* preview = new ShowBigImageViewController(path);
    navigation->pushViewController(preview, false);
    pumpPending();
    // The saved 640 by 400 file gets the same frame as the matching fittedFrame case, while the
    // view keeps the full-size image.
    EXPECT_EQ(preview->photoView()->geometry(), QRect(0, 152, 320, 200));
    EXPECT_EQ(preview->photoView()->image().size(), QSize(640, 400));
    auto* title = qobject_cast<QLabel*>(preview->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("预览"));
    saveScreenshot(&window, QStringLiteral("show-big-image"));

    // The zoom is held to at most 5, and at 5 the 320 by 200 frame becomes 1600 by 1000.
    preview->photoSrcollView()->setZoomScale(8);
    EXPECT_EQ(preview->photoSrcollView()->zoomScale(), 5);
    // Zoomed, it is 1000 high and 1600 wide: larger than the page, so it starts at the edges.
    EXPECT_EQ(preview->photoView()->size(), QSize(1600, 1000));
    preview->photoSrcollView()->setZoomScale(1.2);
    // 384 x 240: wider than the page, so held at the left; not as high, so centred in height.
    EXPECT_EQ(preview->photoView()->height(), 240);
    EXPECT_EQ(preview->photoView()->y(), (preview->photoSrcollView()->height() - 240) / 2);

    // The back control is an ImageButton in the navigation item's left view, and clicking it pops
    // the preview.
    auto* back = qobject_cast<uikit::ImageButton*>(preview->navigationItem()->leftView());
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1; }));
}

TEST(ShowBigImage, ShowsNothingForAFileThatIsNoPicture) {
    TemporaryDirectory folder;
    // The path names a file that is never created, so loading gives a null image instead of a
    // picture.
    auto* preview = new ShowBigImageViewController(QString::fromStdString((folder / "missing.png").string()));
    uikit::Window window;
    window.setRootViewController(preview);
    window.makeKeyAndVisible();
    EXPECT_TRUE(preview->photoView()->image().isNull());
}

// Needs Q_OBJECT and the moc include at the end because QDesktopServices calls the handler's slot
// by its name, open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(RootViewController, HandsTheStreamToThePlayer) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    uikit::Window window;
    auto* screen = new RootViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    EXPECT_EQ(screen->playButton()->geometry(), QRect(10, 200, 60, 44));
    QTest::mouseClick(screen->playButton(), Qt::LeftButton);
    // The handler is removed before catcher goes out of scope, so no later openUrl is sent to a
    // destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(RootViewController::kStreamUrl))});
}

TEST(UIHelpers, ShowsAnAlertWithOneClosingButton) {
    uikit::Window window;
    window.setRootViewController(new uikit::ViewController);
    window.makeKeyAndVisible();
    const struct {
        uikit::AlertView* alert;
        QString message;
        QString button;
    } cases[] = {
        {UIHelpers::showAlertWithTitle(QStringLiteral("提示")), QString(), QStringLiteral("OK")},
        {UIHelpers::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("网络不给力")), QStringLiteral("网络不给力"),
         QStringLiteral("OK")},
        {UIHelpers::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("已保存"), QStringLiteral("知道了")),
         QStringLiteral("已保存"), QStringLiteral("知道了")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.alert->isVisible());
        EXPECT_EQ(c.alert->title(), QStringLiteral("提示"));
        EXPECT_EQ(c.alert->message(), c.message);
        // The single button is the cancel button, at index 0.
        ASSERT_EQ(c.alert->numberOfButtons(), 1);
        EXPECT_EQ(c.alert->cancelButtonIndex(), 0);
        EXPECT_EQ(c.alert->buttonTitleAtIndex(0), c.button);
    }
}

TEST(UIImageIPhone5, LoadsTheTallPictureOnTheTallScreen) {
    const struct {
        QString name;
        QString tall;
    } names[] = {
        {QStringLiteral("guide_pic1"), QStringLiteral("guide_pic1-568h")},
        {QStringLiteral("guide_pic1.png"), QStringLiteral("guide_pic1-568h.png")},
        {QStringLiteral("a.b.png"), QStringLiteral("a.b-568h.png")},
    };
    for (const auto& c : names) {
        EXPECT_EQ(tallScreenImageName(c.name), c.tall);
    }
    // Without a tall drawing the tall screen finds nothing, as on the phone; the short one loads.
    uikit::Window shortScreen(QSize(320, 480));
    shortScreen.makeKeyAndVisible();
    EXPECT_FALSE(imageNamedWithiPhone5(QStringLiteral("icon_back.png"), QStringLiteral("png")).isNull());
    uikit::Window tallScreen;
    tallScreen.makeKeyAndVisible();
    // The tall screen looks only for the -568h name, which does not exist here, so the result is
    // null.
    EXPECT_TRUE(imageNamedWithiPhone5(QStringLiteral("icon_back.png"), QStringLiteral("png")).isNull());
}

TEST(UIControlActionBlockWrapper, RunsItsBlockWithTheSenderOnTheEventsItWasAddedFor) {
    uikit::ImageButton button;
    button.resize(40, 40);
    button.show();
    std::vector<std::string> ran;
    button.addActionCompletionBlock([&](QObject* sender) { ran.push_back(sender == &button ? "up" : "?"); },
                                    uikit::ControlEventTouchUpInside);
    button.addActionCompletionBlock([&](QObject*) { ran.push_back("down"); }, uikit::ControlEventTouchDown);
    // An empty block added for the same event does nothing and does not remove the block added
    // before it.
    button.addActionCompletionBlock({}, uikit::ControlEventTouchUpInside);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Press events fire before release, so "down" is recorded before "up".
    EXPECT_EQ(ran, (std::vector<std::string>{"down", "up"}));

    // The wrapper can run its block directly, without any control event, and passes the given
    // sender through.
    uikit::UIControlActionBlockWrapper wrapper([&](QObject* sender) { ran.push_back(sender ? "sender" : "none"); });
    wrapper.invokeBlock(&button);
    EXPECT_EQ(ran.back(), "sender");
}

}  // namespace
}  // namespace briarton::test

#include "SpareViewsTest.moc"
