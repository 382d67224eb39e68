// The screens' labels: a tap on a text reaches what the text lies on unless the text is meant to
// be copied, and a line too long for its label ends in "…" where it is cut.
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/ScreenViews.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

// A tappable surface, as a button or a form row is, that counts the presses it gets.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

TEST(Label, AClickOnATextReachesWhatItLiesOnUnlessTheTextIsMeantToBeCopied) {
    PressCounter surface;
    surface.resize(320, 100);
    uikit::Label* plain = addLabel(&surface, QRect(10, 10, 200, 30), QStringLiteral("请选择押金方式"));
    uikit::Label* phone = addLabel(&surface, QRect(10, 50, 200, 30), QStringLiteral("13800000001"), {.copyable = true});
    surface.show();
    clickAsAMouseWould(plain);
    EXPECT_EQ(surface.presses, 1) << "the plain text let the press through";
    clickAsAMouseWould(phone);
    EXPECT_EQ(surface.presses, 1) << "the phone number took the press for its selection";
    EXPECT_TRUE(phone->textInteractionFlags() & Qt::TextSelectableByMouse);
}

QImage drawn(const QString& text, Qt::Alignment alignment, int width) {
    uikit::Label label(text);
    label.setAlignment(alignment);
    label.resize(width, 20);
    return label.grab().toImage();
}

TEST(Label, ALineTooLongEndsInAnEllipsisAndOneThatFitsIsDrawnWhole) {
    const QString title = QStringLiteral("翠湖花园二期业主委员会换届选举公告");
    const int width = 120;
    const QString elided = QFontMetrics(uikit::Label().font()).elidedText(title, Qt::ElideRight, width);
    ASSERT_TRUE(elided.endsWith(QStringLiteral("…")));
    for (const Qt::Alignment alignment : {Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter), Qt::Alignment(Qt::AlignCenter)}) {
        SCOPED_TRACE(int(alignment));
        EXPECT_EQ(drawn(title, alignment, width), drawn(elided, alignment, width));
        EXPECT_NE(drawn(title, alignment, width), drawn(title.left(elided.size() - 1), alignment, width))
            << "not merely cut";
    }
    const QString shortTitle = QStringLiteral("通知公告");
    QLabel whole(shortTitle);
    whole.resize(width, 20);
    EXPECT_EQ(drawn(shortTitle, Qt::AlignLeft | Qt::AlignVCenter, width), whole.grab().toImage());
}

}  // namespace
}  // namespace briarton::test
