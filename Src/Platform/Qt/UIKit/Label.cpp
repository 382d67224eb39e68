/*
 * Draws a label's text as plain text. A single line too wide for the label is cut at the right
 * with an ellipsis, in the label's own alignment and palette. Every other case (wrapping, several
 * lines, indents, pixmaps, selectable text, or a line that fits) is left to QLabel. Both
 * constructors set plain-text mode before any text is set.
 */
#include "Platform/Qt/UIKit/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace briarton::uikit {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void Label::paintEvent(QPaintEvent* event) {
    const QString full = text();
    // The room for text is the contents rect less the label's margin on all four sides, matching
    // what QLabel lays out in.
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    // Selection, pictures, wrapped or several lines and indents are QLabel's own to draw.
    const bool oneLine = !full.isEmpty() && !wordWrap() && !full.contains(QLatin1Char('\n')) && indent() <= 0 &&
                         pixmap().isNull() && !(textInteractionFlags() & Qt::TextSelectableByMouse);
    const QFontMetrics metrics(font());
    // A one-line text that fits, or anything QLabel must draw itself, goes to QLabel unchanged.
    if (!oneLine || metrics.horizontalAdvance(full) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // elidedText keeps as much of the text as fits in room.width() and ends it with an ellipsis;
    // visualAlignment flips left and right for right-to-left layouts.
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          metrics.elidedText(full, Qt::ElideRight, room.width()), foregroundRole());
}

void Label::makeCopyable(QLabel* label, bool copyable) {
    label->setTextInteractionFlags(copyable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

QFont systemFontOfSize(int points) {
    QFont font;
    // The default application font, resized to the given number as a pixel size.
    font.setPixelSize(points);
    return font;
}

}  // namespace briarton::uikit
