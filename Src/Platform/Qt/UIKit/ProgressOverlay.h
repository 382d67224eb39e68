#pragma once

#include <QWidget>

namespace briarton::uikit {

class ActivityIndicatorView;
class Label;

// The waiting overlay: a dark rounded square with a turning white spinner and an optional text,
// in the middle of a layer that covers its host (as a rule the navigation controller's whole view,
// bar included) and takes every touch while it shows. A host has at most one: showing another
// removes the one still there. Screens show it through their WaitingOverlay.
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
    void placeContent();

    Label* label_;
    ActivityIndicatorView* spinner_;
};

}  // namespace briarton::uikit
