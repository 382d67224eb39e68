#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;

#include "Platform/Qt/UIKit/NavigationItem.h"

namespace briarton::uikit {

class Label;

// The bar at the top of a navigation controller: the status strip (statusBarHeight) and the bar
// proper (barHeight). It shows the top screen's navigation item: the left view, the title view
// (or a plain title) in the middle and the right view. A title view that is a label is as wide as
// its text (never narrower than its minimum), as far as the side views leave room on both sides of
// the centre. It draws its background image stretched, "common_navbar.png" while none is set.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int statusBarHeight = 20;
    static constexpr int barHeight = 44;
    static constexpr int sideMargin = 8;

    explicit NavigationBar(QWidget* parent = nullptr);

    void setBackgroundImage(const QPixmap& image);
    QPixmap backgroundImage() const { return background_; }

    NavigationItem* item() const { return item_; }
    void setItem(NavigationItem* item);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void hideItemViews(NavigationItem* item);
    void fitTitle(QLabel* title, const QWidget* left, const QWidget* right);

    QPixmap background_;
    QPointer<NavigationItem> item_;
    QMetaObject::Connection itemConnection_;
    Label* plainTitle_;
};

}  // namespace briarton::uikit
