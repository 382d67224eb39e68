/*
 * Builders that create Qt widgets at given frames, show them and return them, together with alerts
 * and scroll-area helpers for list screens. addLabel picks one of three label kinds from the
 * style: wrapping at any character, shrinking its font to fit one line, or plain. heightOfText
 * measures with the same any-character wrapping that the wrapping label paints with, so a frame
 * sized by it holds the text. rowWidthIn relies on scrollBarRoom to decide how much width a
 * vertical bar takes from the rows.
 */
#include "ViewController/Base/ScreenViews.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"

namespace briarton {

namespace {

// Used both as the height of the box handed to boundingRect and as the cap on the height returned.
constexpr int kMaxTextHeight = 10000;
// fit stops at this size even when the text is still too wide, so very long text is then cut.
constexpr int kSmallestShrunkFont = 8;

// A one-line label whose font shrinks until its text fits the width.
class ShrinkingLabel : public uikit::Label {
public:
    ShrinkingLabel(const QString& text, int fontSize, QWidget* parent) : uikit::Label(text, parent), size_(fontSize) {}

    // Steps down one point at a time from the configured size until the text's advance fits the
    // width. For example, at 15 points with text 120 wide and a width of 100, it tries 14, then
    // 13, and so on, until the text fits or the size reaches 8.
    void fit() {
        int size = size_;
        while (size > kSmallestShrunkFont && QFontMetrics(uikit::systemFontOfSize(size)).horizontalAdvance(text()) > width()) {
            --size;
        }
        setFont(uikit::systemFontOfSize(size));
    }

protected:
    // Each resize refits starting from size_ again, so a wider label grows the font back toward
    // its configured size.
    void resizeEvent(QResizeEvent* event) override {
        uikit::Label::resizeEvent(event);
        fit();
    }

private:
    int size_;
};

// A label that wraps its text at any character, as the phone's character wrapping does.
class WrappingLabel : public uikit::Label {
public:
    using uikit::Label::Label;

protected:
    // Paints the text itself with TextWrapAnywhere, because QLabel's word wrap breaks only between
    // words. The pen comes from the palette's WindowText, which addLabel sets from the style's
    // colour.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWrapAnywhere, text());
    }
};

void present(uikit::AlertView* alert, QWidget* over) {
    if (over) {
        alert->showIn(over);
    } else {
        alert->show();
    }
}

}  // namespace

// Unlike confirm and showShareResult, this never takes a widget to appear over and always calls
// show().
uikit::AlertView* showMessage(const QString& text, const QString& title) {
    auto* alert = new uikit::AlertView(title, text, nullptr, QStringLiteral("确定"));
    alert->show();
    return alert;
}

