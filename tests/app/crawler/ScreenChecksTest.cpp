// The crawl's check that a waiting sign can be seen: it tells a sign drawn in the colour of its
// page, and leaves alone a sign that lies, as it should, under whatever covers the screen.
#include <functional>

#include <QPalette>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/ViewController.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"
#include "app/crawler/ScreenChecks.h"

namespace briarton::test {
namespace {

using Style = uikit::ActivityIndicatorView::Style;

struct SignCase {
    const char* name;
    Style style;
    // What goes over the page once its sign turns, on the page's screen.
    std::function<void(QWidget* screen)> cover;
    bool told;
};

const SignCase kSignCases[] = {
    {"grey_on_white", Style::Gray, [](QWidget*) {}, false},
    {"white_on_white", Style::White, [](QWidget*) {}, true},
    {"white_on_white_under_an_alert", Style::White,
     [](QWidget* screen) { (new uikit::AlertView(QString(), QStringLiteral("此功能需要注册，现在注册吗？"), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")}))->showIn(screen); },
     false},
    {"white_on_white_under_the_waiting_overlay", Style::White,
     [](QWidget* screen) { uikit::ProgressOverlay::showOn(screen); }, false},
    {"white_on_white_beside_a_waiting_overlay_of_another_part", Style::White,
     [](QWidget* screen) {
         auto* part = new QWidget(screen);
         part->setGeometry(0, 0, 320, 100);
         part->show();
         uikit::ProgressOverlay::showOn(part);
     },
     true},
};

class SignUnseen : public ::testing::TestWithParam<SignCase> {};

TEST_P(SignUnseen, IsToldOnlyWhereNothingCoversIt) {
    const SignCase& c = GetParam();
    uikit::Window window;
    auto* screen = new uikit::ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    QPalette white = screen->palette();
    white.setColor(QPalette::Window, Qt::white);
    screen->setPalette(white);
    screen->setAutoFillBackground(true);
    auto* sign = new uikit::ActivityIndicatorView(screen, c.style);
    sign->setGeometry(150, 300, 20, 20);
    sign->startAnimating();
    c.cover(screen);
    pumpPending();

    const auto told = spinnerUnseen(&window);
    EXPECT_EQ(told.has_value(), c.told) << (told ? told->toStdString() : std::string("nothing told"));
}

INSTANTIATE_TEST_SUITE_P(Crawl, SignUnseen, ::testing::ValuesIn(kSignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The crawl's check of the bar's title: a title cut where the bar has room for it is told; one
// longer than the room between the bar's items may only be cut.
struct TitleCase {
    const char* name;
    const char* title;
    int fixedWidth;  // 0: the title label takes its text's width
    bool told;
};

const TitleCase kTitleCases[] = {
    {"whole", "请选择押金方式", 0, false},
    {"cut_in_a_bar_with_room", "请选择押金方式", 120, true},
    {"longer_than_the_room", "一个比栏里按钮之间的地方还要长得多的标题", 120, false},
};

class BarTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(BarTitle, IsToldWhenCutThoughTheBarHasRoom) {
    const TitleCase& c = GetParam();
    uikit::Window window;
    auto* screen = new uikit::ViewController;
    auto* navigation = new uikit::NavigationController(screen);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    auto* back = new QWidget;
    back->resize(44, 44);
    screen->navigationItem()->setLeftView(back);
    auto* label = new uikit::Label(QString::fromUtf8(c.title));
    label->setFont([] { QFont font; font.setPixelSize(18); font.setBold(true); return font; }());
    if (c.fixedWidth > 0) {
        label->setFixedSize(c.fixedWidth, 40);
    }
    screen->navigationItem()->setTitleView(label);
    pumpPending();

    const auto told = barTitleCut(screen);
    EXPECT_EQ(told.has_value(), c.told) << (told ? told->toStdString() : std::string("nothing told"));
}

INSTANTIATE_TEST_SUITE_P(Crawl, BarTitle, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
