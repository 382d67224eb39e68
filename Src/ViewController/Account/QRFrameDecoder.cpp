#include "ViewController/Account/QRFrameDecoder.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "Platform/Qt/Modules/CameraDevice.h"

namespace briarton {

QRFrameDecoder::QRFrameDecoder(QObject* parent) : QObject(parent) {}

// A frame still being read goes on without the decoder, whose closing waits for nothing; its text
// finds the decoder gone. The application waits for the global pool's workers before it goes.
QRFrameDecoder::~QRFrameDecoder() = default;

void QRFrameDecoder::start() {
    running_ = true;
}

void QRFrameDecoder::stop() {
    running_ = false;
    ++generation_;
}

void QRFrameDecoder::offerImage(const QImage& image) {
    if (!running_ || busy_ || image.isNull()) {
        return;
    }
    const QRect area = frameArea(image.size());
    QImage grey = image.copy(area.intersected(image.rect())).convertToFormat(QImage::Format_Grayscale8);
    busy_ = true;
    const unsigned generation = generation_;
    QPointer<QRFrameDecoder> self(this);
    // The worker only reads its own copy of the picture; the result comes back through the main
    // thread's queue, where this decoder may already be gone.
    QThreadPool::globalInstance()->start([self, grey = std::move(grey), generation] {
        const std::optional<QByteArray> text = decodeImage(grey);
        QMetaObject::invokeMethod(
            qApp,
            [self, text, generation] {
                if (!self) {
                    return;
                }
                self->busy_ = false;
                if (text && self->running_ && generation == self->generation_) {
                    self->running_ = false;
                    emit self->decoded(*text);
                }
            },
            Qt::QueuedConnection);
    });
}

QRect QRFrameDecoder::frameArea(const QSize& frameSize) const {
    if (area_.isEmpty() || viewSize_.isEmpty() || frameSize.isEmpty()) {
        return QRect(QPoint(0, 0), frameSize);
    }
    const double scale = std::max(double(viewSize_.width()) / frameSize.width(),
                                  double(viewSize_.height()) / frameSize.height());
    const double left = (viewSize_.width() - frameSize.width() * scale) / 2;
    const double top = (viewSize_.height() - frameSize.height() * scale) / 2;
    const QRectF inFrame((area_.x() - left) / scale, (area_.y() - top) / scale, area_.width() / scale,
                         area_.height() / scale);
    return inFrame.toAlignedRect();
}

std::optional<QByteArray> QRFrameDecoder::decodeImage(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    return Camera::decodeQrCode(image);
}

}  // namespace briarton