uikit::AlertView* confirm(const QString& text, std::function<void()> onYes, QObject* asker, QWidget* over) {
    auto* alert = new uikit::AlertView(QString(), text, nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    // With no onYes, no connection is made. Otherwise asker is the connection's context object, so
    // Qt drops the connection once asker is destroyed.
    if (onYes) {
        QObject::connect(alert, &uikit::AlertView::clickedButtonAtIndex, asker ? asker : alert,
                         [alert, onYes = std::move(onYes)](int index) {
                             // Only the first other button ("确定") triggers onYes; the cancel
                             // button does nothing beyond what AlertView does itself.
                             if (index == alert->firstOtherButtonIndex()) {
                                 onYes();
                             }
                         });
    }
    present(alert, over);
    return alert;
}

void showShareResult(bool succeeded, const QString& error, QWidget* over) {
    // The reason appears only on failure; a success shows a title with no message.
    auto* alert = new uikit::AlertView(succeeded ? QStringLiteral("分享成功") : QStringLiteral("分享失败"),
                                       succeeded ? QString() : QStringLiteral("失败描述：%1").arg(error), nullptr,
                                       QStringLiteral("OK"));
    present(alert, over);
}

uikit::TableView* addPlainTableView(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                    uikit::TableViewDelegate* delegate) {
    auto* table = new uikit::TableView(screen);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    // The table takes the screen's rect at creation; nothing here resizes it later.
    table->setGeometry(screen->rect());
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->show();
    return table;
}

uikit::Label* addLabel(QWidget* parent, const QRect& frame, const QString& text, const LabelStyle& style) {
    uikit::Label* label = nullptr;
    // multiLine is checked first, so it wins when shrinkToFit is also set.
    if (style.multiLine) {
        label = new WrappingLabel(text, parent);
        label->setFont(uikit::systemFontOfSize(style.fontSize));
        label->setGeometry(frame);
    } else if (style.shrinkToFit) {
        auto* shrinking = new ShrinkingLabel(text, style.fontSize, parent);
        label = shrinking;
        // The geometry must be set before fit(), because fit reads width(). This branch sets no
        // font itself, since fit chooses it.
        label->setGeometry(frame);
        shrinking->fit();
    } else {
        label = new uikit::Label(text, parent);
        label->setFont(uikit::systemFontOfSize(style.fontSize));
        label->setGeometry(frame);
    }
    // Alignment, colour, clear background and copyability apply to all three kinds.
    label->setAlignment(style.alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCopyable(style.copyable);
    label->show();
    return label;
}

QWidget* addFill(QWidget* parent, const QRect& frame, const QColor& color) {
    auto* fill = new QWidget(parent);
    fill->setGeometry(frame);
    fill->setAutoFillBackground(true);
    QPalette palette = fill->palette();
    palette.setColor(QPalette::Window, color);
    fill->setPalette(palette);
    fill->show();
    return fill;
}

uikit::Label* addImage(QWidget* parent, const QRectF& frame, const QString& name) {
    auto* image = new uikit::Label(parent);
    image->setGeometry(frame.toRect());
    image->setPixmap(uikit::imageNamed(name));
    // Scaled contents stretch the pixmap to the whole frame without keeping its aspect ratio. The
    // QRectF frame is rounded by toRect.
    image->setScaledContents(true);
    image->setAttribute(Qt::WA_TranslucentBackground);
    image->show();
    return image;
}

int heightOfText(const QString& text, int fontSize, int width) {
    const QFontMetrics metrics(uikit::systemFontOfSize(fontSize));
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(1, width), kMaxTextHeight), Qt::TextWrapAnywhere, text);
    return std::min(bounds.height(), kMaxTextHeight);
}

}  // namespace briarton

namespace briarton {

QScrollArea* addTableView(QWidget* screen, const QColor& background) {
    auto* area = new QScrollArea(screen);
    area->setObjectName(QStringLiteral("tableView"));
    area->setFrameShape(QFrame::NoFrame);
    // With the horizontal bar always off, the content is laid out only against the area's width.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setScrollBackground(area, background);
    area->setGeometry(screen->rect());
    uikit::DragFollower::follow(area);
    area->show();
    return area;
}

void letMouseThrough(QWidget* area) {
    // findChildren searches recursively, so every descendant present at the time of the call is
    // affected; widgets added later are not.
    for (QWidget* child : area->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void setScrollBackground(QScrollArea* area, const QColor& color) {
    area->viewport()->setAutoFillBackground(true);
    // Replaces the viewport's whole palette with one built from the colour.
    area->viewport()->setPalette(QPalette(color));
}

// For example, an area 375×600 with no margins and a 12-wide non-transient bar gives 363 for
// content 800 tall, and 375 for content 500 tall.
int rowWidthIn(const QScrollArea* area, int contentHeight) {
    const QMargins frame = area->contentsMargins();
    const int inner = area->width() - frame.left() - frame.right();
    const int innerHeight = area->height() - frame.top() - frame.bottom();
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || contentHeight <= innerHeight) {
        return inner;
    }
    return inner - scrollBarRoom(area);
}

int scrollBarRoom(const QScrollArea* area) {
    const QScrollBar* bar = area->verticalScrollBar();
    // A transient style draws the bar over the content, so it takes no room.
    return bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar) ? 0 : bar->sizeHint().width();
}

}  // namespace briarton
