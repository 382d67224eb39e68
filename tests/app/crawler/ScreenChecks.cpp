/*
 * Checks a crawled app window after a tap, and counts the QObjects the app keeps alive. The view
 * checks are free functions over widgets. Each returns a message naming the offending widget, or
 * nothing, and stops at its first finding. The counting half puts its own functions into Qt's tool
 * hooks, which keep a mutex-guarded set of live objects up to date; liveCounts, programsRunning
 * and liveObjectClasses read that set. startCountingObjects must run before the objects of
 * interest are made, since objects made earlier never enter the set.
 */
#include "app/crawler/ScreenChecks.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/NavigationBar.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/CommonView/CircularProgressView.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/TabBar/CMTabBar.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/ScreenTestSupport.h"
#include "app/crawler/Tappables.h"

// Qt's hooks for tools such as debuggers and profilers: a table whose entries 3 and 4 are called
// as every QObject is made and destroyed (qhooks_p.h).
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace briarton::test {

namespace {

// One point of slack on each edge: a widget starting at x -1 or ending at width + 1 passes, while
// one starting at x -2 is reported.
constexpr int kTolerance = 1;
// A screen that draws its own bar has its back item within this width from the left.
constexpr int kBarPlaceWidth = 80;
// Content of a screen that spans less than this share of the window sits squeezed in a column.
constexpr double kSqueezedShare = 0.4;

// Gives the class name, with the object name after a space when there is one, e.g. "QLabel
// menuIcon"; an unnamed label gives just "QLabel".
QString nameOf(const QWidget* widget) {
    const QString name = widget->objectName();
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    return name.isEmpty() ? type : QStringLiteral("%1 %2").arg(type, name);
}

// isVisible already needs every ancestor shown; the shownRect test also drops widgets clipped down
// to nothing.
bool showing(const QWidget* widget) { return widget->isVisible() && !shownRect(widget).isEmpty(); }

// Inside content that is meant to be wider than the window: the pages of a paging view side by
// side, a web page.
bool insideWideContent(const QWidget* widget, const QWidget* screen) {
    // Walks the parents up to, but not including, the screen, so a screen that is itself a paging
    // view does not exempt its content.
    for (const QWidget* at = widget->parentWidget(); at && at != screen; at = at->parentWidget()) {
        if (qobject_cast<const uikit::PagingScrollView*>(at) || QByteArray(at->metaObject()->className()).contains("WebEngine")) {
            return true;
        }
    }
    return false;
}

// These kinds of widget stand for the content whose horizontal spread laidOutOffWindow measures.
bool isLeaf(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// Whether `cover` is painted over `widget`: the two meet in the window, and where their lines of
// parents part, the cover's line comes later in the stacking order. What a widget holds is painted
// over it too.
bool paintedOver(const QWidget* cover, const QWidget* widget) {
    // When the cover holds the widget, the widget paints over the cover, not the reverse.
    if (cover->isAncestorOf(widget)) {
        return false;
    }
    const QWidget* window = widget->window();
    // Both rectangles are mapped into the one window's coordinates, so widgets of different
    // windows, or ones that do not overlap, never cover each other.
    if (cover->window() != window ||
        !QRect(cover->mapTo(window, QPoint(0, 0)), cover->size()).intersects(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))) {
        return false;
    }
    // Children paint over their parent, so a cover inside the widget is in front of it.
    if (widget->isAncestorOf(cover)) {
        return true;
    }
    const QWidget* coverLine = cover;
    // The parent check never reaches null: neither widget holds the other and both share the
    // window, so the climb stops at the ancestor of the cover that sits just below the widgets'
    // lowest common ancestor.
    while (!coverLine->parentWidget()->isAncestorOf(widget)) {
        coverLine = coverLine->parentWidget();
    }
    const QWidget* widgetLine = widget;
    // Climbs from the widget to its own ancestor under that same common parent, making the two
    // lines siblings.
    while (widgetLine->parentWidget() != coverLine->parentWidget()) {
        widgetLine = widgetLine->parentWidget();
    }
    const QObjectList& order = coverLine->parentWidget()->children();
    // Qt keeps a widget's children in stacking order with the last on top, so the later index is
    // painted over the earlier.
    return order.indexOf(coverLine) > order.indexOf(widgetLine);
}

}  // namespace

// The first match in findChildren order is reported. A waiting overlay counts whenever it is
// visible, a spinner only while it animates, and a progress ring whenever it is visible.
std::optional<QString> spinnerShown(const QWidget* window) {
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (qobject_cast<const uikit::ProgressOverlay*>(widget)) {
            const QString text = static_cast<const uikit::ProgressOverlay*>(widget)->text();
            // The overlay's text is quoted only when it has some.
            return QStringLiteral("the waiting overlay%1 is still up").arg(text.isEmpty() ? QString() : " \"" + text + "\"");
        }
        if (const auto* spinner = qobject_cast<const uikit::ActivityIndicatorView*>(widget); spinner && spinner->isAnimating()) {
            return QStringLiteral("a spinner (%1) still turns").arg(nameOf(spinner));
        }
        if (qobject_cast<const CircularProgressView*>(widget)) {
            return QStringLiteral("a progress ring (%1) still shows").arg(nameOf(widget));
        }
    }
    return std::nullopt;
}

