// A shadow cast past the edge of a view that slides over its siblings: it darkens the sibling under
// it right beside the view, goes where the view goes, hides with it and goes away with it, and
// never takes a tap meant for what lies under it.
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/EdgeShadow.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

class Surface : public QWidget {
public:
    Surface(QWidget* parent, Qt::GlobalColor color) : QWidget(parent) {
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

TEST(EdgeShadow, DarkensTheSiblingBesideTheViewAndFollowsIt) {
    QWidget parent;
    parent.resize(300, 200);
    auto* below = new Surface(&parent, Qt::white);
    below->setGeometry(parent.rect());
    QPointer<Surface> above = new Surface(&parent, Qt::blue);
    above->setGeometry(parent.rect().translated(100, 0));
    uikit::castEdgeShadow(above, Qt::LeftEdge, QColor(0, 0, 0, 102), 8);
    parent.show();

    const auto shade = [&](int x) { return parent.grab().toImage().pixelColor(x, 100).lightness(); };
    const int white = QColor(Qt::white).lightness();
    EXPECT_LT(shade(98), white);
    EXPECT_EQ(shade(50), white);

    above->move(200, 0);
    EXPECT_EQ(shade(98), white);
    EXPECT_LT(shade(198), white);

    // A tap on the shadow reaches the sibling under it.
    EXPECT_EQ(parent.childAt(197, 100), below);

    above->raise();
    below->raise();
    EXPECT_EQ(shade(198), white) << "the shadow stays under the view when the sibling rises over both";
    above->raise();
    EXPECT_LT(shade(198), white);

    above->hide();
    EXPECT_EQ(shade(198), white);
    above->show();
    EXPECT_LT(shade(198), white);

    delete above;
    pumpPending();
    EXPECT_EQ(shade(198), white);
    EXPECT_EQ(parent.findChildren<QWidget*>().size(), 1);
}

}  // namespace
}  // namespace briarton::test
