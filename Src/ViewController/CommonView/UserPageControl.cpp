/*
 * Turns clicks and the arrow keys into one-page steps and reports each change through
 * valueChanged.
 */
#include "ViewController/CommonView/UserPageControl.h"
#include "ViewController/Base/Palette.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace briarton {

UserPageControl::UserPageControl(QWidget* parent) : uikit::PageControl(parent) {
    setObjectName(QStringLiteral("pageControl"));
    // Takes mouse releases itself, and takes focus by Tab so that the arrow keys reach it.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::TabFocus);
    // The platform's own dots: white, the others pale, over a picture.
    setCurrentPageIndicatorTintColor(Qt::white);
    setPageIndicatorTintColor(kPageIndicatorColor);
}

UserPageControl::~UserPageControl() {
    activeImage_ = QPixmap();
    inactiveImage_ = QPixmap();
}

QPoint UserPageControl::dotCentre(int page) const {
    // The dots are centred as a row of kDotPitch-wide cells: width 100, 5 pages and a pitch of 16
    // give left = 10, so page 2's centre is at x = 10 + 32 + 8 = 50.
    const int left = (width() - numberOfPages() * kDotPitch) / 2;
    return QPoint(left + page * kDotPitch + kDotPitch / 2, height() / 2);
}

void UserPageControl::step(int by) {
    const int before = currentPage();
    setCurrentPage(before + by);
    // Reports only when the page differs afterwards, so a step that leaves it where it was emits
    // nothing.
    if (currentPage() != before) {
        emit valueChanged(currentPage());
    }
}

void UserPageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        // A release exactly on the current dot's centre steps forward.
        step(event->position().x() < dotCentre(currentPage()).x() ? -1 : 1);
    }
}

void UserPageControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        step(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    uikit::PageControl::keyPressEvent(event);
}

}  // namespace briarton