// True while any visible web page still animates its loading spinner.
bool pageLoading(const QWidget* window) {
    for (const WebPageView* page : window->findChildren<WebPageView*>()) {
        if (page->isVisible() && page->loadWebWaiting()->isAnimating()) {
            return true;
        }
    }
    return false;
}

std::optional<QString> spinnerUnseen(const QWidget* window) {
    // What lies over the screens while it shows: a waiting overlay, the tinted layer of an alert,
    // a sheet or a picture. A sign under one of them is dimmed or hidden as it should be; only the
    // cover's own signs are in front.
    std::vector<const QWidget*> covers;
    // The covers are collected first so that each sign can be tested against all of them.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && (qobject_cast<const uikit::ProgressOverlay*>(widget) ||
                                    qobject_cast<const uikit::OverlayBackdrop*>(widget))) {
            covers.push_back(widget);
        }
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A widget named loadMoreSpinner counts as a sign whatever its class.
        const bool sign = qobject_cast<const uikit::ActivityIndicatorView*>(widget) ||
                          qobject_cast<const CircularProgressView*>(widget) ||
                          widget->objectName() == QLatin1String("loadMoreSpinner");
        // Only a sign wholly in view draws all of itself.
        if (!sign || !widget->isVisible() || shownRect(widget) != widget->rect() ||
            std::any_of(covers.begin(), covers.end(), [widget](const QWidget* cover) { return paintedOver(cover, widget); })) {
            continue;
        }
        // A sign that differs from the page behind it in fewer than kSeenSignPixels pixels is
        // taken as unseen, such as a white wheel on a white page.
        if (const int drawn = pixelsDrawnBy(widget); drawn < kSeenSignPixels) {
            return QStringLiteral("a waiting sign (%1) draws %2 pixels that differ from the page behind it")
                .arg(nameOf(widget))
                .arg(drawn);
        }
    }
    return std::nullopt;
}

QWidget* backItemOf(uikit::ViewController* screen) {
    uikit::NavigationController* navigation = screen->navigationController();
    // A screen counts as presented when either it or its navigation was presented.
    const bool presented = screen->presentingViewController() != nullptr ||
                           (navigation && navigation->presentingViewController() != nullptr);
    const auto shows = [](QWidget* view) { return view && view->isVisible() ? view : nullptr; };
    // With the bar showing, only the bar's items are considered. A missing or hidden left item
    // yields the right item on a presented screen, and none otherwise, without searching the
    // screen's own buttons.
    if (navigation && !navigation->isNavigationBarHidden()) {
        uikit::NavigationItem* item = screen->navigationItem();
        if (QWidget* left = shows(item->leftView())) {
            return left;
        }
        return presented ? shows(item->rightView()) : nullptr;
    }
    // With the bar hidden, a showing button whose name contains "back" in any case wins. Only when
    // there is none does a button placed in the bar's top-left region qualify.
    const QList<QAbstractButton*> buttons = screen->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (showing(button) && button->objectName().contains(QLatin1String("back"), Qt::CaseInsensitive)) {
            return button;
        }
    }
    // The region is kBarPlaceWidth wide and as tall as the status bar plus the bar, in screen
    // coordinates; a button counts when its centre falls inside.
    const QRect barPlace(0, 0, kBarPlaceWidth, uikit::NavigationBar::statusBarHeight + uikit::NavigationBar::barHeight);
    for (QAbstractButton* button : buttons) {
        if (showing(button) && barPlace.contains(button->mapTo(screen, button->rect().center()))) {
            return button;
        }
    }
    return nullptr;
}

