#pragma once

#include <functional>

#include <QColor>
#include <QRect>
#include <QString>

#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

class QScrollArea;
class QWidget;

namespace briarton {

namespace uikit {
class AlertView;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace uikit

// The one message a screen shows on its own: an alert with the text (and the title, when given)
// and "确定", which only closes it. The alert is returned for callers that want to look.
uikit::AlertView* showMessage(const QString& text, const QString& title = QString());
// The question a screen asks before it does something: the text under "取消" and "确定"; onYes runs
// when "确定" is tapped, unless the asker (when given) is gone by then. In the key window, or over
// the given widget's window.
uikit::AlertView* confirm(const QString& text, std::function<void()> onYes, QObject* asker = nullptr,
                          QWidget* over = nullptr);
// What a share came to, under "OK": "分享成功", or "分享失败" with the reason. In the key window, or
// over the given widget's window.
void showShareResult(bool succeeded, const QString& error, QWidget* over = nullptr);
// The same for a share's state; a share the resident cancelled shows nothing.
template <class State>
void showShareResult(State state, const QString& error, QWidget* over = nullptr) {
    if (state != State::Cancel) {
        showShareResult(state == State::Success, error, over);
    }
}

// The plain table of a list screen over the whole screen: clear, without separators, shown.
template <typename Screen>
uikit::TableView* addPlainTableView(Screen* screen) {
    return addPlainTableView(screen, screen, screen);
}
uikit::TableView* addPlainTableView(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                    uikit::TableViewDelegate* delegate);

// Small builders of the views that the screens place by frame, as the layouts give them in points.
struct LabelStyle {
    int fontSize = 15;
    QColor color = kDarkTextColor;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool shrinkToFit = false;  // a text too wide for its frame is drawn smaller rather than cut
    bool multiLine = false;    // wraps, at any character, over as many lines as the frame holds
    bool copyable = false;     // a text people may want (a phone number, an address, an order number),
                               // selected with the mouse and copied; never on something tappable
};

// A plain-text label on a clear background. It lets the mouse through to what it lies on, unless
// its style makes it copyable.
uikit::Label* addLabel(QWidget* parent, const QRect& frame, const QString& text, const LabelStyle& style = {});
// A filled rectangle: a line, a band or a background.
QWidget* addFill(QWidget* parent, const QRect& frame, const QColor& color);
// An image from the resources, scaled into the frame.
uikit::Label* addImage(QWidget* parent, const QRectF& frame, const QString& name);
// The width rows of that total height get in the scroll area: its viewport's, less the vertical
// scroll bar when the rows will need one and the bar takes room beside them.
int rowWidthIn(const QScrollArea* area, int contentHeight);
// The room the area's vertical scroll bar takes beside the content when shown: none where the
// style draws it over the content.
int scrollBarRoom(const QScrollArea* area);
// The plain vertical scroll area ("tableView") that fills a screen, shown, with that colour behind
// its content.
QScrollArea* addTableView(QWidget* screen, const QColor& background);
// The children of the row or area let the mouse through to it, so a tap on its texts taps it.
void letMouseThrough(QWidget* area);
// The colour behind the rows of the scroll area.
void setScrollBackground(QScrollArea* area, const QColor& color);
// The height the text needs in the system font of that size within the width, wrapped at any
// character, at most 10000.
int heightOfText(const QString& text, int fontSize, int width);

}  // namespace briarton
