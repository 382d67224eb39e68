/*
 * Keeps one findable waiting overlay per host, found by scanning the host's direct children for a
 * ProgressOverlay that carries the marker object name. showOn and hideFrom work as a plain
 * show-and-remove pair: showOn removes any current overlay and shows a fresh one. hold and release
 * count holders on the shared overlay: the first hold creates it and the release that brings the
 * count to zero removes it. Every removal goes through remove, which zeroes the count, stops the
 * spinner, hides the overlay, clears the marker and defers deletion. The box grows when the label
 * is visible, and placeContent re-places the spinner and label after each text change and resize.
 */
#include "Platform/Qt/UIKit/ProgressOverlay.h"

#include <QPainter>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/Label.h"

namespace briarton::uikit {

namespace {
// Side of the dark square when there is no text; a visible label adds 20, so 90 becomes 110.
constexpr int kBoxSide = 90;
constexpr int kSpinnerSide = 36;
// Marker by which of tells a live overlay from one awaiting deletion, because remove clears it.
const char* const kObjectName = "progressOverlay";
}  // namespace

ProgressOverlay* ProgressOverlay::of(const QWidget* host) {
    if (!host) {
        return nullptr;
    }
    // Only direct children are scanned, so an overlay placed on a descendant of the host is not
    // found for it.
    for (QObject* child : host->children()) {
        auto* overlay = qobject_cast<ProgressOverlay*>(child);
        if (overlay && overlay->objectName() == QLatin1String(kObjectName)) {
            return overlay;
        }
    }
    return nullptr;
}

ProgressOverlay* ProgressOverlay::showOn(QWidget* host, const QString& text) {
    // The current overlay goes outright, however many hold it, and the new one starts with zero
    // holds.
    hideFrom(host);
    auto* overlay = new ProgressOverlay(host);
    overlay->setText(text);
    overlay->show();
    overlay->raise();
    return overlay;
}

bool ProgressOverlay::hideFrom(QWidget* host) {
    ProgressOverlay* overlay = of(host);
    if (!overlay) {
        return false;
    }
    overlay->remove();
    return true;
}

ProgressOverlay* ProgressOverlay::hold(QWidget* host) {
    // An overlay made by showOn is reused here too; its count starts at zero, so the first release
    // after this hold removes it.
    ProgressOverlay* overlay = of(host);
    if (!overlay) {
        overlay = new ProgressOverlay(host);
    }
    // Shown, and over whatever the host got since it first showed.
    overlay->show();
    overlay->raise();
    ++overlay->holds_;
    return overlay;
}

void ProgressOverlay::release() {
    // With no holds, as for an overlay from showOn, release does nothing; the check also keeps the
    // count from going below zero.
    if (holds_ > 0 && --holds_ == 0) {
        remove();
    }
}

void ProgressOverlay::remove() {
    // Zeroed so that a release arriving before deletion cannot reach remove a second time.
    holds_ = 0;
    spinner_->stopAnimating();
    hide();
    setObjectName(QString());  // no longer found while it waits for deletion
    deleteLater();
}

ProgressOverlay::ProgressOverlay(QWidget* host)
    : OverlayBackdrop(host, Qt::transparent), label_(new Label(this)), spinner_(new ActivityIndicatorView(this)) {
    setObjectName(QLatin1String(kObjectName));
    label_->setObjectName(QStringLiteral("progressOverlayText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; background: transparent;"));
    // Hidden until setText gives it non-empty text; boxRect reads this flag to pick the box size.
    label_->hide();
    spinner_->resize(kSpinnerSide, kSpinnerSide);
    spinner_->startAnimating();
    placeContent();
}

void ProgressOverlay::setText(const QString& text) {
    label_->setText(text);
    label_->setVisible(!text.isEmpty());
    placeContent();
    // The box size may have changed with the label's visibility, so the backdrop is repainted.
    update();
}

QString ProgressOverlay::text() const { return label_->text(); }

QRect ProgressOverlay::boxRect() const {
    // isVisibleTo(this) reads the label's own flag, so the size is right even while the overlay
    // itself is still hidden.
    const int side = label_->isVisibleTo(this) ? kBoxSide + 20 : kBoxSide;
    // Centred in the overlay: at 400 by 300 with text, side 110 puts the box at (145, 95).
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// The spinner in the middle of the box's upper square, the text under it.
void ProgressOverlay::placeContent() {
    const QRect box = boxRect();
    // The spinner centres in the box's top kBoxSide square even when the box is taller: with the
    // box top at 95 it sits at 95 + (90 - 36) / 2 = 122.
    spinner_->move(box.left() + (box.width() - kSpinnerSide) / 2, box.top() + (kBoxSide - kSpinnerSide) / 2);
    // The label takes a 22-pixel strip starting 30 above the box's bottom edge, inset 4 on each
    // side.
    label_->setGeometry(box.left() + 4, box.bottom() - 30, box.width() - 8, 22);
}

void ProgressOverlay::resizeEvent(QResizeEvent* event) {
    OverlayBackdrop::resizeEvent(event);
    placeContent();
}

void ProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(boxRect(), 10, 10);
}

}  // namespace briarton::uikit
