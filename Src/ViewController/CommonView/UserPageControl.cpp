#include "ViewController/CommonView/UserPageControl.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace briarton {

UserPageControl::UserPageControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageControl"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

UserPageControl::~UserPageControl() {
    activeImage_ = QPixmap();
    inactiveImage_ = QPixmap();
}

void UserPageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    updateGeometry();
    update();
}

void UserPageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    update();
}

QSize UserPageControl::sizeHint() const { return QSize(std::max(1, numberOfPages_) * kDotPitch, 36); }

QPoint UserPageControl::dotCentre(int page) const {
    const int left = (width() - numberOfPages_ * kDotPitch) / 2;
    return QPoint(left + page * kDotPitch + kDotPitch / 2, height() / 2);
}

void UserPageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < numberOfPages_; ++page) {
        painter.setBrush(page == currentPage_ ? QColor(255, 255, 255) : QColor(255, 255, 255, 110));
        const QPoint centre = dotCentre(page);
        painter.drawEllipse(QRectF(centre.x() - kDotSize / 2.0, centre.y() - kDotSize / 2.0, kDotSize, kDotSize));
    }
}

void UserPageControl::step(int by) {
    const int page = std::clamp(currentPage_ + by, 0, std::max(0, numberOfPages_ - 1));
    if (page != currentPage_) {
        currentPage_ = page;
        update();
        emit valueChanged(page);
    }
}

void UserPageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        step(event->position().x() < dotCentre(currentPage_).x() ? -1 : 1);
    }
}

void UserPageControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        step(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace briarton
