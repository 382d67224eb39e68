#include "app/crawler/Tappables.h"

#include <map>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/TableViewRow.h"

namespace briarton::test {

namespace {

// Rows tapped of one list: every row of a menu, the first rows of a list of records.
constexpr int kRowsPerList = 12;

QString segmentName(const QWidget* widget) {
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// "<name>#<index among the siblings of that name>".
QString segment(const QWidget* widget) {
    const QString name = segmentName(widget);
    int index = 0;
    if (const QWidget* parent = widget->parentWidget()) {
        for (const QObject* sibling : parent->children()) {
            if (sibling == widget) {
                break;
            }
            if (sibling->isWidgetType() && segmentName(static_cast<const QWidget*>(sibling)) == name) {
                ++index;
            }
        }
    }
    return name + QLatin1Char('#') + QString::number(index);
}

QString chainFrom(const QWidget* root, const QWidget* widget) {
    QStringList segments;
    for (const QWidget* at = widget; at && at != root; at = at->parentWidget()) {
        segments.prepend(segment(at));
    }
    return segments.join(QLatin1Char('/'));
}

QWidget* widgetAtChain(QWidget* root, const QString& chain) {
    QWidget* at = root;
    for (const QString& part : chain.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const qsizetype hash = part.lastIndexOf(QLatin1Char('#'));
        const QString name = part.left(hash);
        int wanted = part.mid(hash + 1).toInt();
        QWidget* next = nullptr;
        for (QObject* child : at->children()) {
            if (child->isWidgetType() && segmentName(static_cast<QWidget*>(child)) == name && wanted-- == 0) {
                next = static_cast<QWidget*>(child);
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
    }
    return at;
}

template <class Kind>
Kind* enclosing(const QWidget* widget, const QWidget* root) {
    for (QWidget* at = widget->parentWidget(); at && at != root; at = at->parentWidget()) {
        if (auto* found = dynamic_cast<Kind*>(at)) {
            return found;
        }
    }
    return nullptr;
}

// Parts of other controls (the clear button of a field, a spin box's arrows) and of web pages are
// no tappables of the screen's own.
bool insideAnotherControl(const QWidget* widget, const QWidget* root) {
    for (const QWidget* at = widget->parentWidget(); at && at != root; at = at->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(at) || qobject_cast<const QAbstractSpinBox*>(at) ||
            QByteArray(at->metaObject()->className()).contains("WebEngine")) {
            return true;
        }
    }
    return false;
}


bool showsPointingHand(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// The paging view whose pages hold the widget: its items (carousel pictures, launcher items) leave
// the mouse to the view, which turns the page on a drag and passes a tap on by its position.
uikit::PagingScrollView* pagerOf(const QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    auto* pager = parent ? qobject_cast<uikit::PagingScrollView*>(parent->parentWidget()) : nullptr;
    return pager && pager->contentView() == parent ? pager : nullptr;
}

bool reachable(const QWidget* widget, const QWidget* root) {
    if (!widget->isVisible() || !widget->isEnabled() ||
        (widget->testAttribute(Qt::WA_TransparentForMouseEvents) && !pagerOf(widget))) {
        return false;
    }
    if (uikit::PagingScrollView* pager = pagerOf(widget)) {
        return !shownRect(pager).isEmpty();
    }
    if (!shownRect(widget).isEmpty()) {
        return true;
    }
    // Below the fold of a scrolling page or list.
    return enclosing<QScrollArea>(widget, root) != nullptr;
}

QString labelOf(const QWidget* widget) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    if (text.isEmpty()) {
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                text = label->text();
                break;
            }
        }
    }
    const QString name = segmentName(widget);
    return text.isEmpty() ? name : QStringLiteral("\"%1\" (%2)").arg(text.left(20).simplified(), name);
}

}  // namespace

// The part of the widget its ancestors leave on the window, in the widget's coordinates.
QRect shownRect(const QWidget* widget) {
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget* at = widget; at && !shown.isEmpty(); at = at->parentWidget()) {
        shown &= at->rect().translated(-offset);
        if (at->isWindow()) {
            break;
        }
        offset += at->pos();
    }
    return shown;
}

std::vector<Tappable> tappablesUnder(QWidget* root, const QString& surface) {
    std::vector<Tappable> found;
    if (!root) {
        return found;
    }
    std::map<const uikit::TableView*, int> rowsTaken;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (dynamic_cast<uikit::TableViewRow*>(widget)) {
            // The rows of a long list lead where its first rows lead.
            if (const auto* table = enclosing<uikit::TableView>(widget, nullptr); table && ++rowsTaken[table] > kRowsPerList) {
                continue;
            }
        }
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        const bool row = dynamic_cast<uikit::TableViewRow*>(widget) != nullptr;
        const bool pageItem = pagerOf(widget) != nullptr;
        if (!button && !row && !pageItem && !showsPointingHand(widget)) {
            continue;
        }
        if (!reachable(widget, root) || insideAnotherControl(widget, root)) {
            continue;
        }
        // A part that shows the hand inside a button, a row or a page's item is the same tap.
        if (!button && !row && !pageItem &&
            (enclosing<QAbstractButton>(widget, root) || enclosing<uikit::TableViewRow>(widget, root) ||
             enclosing<uikit::PagingScrollView>(widget, root))) {
            continue;
        }
        found.push_back({widget, {surface + QLatin1Char(':') + chainFrom(root, widget), labelOf(widget)}});
    }
    return found;
}

Tappable findTappable(QWidget* root, const Step& step) {
    const qsizetype colon = step.key.indexOf(QLatin1Char(':'));
    QWidget* widget = root ? widgetAtChain(root, step.key.mid(colon + 1)) : nullptr;
    if (!widget || !reachable(widget, root)) {
        return {};
    }
    return {widget, step};
}

bool tap(const Tappable& tappable) {
    QWidget* widget = tappable.widget;
    if (!widget) {
        return false;
    }
    if (uikit::PagingScrollView* pager = pagerOf(widget); pager && pager->width() > 0) {
        // Turned to the item's page first, as a swipe does.
        pager->setContentOffset(widget->geometry().center().x() / pager->width() * pager->width(), false);
    }
    if (auto* row = dynamic_cast<uikit::TableViewRow*>(widget)) {
        if (auto* table = enclosing<uikit::TableView>(row, nullptr)) {
            table->scrollToRowAtIndexPath(row->indexPath());
        }
    } else if (auto* area = enclosing<QScrollArea>(widget, nullptr)) {
        area->ensureWidgetVisible(widget, 0, 0);
    }
    const QRect shown = shownRect(widget);
    QWindow* window = widget->window()->windowHandle();
    if (shown.isEmpty() || !window) {
        return false;
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), shown.center()));
    return true;
}

}  // namespace briarton::test
