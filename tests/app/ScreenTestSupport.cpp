/*
 * Shared helpers for the screen tests. Some pump the Qt event loop, by a fixed number of rounds or
 * until a condition holds, and one runs a check in a child process. Others check that every row of
 * a table fits its table's width, deliver replies to the latest request, and drive clicks and
 * drags either through the window or straight into a widget. Some wait for web pages and picture
 * downloads, count the pixels a widget draws, and save screenshots once line-edit clear buttons
 * have faded. RecordingScreen logs each appearance call in a log shared through
 * NavigationWindowFixture, and appearanceCallsArePaired checks that log's per-screen order.
 */
#include "app/ScreenTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <QWidget>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "support/CommunityServer/CommunityServer.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/Guide/IphoneGuideViewController.h"

namespace briarton::test {

// qWaitFor processes events until the condition holds. It returns false if kEventWaitMs passes
// first.
bool pumpUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kEventWaitMs); }

void inAProcessOfItsOwn(const std::function<void()>& check) {
    // The threadsafe style reruns the test binary up to this test in the child, instead of forking
    // the running process as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts any error output; the verdict is only the exit code, 0 when the
    // check passed.
    EXPECT_EXIT(
        {
            check();
            // The child of a death test reports nothing itself: its findings reach this test
            // through its error output.
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result->total_part_count(); ++i) {
                // Every failed part is copied to error output as file, line and message, with "?"
                // when it has no file.
                const ::testing::TestPartResult& part = result->GetTestPartResult(i);
                if (part.failed()) {
                    std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                                 part.message());
                }
            }
            std::fflush(stderr);
            // Without unwinding: the application and its engine belong to the process, which ends here.
            std::_Exit(result->Failed() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each round first runs posted deferred deletes, so objects freed with deleteLater are gone, then
// handles other events. Three rounds let events posted by one round's handlers run in the next.
void pumpPending() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

namespace {

// Content that ends before this share of its row was laid out for a narrower table.
constexpr double kBuiltNarrowerShare = 0.4;

QString nameOf(const QWidget* widget) {
    // Gives class and object name for messages, such as "QScrollArea rows".
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// Inside something of the cell that clips or pages its own content.
bool insideOwnArea(const QWidget* part, const QWidget* cell) {
    // Walks up from the part's parent to the cell, without checking the cell itself. A scroll area
    // or paging view there clips its content, so such parts may reach past the row without
    // showing.
    for (const QWidget* at = part->parentWidget(); at && at != cell; at = at->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(at) || qobject_cast<const uikit::PagingScrollView*>(at)) {
            return true;
        }
    }
    return false;
}

// Where the cell's visible content ends, from its left edge; 0 when it has none of its own.
int contentRightEdge(const QWidget* cell) {
    // The furthest right edge of any visible part outside such areas, in cell coordinates. For
    // example, a label at x 10 and 100 wide gives 110.
    int right = 0;
    for (const QWidget* part : cell->findChildren<QWidget*>()) {
        if (part->isVisibleTo(cell) && !insideOwnArea(part, cell)) {
            right = std::max(right, part->mapTo(cell, QPoint(part->width(), 0)).x());
        }
    }
    return right;
}

}  // namespace

namespace {

// What is wrong with a row (or a view laid out as one) of a table that width, whose content was
// built in that widget; none when it fits.
std::optional<QString> rowNotAt(int width, const QString& which, const QWidget* row, const QWidget* content) {
    // One point of rounding either way is allowed; anything more means the row was not resized to
    // its table.
    if (std::abs(row->width() - width) > 1) {
        return QStringLiteral("%1 is %2 points wide in a table %3 points wide").arg(which).arg(row->width()).arg(width);
    }
    // For a 320-point table, content reaching 400 exceeds 321 and was built wider. Content ending
    // at 100 is below 0.4 × 320 = 128 and was built narrower. A right edge of 0 means no content
    // and is never flagged.
    const int right = contentRightEdge(content);
    if (right > width + 1) {
        return QStringLiteral("%1 was built for a wider table: its content reaches x %2 of %3").arg(which).arg(right).arg(width);
    }
    if (right > 0 && right < kBuiltNarrowerShare * width) {
        return QStringLiteral("%1 was built for a narrower table: its content ends at x %2 of %3")
            .arg(which)
            .arg(right)
            .arg(width);
    }
    return std::nullopt;
}

// The width is the viewport's, which leaves out any vertical scroll bar. Header and footer are
// checked first, each measured against its own content. Then every row is checked, taking its
// width from the row widget and its content from the cell. The first problem found is returned.
std::optional<QString> rowNotAt(const uikit::TableView* table) {
    const int width = table->viewport()->width();
    for (const auto& [view, which] : {std::pair{table->tableHeaderView(), "the header view"},
                                      std::pair{table->tableFooterView(), "the footer view"}}) {
        if (view && view->isVisibleTo(table)) {
            if (auto problem = rowNotAt(width, QStringLiteral("%1 of %2").arg(QLatin1String(which), nameOf(table)), view, view)) {
                return problem;
            }
        }
    }
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int r = 0; r < table->numberOfRowsInSection(section); ++r) {
            const QWidget* row = table->rowWidget({section, r});
            const QWidget* cell = table->cellForRowAtIndexPath({section, r});
            // Rows with no widget or cell, and hidden rows, are skipped.
            if (!row || !cell || !row->isVisibleTo(table)) {
                continue;
            }
            if (auto problem = rowNotAt(width, QStringLiteral("row %1 %2 of %3").arg(section).arg(r).arg(nameOf(table)), row, cell)) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> rowNotAtItsTablesWidth(const QWidget* screen) {
    // Only visible areas whose horizontal scroll bar is always off are checked, since only those
    // must fit their width.
    for (const QScrollArea* area : screen->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            continue;
        }
        if (const auto* table = qobject_cast<const uikit::TableView*>(area)) {
            if (auto problem = rowNotAt(table)) {
                return problem;
            }
            continue;
        }
        const int width = area->viewport()->width();
        const QWidget* rows = area->widget();
        // An area with no child widgets has an empty childrenRect and is not held against its
        // width. A content widget narrower than the viewport by more than a point is reported.
        if (rows && rows->isVisibleTo(area) && !rows->childrenRect().isEmpty() && rows->width() < width - 1) {
            return QStringLiteral("the rows of %1 are %2 points wide in a table %3 points wide")
                .arg(nameOf(area))
                .arg(rows->width())
                .arg(width);
        }
    }
    return std::nullopt;
}

// Opens a 320×480 page view and loads the server's origin plus path. It waits up to a minute for
// pageFinished, then deletes the view and returns null on a timeout. The view has no parent, so
// whoever receives it deletes it.
WebPageView* showLoadedPage(const CommunityServer& server, const std::string& path) {
    const std::string origin = server.origin();
    auto* view = new WebPageView;
    view->resize(320, 480);
    view->show();
    bool finished = false;
    QObject::connect(view, &WebPageView::pageFinished, view, [&finished] { finished = true; });
    view->load(QUrl(QString::fromStdString(origin + path)));
    if (!QTest::qWaitFor([&] { return finished; }, 60000)) {
        delete view;
        return nullptr;
    }
    return view;
}

// The reply carries the desk's latest request identity for that announcement. Only the screen that
// made that request takes it, and the pump lets it act before returning.
void answerLatest(const ReplyDesk& desk, const Announcement& announcement, Dict reply) {
    defaultNotificationCenter().post(
        Notification{announcement.ui(), makeUserInfo(std::move(reply)), desk.latestRequest(announcement)});
    pumpPending();
}

// The event goes straight to the widget without any hit testing. The changed button is always the
// left one, and buttons gives what is still held after it.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Clicking through the window handle makes Qt pick the widget under the point, so anything
// covering the target takes the click as it would from a real mouse. The point defaults to the
// widget's centre, and the widget must be in a shown window.
void clickAsAMouseWould(QWidget* widget, std::optional<QPoint> at) {
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget is not in a shown window";
    const QPoint point = window->mapFromGlobal(widget->mapToGlobal(at.value_or(widget->rect().center())));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
    pumpPending();
}

void logInThroughTheLoginScreen(QWidget* window, LoginRootViewController& login, const QString& number,
                                const QString& password) {
    // A visible guide screen is dismissed first, through its start button's handler, so the login
    // form is reachable.
    if (auto* guide = window->findChild<IphoneGuideViewController*>(); guide && guide->isVisible()) {
        guide->startServiceBtn(nullptr);
    }
    // The fields are filled directly rather than typed, then the login button is clicked.
    login.nameField()->setText(number);
    login.pwdField()->setText(password);
    QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
}

// Press, four moves at quarter steps, then release. From (0,0) to (100,40) the moves go to
// (25,10), (50,20), (75,30) and (100,40).
void dragAcross(QWidget* widget, QPoint from, QPoint to) {
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        sendMouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    }
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Works like dragAcross but through the window, with steps moves. With steps 0 the press is
// followed straight by a release at the end point.
void dragAsAMouseWould(QWidget* widget, QPoint from, QPoint to, int steps) {
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget is not in a shown window";
    const auto onWindow = [&](QPoint at) { return window->mapFromGlobal(widget->mapToGlobal(at)); };
    const QPoint start = onWindow(from);
    const QPoint end = onWindow(to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(window, start + (end - start) * step / steps);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

// Counts answers whether or not the picture loaded, since the bool is ignored. A repeated name
// asks, and is counted, once per listing. The result is false with no shared downloader, or when
// not every answer arrives in time.
bool waitForPictures(const CommunityServer& server, std::initializer_list<const char*> names) {
    ImageDownloader* downloader = ImageDownloader::shared();
    if (!downloader) {
        return false;
    }
    QObject receiver;
    std::size_t answered = 0;
    for (const char* name : names) {
        downloader->load(QString::fromStdString(server.pictureUrl(name)), &receiver,
                         [&answered](const QImage&, bool) { ++answered; });
    }
    return pumpUntil([&] { return answered == names.size(); });
}

namespace {

// Qt fades a line edit's clear button in when text arrives and out when it goes (a short opacity
// animation that no widget owns); a picture taken before the fade has ended would catch the button
// at a shade that differs from run to run.
bool clearButtonsSettled(const QWidget* widget) {
    // A button counts as settled when its opacity equals the target, 0 for an empty edit and 1
    // otherwise. The clear button is told apart by its action's object name, and a button with no
    // opacity property is never held against the widget.
    for (const QLineEdit* edit : widget->findChildren<QLineEdit*>()) {
        if (!edit->isClearButtonEnabled()) {
            continue;
        }
        const qreal shown = edit->text().isEmpty() ? 0.0 : 1.0;
        for (const QToolButton* button : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            const QAction* action = button->defaultAction();
            const QVariant opacity = button->property("opacity");
            if (action && action->objectName() == QLatin1String("_q_qlineeditclearaction") && opacity.isValid() &&
                opacity.toReal() != shown) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Grabs the widget's area of the window twice, once as shown and once with the widget hidden. It
// counts pixels where any channel differs by at least 48, so (200,200,200) against (160,200,200)
// differs by 40 and is not counted.
int pixelsDrawnBy(QWidget* widget) {
    // A difference of a fifth of the scale in one channel at least: the faint tail of a wheel
    // counts only where it can be told from the page.
    constexpr int kSeenContrast = 48;
    QWidget* window = widget->window();
    // The area is clipped to the window so both grabs have the same size and line up pixel for
    // pixel.
    const QRect area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) & window->rect();
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // The visibility relative to the parent is remembered, so hiding the widget for the second
    // grab puts back exactly what was set before.
    const bool shown = widget->isVisibleTo(widget->parentWidget());
    widget->setVisible(false);
    const QImage behind = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    widget->setVisible(shown);
    int drawn = 0;
    for (int y = 0; y < with.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(behind.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            if (std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                          std::abs(qBlue(a[x]) - qBlue(b[x]))}) >= kSeenContrast) {
                ++drawn;
            }
        }
    }
    return drawn;
}

std::string testName(const std::string& name) {
    std::string test;
    // Each character that is not a letter or digit becomes '_', so "Rental Publish-2" gives
    // "Rental_Publish_2". The cast keeps bytes of non-ASCII text valid arguments to isalnum.
    for (const char c : name) {
        test += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return test;
}

void saveScreenshot(QWidget* widget, const QString& name) {
    // A fade that never ends fails the test, but the picture is still saved.
    EXPECT_TRUE(pumpUntil([widget] { return clearButtonsSettled(widget); }))
        << "a clear button was still fading when " << name.toStdString() << " was taken";
    // The folder comes from BRIARTON_SCREENSHOT_DIR, is created when missing, and each picture is
    // saved there as name.png.
    const QString folder = QStringLiteral(BRIARTON_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

RecordingScreen::RecordingScreen(std::string name, std::shared_ptr<std::vector<std::string>> log)
    : name_(std::move(name)), log_(std::move(log)) {
    setObjectName(QString::fromStdString(name_));
}

// Entries read "name.call", such as "A.willAppear". appearanceCallsArePaired splits them at the
// first dot, so screen names must not contain one.
void RecordingScreen::record(const char* call) { log_->push_back(name_ + "." + call); }

// Notes the top screen's name at each will-appear and will-disappear, or "?" when the top is not a
// RecordingScreen. Nothing is noted outside a navigation controller.
void RecordingScreen::recordTop() {
    if (uikit::NavigationController* navigation = navigationController()) {
        auto* top = dynamic_cast<RecordingScreen*>(navigation->topViewController());
        topsSeen.push_back(top ? top->name() : "?");
    }
}

void RecordingScreen::viewDidLoad() {
    // The base class runs first, so the log records a call only after the screen has handled it.
    BaseViewController::viewDidLoad();
    record("load");
}

void RecordingScreen::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    record("willAppear");
    recordTop();
}

void RecordingScreen::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    record("didAppear");
}

void RecordingScreen::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    record("willDisappear");
    recordTop();
}

void RecordingScreen::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    record("didDisappear");
}

NavigationWindowFixture::NavigationWindowFixture()
    : root(new RecordingScreen("A", log)), navigation(new uikit::NavigationController(root)) {
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
}

// The screen shares the fixture's log. It is only built here, and the caller pushes it.
RecordingScreen* NavigationWindowFixture::screen(const std::string& name, bool hidesBar) {
    auto* s = new RecordingScreen(name, log);
    s->setHidesBottomBarWhenPushed(hidesBar);
    return s;
}

// Each screen, taken on its own, must go through willAppear, didAppear, willDisappear and
// didDisappear in that order, starting again after each disappearance; loads are skipped. For
// example, A.willAppear followed by A.willDisappear fails because didAppear was due.
bool appearanceCallsArePaired(const std::vector<std::string>& log) {
    static const std::vector<std::string> cycle = {"willAppear", "didAppear", "willDisappear", "didDisappear"};
    std::map<std::string, size_t> position;
    for (const std::string& entry : log) {
        const auto dot = entry.find('.');
        const std::string screen = entry.substr(0, dot);
        const std::string call = entry.substr(dot + 1);
        if (call == "load") {
            continue;
        }
        // A screen seen for the first time starts at 0 and so must begin with willAppear.
        size_t& next = position[screen];
        if (call != cycle[next % cycle.size()]) {
            return false;
        }
        ++next;
    }
    return true;
}

}  // namespace briarton::test
