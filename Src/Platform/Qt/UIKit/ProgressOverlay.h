#pragma once

#include <QWidget>

class QTimer;

namespace briarton::uikit {

class Label;

// The waiting overlay: a dark rounded square with a turning spinner and an optional text, in the
// middle of a layer that covers its host (as a rule the navigation controller's whole view, bar
// included) and takes every touch while it shows. A host has at most one: showing another removes
// the one still there.
class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    static ProgressOverlay* showOn(QWidget* host, const QString& text = {});
    // Removes the host's overlay; false when there was none.
    static bool hideFrom(QWidget* host);
    static ProgressOverlay* of(const QWidget* host);

    void setText(const QString& text);
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit ProgressOverlay(QWidget* host);
    QRect boxRect() const;

    Label* label_;
    QTimer* timer_;
    int step_ = 0;
};

}  // namespace briarton::uikit
