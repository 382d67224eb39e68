#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace briarton::uikit {

// The small turning wheel of twelve spokes that says "working". It shows only while animating
// (hidesWhenStopped, as the phone's does by default).
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;

    explicit ActivityIndicatorView(QWidget* parent = nullptr, QColor color = Qt::white);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QTimer* timer_;
    int step_ = 0;
};

}  // namespace briarton::uikit