bool tabBarInView(const CMTabBarController* tabs) {
    if (!tabs || !tabs->isVisible()) {
        return false;
    }
    const CMTabBar* bar = tabs->findChild<CMTabBar*>();
    // A tab bar slid aside, with x negative or at least the controller's width, counts as out of
    // view.
    return bar && bar->isVisible() && bar->x() >= 0 && bar->x() < tabs->width();
}

std::optional<QString> laidOutOffWindow(const uikit::ViewController* screen, const QWidget* window) {
    const int width = window->width();
    const QPoint origin = screen->mapTo(window, QPoint(0, 0));
    // For example, a 375-wide screen at x 0 in a 375-wide window passes, while the same screen
    // slid to x 375 is reported.
    if (std::abs(origin.x()) > kTolerance || std::abs(screen->width() - width) > kTolerance) {
        return QStringLiteral("the screen is laid out %1 points wide at x %2 in a window %3 points wide")
            .arg(screen->width())
            .arg(origin.x())
            .arg(width);
    }
    int leaves = 0;
    int left = width;
    int right = 0;
    for (const QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!showing(widget) || insideWideContent(widget, screen)) {
            continue;
        }
        // The scroll bar's maximum is how many points the content exceeds the viewport's width.
        if (const auto* area = qobject_cast<const QScrollArea*>(widget); area && area->horizontalScrollBar()->maximum() > 0) {
            return QStringLiteral("%1 scrolls sideways: its content is %2 points wider than it")
                .arg(nameOf(area))
                .arg(area->horizontalScrollBar()->maximum());
        }
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // QRect::right is left + width - 1, so right() + 1 is the exclusive right edge compared
        // with the window width.
        if (placed.left() < -kTolerance || placed.right() + 1 > width + kTolerance) {
            return QStringLiteral("%1 runs past the window: it spans x %2 to %3 of %4")
                .arg(nameOf(widget))
                .arg(placed.left())
                .arg(placed.right() + 1)
                .arg(width);
        }
        if (isLeaf(widget)) {
            ++leaves;
            left = std::min(left, placed.left());
            right = std::max(right, placed.right() + 1);
        }
    }
    // Needs at least three leaves. In a 375-point window the limit is 150, so leaves spanning x
    // 100 to 240 (140 points) are reported as squeezed.
    if (leaves >= 3 && right - left < kSqueezedShare * width) {
        return QStringLiteral("its content sits in a column %1 points wide of a window %2 points wide")
            .arg(right - left)
            .arg(width);
    }
    return std::nullopt;
}

std::optional<QString> barTitleCut(const uikit::ViewController* screen) {
    const uikit::NavigationController* navigation = screen->navigationController();
    const uikit::NavigationBar* bar = navigation ? navigation->navigationBar() : nullptr;
    // Only a visible navigation bar with an item can have a cut title.
    if (!bar || !bar->isVisible() || !bar->item()) {
        return std::nullopt;
    }
    const QWidget* left = bar->item()->leftView();
    const QWidget* right = bar->item()->rightView();
    // Without a visible left item the free space starts at 0; without a visible right item it ends
    // at the bar's width.
    const int leftEnd = left && left->isVisible() ? left->geometry().right() + 1 : 0;
    const int rightStart = right && right->isVisible() ? right->x() : bar->width();
    // A centred title can use twice the smaller half-gap. For a 375-wide bar whose left item ends
    // at 44 with no right item: min(187 - 44, 375 - 187) = 143, so the room is 286.
    const int room = 2 * std::min(bar->width() / 2 - leftEnd, rightStart - bar->width() / 2);
    for (const QLabel* label : bar->findChildren<QLabel*>()) {
        // Word-wrapped labels are skipped, since their text may break onto more lines instead of
        // being cut.
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        // A title wider than the room may be cut, so it is reported only when it is cut yet would
        // fit.
        if (textWidth > label->contentsRect().width() && textWidth <= room) {
            return QStringLiteral("the bar's \"%1\" is cut to %2 points of its %3, with %4 points between the bar's items")
                .arg(label->text())
                .arg(label->contentsRect().width())
                .arg(textWidth)
                .arg(room);
        }
    }
    return std::nullopt;
}

