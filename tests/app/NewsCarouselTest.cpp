// The community news list's carousel: a double click on a picture opens its screen once.
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// An empty subclass, so the suite has its own name while reusing the signed-in business fixture.
class NewsCarousel : public BusinessScreenTest {};

// The list is wrapped in the app's navigation controller and made visible, so a picture click can
// push a screen onto it.
TEST_F(NewsCarousel, ADoubleClickOnAPictureOpensItsScreenOnce) {
    signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
    auto* list = new CommunityNewsListViewController;
    auto* navigation = new CMTNavigationController(list);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // The wait lasts until the carousel holds images, so the clicks land on a picture rather than
    // an empty view.
    ASSERT_TRUE(pumpUntil([&] { return list->carousel()->imageCount() > 0; }));
    pumpPending();

    uikit::PagingScrollView* pictures = list->carousel()->scrollView();
    const QPoint centre = pictures->rect().center();
    // Two clicks at the same point in quick succession form a double click on the picture.
    QTest::mouseClick(pictures, Qt::LeftButton, {}, centre);
    QTest::mouseClick(pictures, Qt::LeftButton, {}, centre);
    pumpPending();
    // The test waits for the first push, then pumps again so any second push has time to happen
    // before the exact count of 2 is checked.
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() > 1; }));
    pumpPending();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

}  // namespace
}  // namespace briarton::test
