/*
 * A fixed-size row with an optional image at the left and a title beside it. paintEvent draws
 * both, shrinking the title font a pixel at a time from 18 down to 16 to fit the room right of the
 * image and eliding what still does not fit. titleX, titleFont and shownTitle are worked out again
 * on each paint from the current image and title.
 */
#include "ViewController/CommonView/GenderView.h"

#include <QFontMetrics>
#include <QPainter>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

namespace {
constexpr int kTitlePoints = 18;
constexpr int kMinimumTitlePoints = 16;
}  // namespace

GenderView::GenderView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GenderView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(viewWidth, viewHeight);
}

void GenderView::setTitle(const QString& title) {
    title_ = title;
    setAccessibleName(title);
    update();
}

void GenderView::setImage(const QPixmap& image) {
    image_ = image;
    update();
}

void GenderView::resizeEvent(QResizeEvent*) {
    // Undoes any outside resize, so the view always keeps its fixed size.
    if (size() != QSize(viewWidth, viewHeight)) {
        resize(viewWidth, viewHeight);
    }
}

int GenderView::titleX() const {
    // The image is drawn at x=10, so the title starts 10 pixels past its right edge: a 30-wide
    // image puts the title at 50.
    return (image_.isNull() ? 0 : int(image_.deviceIndependentSize().width())) + 20;
}

QFont GenderView::titleFont() const {
    QFont font = uikit::systemFontOfSize(kTitlePoints);
    const int room = width() - titleX();
    // Example with 150 pixels of room: a title 170 wide at 18 shrinks step by step but stops at 16
    // even if still too wide; shownTitle then elides it.
    while (font.pixelSize() > kMinimumTitlePoints && QFontMetrics(font).horizontalAdvance(title_) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

QString GenderView::shownTitle() const {
    return QFontMetrics(titleFont()).elidedText(title_, Qt::ElideRight, width() - titleX());
}

void GenderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull()) {
        const QSizeF size = image_.deviceIndependentSize();
        painter.drawPixmap(QRectF(10, (height() - size.height()) / 2, size.width(), size.height()), image_,
                           QRectF(image_.rect()));
    }
    painter.setFont(titleFont());
    painter.setPen(Qt::black);
    // The text box starts half a title height above the middle and is 4 pixels taller than the
    // title size, with the text set at its top.
    const int top = (height() - kTitlePoints) / 2;
    painter.drawText(QRect(titleX(), top, width() - titleX(), kTitlePoints + 4), Qt::AlignLeft | Qt::AlignTop,
                     shownTitle());
}

}  // namespace briarton
