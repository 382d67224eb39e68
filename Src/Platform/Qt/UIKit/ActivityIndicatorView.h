#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace briarton::uikit {

// The small turning wheel of twelve spokes that says "working". It shows only while animating
// (hidesWhenStopped, as the phone's does by default). Its spokes are white for dark ground (an
// overlay's box) or grey for a light page, as the phone's two styles are: a white wheel on a white
// page turns unseen.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { White, Gray };
    static constexpr int kSize = 20;

    explicit ActivityIndicatorView(QWidget* parent = nullptr, Style style = Style::White);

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
