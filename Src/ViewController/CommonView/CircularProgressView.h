#pragma once

#include <cstdint>
#include <optional>

#include <QColor>
#include <QWidget>

class QTimer;

namespace briarton {

// The ring that shows how far a picture has downloaded: a track ring with the progress swept
// clockwise from twelve o'clock over it, with rounded ends. When the server announced no length the
// ring cannot know how far it is and turns a short arc round instead (indeterminate).
class CircularProgressView : public QWidget {
    Q_OBJECT
public:
    // Progress 0.00001, a black track and a white progress, over a clear background.
    explicit CircularProgressView(const QRect& frame, QWidget* parent = nullptr);
    // 40 x 40 over a clear background, without colours: it draws nothing until they are set.
    explicit CircularProgressView(QWidget* parent = nullptr);

    // The part of a download done, in [0, 1]; nothing when the expected length is unknown (-1 or 0).
    static std::optional<float> fractionOf(std::int64_t received, std::int64_t expected);

    float progress() const { return progress_; }
    // Kept within [0, 1]; a value that is not a number counts as 0. Ends the indeterminate state.
    void setProgress(float progress);
    bool isIndeterminate() const { return indeterminate_; }
    void setIndeterminate(bool indeterminate);
    // Sets the progress from a download's counts, or the indeterminate state when its length is unknown.
    void setDownloaded(std::int64_t received, std::int64_t expected);

    QColor trackTintColor() const { return trackTintColor_; }
    void setTrackTintColor(const QColor& color);
    QColor progressTintColor() const { return progressTintColor_; }
    void setProgressTintColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float progress_ = 0.00001f;
    bool indeterminate_ = false;
    int spinAngle_ = 0;
    QTimer* spin_;
    QColor trackTintColor_;
    QColor progressTintColor_;
};

}  // namespace briarton
