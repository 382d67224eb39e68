#include "Platform/Qt/UIKit/ProgressOverlay.h"

#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton::uikit {

namespace {
constexpr int kBoxSide = 90;
constexpr int kOverlaySpokes = 12;
const char* const kObjectName = "progressOverlay";
}  // namespace

ProgressOverlay* ProgressOverlay::of(const QWidget* host) {
    if (!host) {
        return nullptr;
    }
    for (QObject* child : host->children()) {
        auto* overlay = qobject_cast<ProgressOverlay*>(child);
        if (overlay && overlay->objectName() == QLatin1String(kObjectName)) {
            return overlay;
        }
    }
    return nullptr;
}

ProgressOverlay* ProgressOverlay::showOn(QWidget* host, const QString& text) {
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
    overlay->timer_->stop();
    overlay->hide();
    overlay->setObjectName(QString());  // no longer found while it waits for deletion
    overlay->deleteLater();
    return true;
}

ProgressOverlay::ProgressOverlay(QWidget* host)
    : QWidget(host), label_(new Label(this)), timer_(new QTimer(this)) {
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_NoMousePropagation);
    label_->setObjectName(QStringLiteral("progressOverlayText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; background: transparent;"));
    label_->hide();
    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kOverlaySpokes;
        update(boxRect());
    });
    timer_->start();
}

void ProgressOverlay::setText(const QString& text) {
    label_->setText(text);
    label_->setVisible(!text.isEmpty());
    update();
}

QString ProgressOverlay::text() const { return label_->text(); }

QRect ProgressOverlay::boxRect() const {
    const int side = label_->isVisible() ? kBoxSide + 20 : kBoxSide;
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

bool ProgressOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(box, 10, 10);
    if (label_->isVisible()) {
        label_->setGeometry(box.left() + 4, box.bottom() - 30, box.width() - 8, 22);
    }
    const QPointF centre(box.center().x() + 0.5, box.top() + kBoxSide / 2.0);
    for (int i = 0; i < kOverlaySpokes; ++i) {
        const int age = (step_ - i + kOverlaySpokes) % kOverlaySpokes;
        QColor colour(Qt::white);
        colour.setAlphaF(1.0 - 0.07 * age);
        QPen pen(colour, 3, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const double angle = 2 * M_PI * i / kOverlaySpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * 9, centre + direction * 17);
    }
}

void ProgressOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ProgressOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace briarton::uikit