namespace {

// Indices into qtHookData: entry 1 holds the table's size, and entries 3 and 4 hold the add and
// remove hooks.
enum HookIndex { HookDataSize = 1, AddQObject = 3, RemoveQObject = 4 };
using ObjectHook = void (*)(QObject*);

// Hooks already installed before ours; they are still called so other tools keep working.
ObjectHook previousAdd = nullptr;
ObjectHook previousRemove = nullptr;

// Kept past the end of main: QObjects of static lifetime go after every static of this file.
std::mutex& liveLock = *new std::mutex;
std::set<QObject*>& live = *new std::set<QObject*>;

// The lock is released before the previous hook runs, so a hook that creates objects cannot
// deadlock on it.
void objectAdded(QObject* object) {
    {
        std::lock_guard lock(liveLock);
        live.insert(object);
    }
    if (previousAdd) {
        previousAdd(object);
    }
}

void objectRemoved(QObject* object) {
    {
        std::lock_guard lock(liveLock);
        live.erase(object);
    }
    if (previousRemove) {
        previousRemove(object);
    }
}

// Widgets, and the app's own objects.
bool isCounted(const QObject* object) {
    // Compares the first 10 characters of the class name, which is exactly the "briarton::"
    // prefix.
    return object->isWidgetType() || std::strncmp(object->metaObject()->className(), "briarton::", 10) == 0;
}

}  // namespace

void startCountingObjects() {
    // A second call does nothing, as does a table too short to hold entry 4.
    if (qtHookData[AddQObject] == reinterpret_cast<quintptr>(&objectAdded) || qtHookData[HookDataSize] <= RemoveQObject) {
        return;
    }
    previousAdd = reinterpret_cast<ObjectHook>(qtHookData[AddQObject]);
    previousRemove = reinterpret_cast<ObjectHook>(qtHookData[RemoveQObject]);
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
}

// Widgets come from QApplication::allWidgets rather than the set, so widgets made before counting
// started are included. objects counts only the app's non-widget classes.
LiveCounts liveCounts() {
    long long own = 0;
    {
        std::lock_guard lock(liveLock);
        for (const QObject* object : live) {
            own += !object->isWidgetType() && isCounted(object) ? 1 : 0;
        }
    }
    return {static_cast<long long>(QApplication::allWidgets().size()), own};
}

}  // namespace briarton::test

namespace briarton::test {

bool programsRunning() {
    std::lock_guard lock(liveLock);
    for (QObject* object : live) {
        // Only processes created after counting started are in the set.
        if (auto* program = qobject_cast<QProcess*>(object); program && program->state() != QProcess::NotRunning) {
            return true;
        }
    }
    return false;
}

bool requestsQueued() {
    BusinessManager* managers = BusinessManager::installed();
    // Without an installed BusinessManager, no requests count as queued.
    return managers && !managers->systemAccountManager().operationQueue().isIdle();
}

std::map<QString, int> liveObjectClasses() {
    std::lock_guard lock(liveLock);
    std::map<QString, int> classes;
    for (const QObject* object : live) {
        if (!isCounted(object)) {
            continue;
        }
        const QString name = object->objectName();
        // Keys use the same form as nameOf, so two objects with different names count apart.
        ++classes[QString::fromLatin1(object->metaObject()->className()) + (name.isEmpty() ? QString() : " " + name)];
    }
    return classes;
}

// For example, before {QTimer: 1} and after {QTimer: 3, "QLabel menuIcon": 1} give "+1 QLabel
// menuIcon, +2 QTimer" in map order. Classes that shrank are omitted, and the result is empty when
// nothing grew.
QString growth(const std::map<QString, int>& before, const std::map<QString, int>& after) {
    QStringList grown;
    for (const auto& [name, count] : after) {
        const auto was = before.find(name);
        const int more = count - (was == before.end() ? 0 : was->second);
        if (more > 0) {
            grown << QStringLiteral("+%1 %2").arg(more).arg(name);
        }
    }
    return grown.join(QStringLiteral(", "));
}

}  // namespace briarton::test
