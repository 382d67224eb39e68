#pragma once

#include <atomic>
#include <optional>

#include <QImage>
#include <QObject>
#include <QRect>

namespace briarton {

// Decodes QR codes in camera frames with the camera module's reader on a worker of the global pool. Frames are offered
// from the main thread; while one is being decoded, newer frames are dropped rather than queued, so
// a slow decoder never falls behind the camera. The first text found is reported on the main
// thread, and nothing more until the decoder is started again.
class QRFrameDecoder : public QObject {
    Q_OBJECT
public:
    explicit QRFrameDecoder(QObject* parent = nullptr);
    ~QRFrameDecoder() override;

    // The part of the picture to look in: an area of a view of that size, which shows each frame
    // scaled to cover it and centred. The whole frame unless set.
    void setViewArea(const QRect& area, const QSize& viewSize) {
        area_ = area;
        viewSize_ = viewSize;
    }
    // The part of a frame of that size that the view area shows.
    QRect frameArea(const QSize& frameSize) const;
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // A camera frame; ignored while stopped or busy.
    void offerImage(const QImage& image);

    // The text of the first QR code found in the picture, or nothing (also without the camera module).
    static std::optional<QByteArray> decodeImage(const QImage& image);

signals:
    void decoded(const QByteArray& text);

private:
    QRect area_;
    QSize viewSize_;
    bool running_ = false;
    std::atomic<bool> busy_{false};
    // Raised by stop(); a result of the run that was stopped is not reported.
    std::atomic<unsigned> generation_{0};
};

}  // namespace briarton
