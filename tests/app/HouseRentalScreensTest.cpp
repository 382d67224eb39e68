// The rental screens against the demo community: the home, the listing with its filters and pages,
// a listing's detail, the user's own listings, publishing with photos, editing and the owner's
// revoke and withdraw.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalRootViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Home/HouseRental/RentalDropDownList.h"
#include "ViewController/Routing/ModuleScreens.h"
#include "app/BusinessScreenTest.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

// Drives the rental screens through a real navigation stack against the demo server. It covers the
// home, the listing's pages and its three filters, the drop-downs' keyboard and focus handling, a
// listing's detail and call button, the user's own listings, publishing with photos, editing with
// downloaded pictures, and the owner's withdraw and revoke. The fixture signs the demo owner in,
// installs a shared image downloader with its own cache, and swaps in a telephone desktop that
// records dialled numbers instead of calling out. Helpers find visible buttons, read alerts and
// the last list request's fields, and type as a user would; each test waits on the server's
// request counts or on screen state rather than on fixed delays.
constexpr const char* kListPath = "/ws/rent/rentIntegratedQueryList";
constexpr const char* kOwnListPath = "/ws/rent/findSelfRentHouseList";
constexpr const char* kCreatePath = "/ws/rent/createRentHouseInfo";
// Both the withdraw and the revoke go to this path and are told apart only by their `operateCode`.
constexpr const char* kProcessPath = "/ws/rent/personalRentProcess";
using Row = HouseRentalNewViewController::Row;

class HouseRentalScreens : public BusinessScreenTest {
protected:
    // The root is a plain screen, so each screen under test is pushed and can be popped back from.
    // The telephone desktop's first hook answers yes to whatever it is asked. The second records
    // each address and reports success, so no real dialler is started.
    HouseRentalScreens() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        ImageDownloader::setShared(&downloader);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        setTelephoneDesktop({[](const auto& answer) { answer(true); },
                             [this](const QUrl& address) {
                                 dialled.push_back(address.toString());
                                 return true;
                             }});
    }
    // Restores the default telephone desktop and removes every screen, then pumps the pending
    // events before the shared downloader is unset.
    ~HouseRentalScreens() override {
        setTelephoneDesktop(defaultTelephoneDesktop());
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    // Clicks the middle of a row's value label of the form, scrolled into view, as a mouse would.
    static void clickFormValue(HouseRentalNewViewController* form, const char* name) {
        // The value widget is found by object name anywhere inside the form's table.
        auto* value = form->tableView()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(value, nullptr) << name;
        form->tableView()->ensureWidgetVisible(value);
        pumpPending();
        clickAsAMouseWould(value);
    }
    // Returns the first visible button with that object name and, if given, that text. Screens
    // lower in the stack keep their widgets, so visibility picks out the top screen's button.
    QAbstractButton* visibleButton(const QString& name, const QString& text = {}) const {
        for (auto* button : window.findChildren<QAbstractButton*>(name)) {
            if (button->isVisible() && (text.isEmpty() || button->text() == text)) {
                return button;
            }
        }
        return nullptr;
    }
    // Like `visibleButton` but matched on text alone.
    QAbstractButton* buttonWithText(const QString& text) const {
        for (auto* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
    // Returns the message of the first visible alert, or an empty string when none is shown, which
    // is what the tests compare against.
    QString shownAlert() const {
        for (auto* alert : window.findChildren<uikit::AlertView*>()) {
            if (alert->isVisible()) {
                return alert->message();
            }
        }
        return {};
    }
    // Keeps clicking "确定" while one is visible, so stacked alerts are closed one after another.
    void dismissAlerts() {
        while (QAbstractButton* ok = buttonWithText(QStringLiteral("确定"))) {
            QTest::mouseClick(ok, Qt::LeftButton);
            pumpPending();
        }
    }
    // Collects the texts of every label with that name under `in`, in `findChildren` order, so the
    // tests can compare a whole column of rows at once.
    static QStringList texts(QWidget* in, const char* name) {
        QStringList found;
        for (auto* label : in->findChildren<QLabel*>(QString::fromLatin1(name))) {
            found << label->text();
        }
        return found;
    }
    // Opens the rental home through `makeModuleScreen` with a RentalHome action, then waits for it
    // to become the top screen; a null result means it never did.
    HouseRentalRootViewController* openRentalHome() {
        DispatchAction action;
        action.target = DispatchTarget::RentalHome;
        action.title = "房屋租赁";
        navigation->pushViewController(makeModuleScreen(action), false);
        return waitForTopScreen<HouseRentalRootViewController>(navigation);
    }
    // Reads the field from the latest list request and gives "<absent>" when it was not sent, so a
    // filter never chosen is told apart from one sent empty.
    std::string lastListField(const char* name) {
        const auto field = server.requestsTo(kListPath).back().field(name);
        return field ? *field : "<absent>";
    }
    void type(QWidget* form, const char* field, const QString& text) {
        auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        // The test keyboard types only ASCII; other text comes as an input method commits it.
        if (text.toLatin1() == text.toUtf8()) {
            QTest::keyClicks(edit, text);
        } else {
            edit->insert(text);
        }
    }

    // Members are built in declaration order, so `transport` and `caches` exist before
    // `downloader`, whose initializer uses both.
    CurlHttpTransport transport;
    TemporaryDirectory caches;
    ImageDownloader downloader{caches.path(), transport};
    CMTNavigationController* navigation = nullptr;
    // Each address passed to the test telephone desktop, in order.
    std::vector<QString> dialled;
};

TEST_F(HouseRentalScreens, TheListingPagesThroughEveryListingWithEachFilter) {
    HouseRentalRootViewController* home = openRentalHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->titleLabel()->text(), QStringLiteral("房屋租赁"));
    // The carousel must hold its one image before the screenshot. The short wait lets the drawing
    // settle.
    ASSERT_TRUE(pumpUntil([&] { return home->carousel() && home->carousel()->imageCount() == 1; }));
    QTest::qWait(500);
    saveScreenshot(&window, QStringLiteral("rental-home"));

    QTest::mouseClick(visibleButton(QStringLiteral("zuFangButton")), Qt::LeftButton);
    auto* list = waitForTopScreen<HouseRentalListViewController>(navigation);
    ASSERT_NE(list, nullptr);
    // The first page holds eight listings.
    ASSERT_TRUE(pumpUntil([&] { return list->list().objectArray().size() == 8; }));
    EXPECT_EQ(lastListField("rentFeeType"), "<absent>") << "a filter never chosen is left out";
    QTest::qWait(1000);
    saveScreenshot(&window, QStringLiteral("rental-list"));

    // Each round presses End twice and expects the request count to reach 2 and then 3, with that
    // page's number sent. It waits for loading to end before the next round.
    for (const char* page : {"2", "3"}) {
        QTest::keyClick(list->tableView(), Qt::Key_End);
        QTest::keyClick(list->tableView(), Qt::Key_End);
        ASSERT_TRUE(server.waitForRequests(kListPath, std::string(page) == "2" ? 2 : 3)) << page;
        EXPECT_EQ(lastListField("pageIndex"), page);
        pumpUntil([&] { return !list->list().isLoadingHistory(); });
        pumpPending();
    }
    EXPECT_EQ(list->list().objectArray().size(), 23u) << "every public listing of the community, once";
    QTest::keyClick(list->tableView(), Qt::Key_End);
    QTest::keyClick(list->tableView(), Qt::Key_End);
    pumpPending();
    // After the third page a further End sends nothing.
    EXPECT_EQ(server.countOf(kListPath), 3u) << "nothing past the last page";

    // Price: the cheapest range, then "不限", which is sent empty.
    QTest::mouseClick(visibleButton(QStringLiteral("priceButton")), Qt::LeftButton);
    ASSERT_TRUE(list->priceDropDown() && list->priceDropDown()->isVisible());
    saveScreenshot(&window, QStringLiteral("rental-list-price-open"));
    // Row 1 is the first real range after "不限". Choosing it closes the drop-down and puts the
    // range on the button.
    list->priceDropDown()->tableView()->tapRowAtIndexPath({0, 1});
    EXPECT_FALSE(list->priceDropDown()->isVisible());
    EXPECT_EQ(visibleButton(QStringLiteral("priceButton"))->text(), QStringLiteral("800元以下"));
    // Waits until the filtered request has gone out and its reply has replaced the rows with fewer
    // than eight.
    ASSERT_TRUE(pumpUntil([&] { return lastListField("rentFeeType") == "01" && !list->list().objectArray().empty() &&
                                       list->list().objectArray().size() < 8; }));
    for (const Dict& listing : list->list().objectArray()) {
        // Every listing in the cheapest range has a rent of 750 in the demo data.
        EXPECT_EQ(listing.value("rentFree", ""), "750");
    }
    QTest::mouseClick(visibleButton(QStringLiteral("priceButton")), Qt::LeftButton);
    list->priceDropDown()->tableView()->tapRowAtIndexPath({0, 0});
    // Choosing "不限" sends the price as an empty field, not an absent one, and the eight rows come
    // back.
    ASSERT_TRUE(pumpUntil([&] { return lastListField("rentFeeType").empty() && list->list().objectArray().size() == 8; }));

    // Rooms: more than five.
    QTest::mouseClick(visibleButton(QStringLiteral("houseTypeButton")), Qt::LeftButton);
    list->roomDropDown()->tableView()->tapRowAtIndexPath({0, 6});
    // Row 6 sends hallType "6" and leaves three listings; the price is still sent, empty, from the
    // earlier "不限".
    ASSERT_TRUE(pumpUntil([&] { return lastListField("hallType") == "6" && list->list().objectArray().size() == 3; }));
    EXPECT_EQ(lastListField("rentFeeType"), "");

    // Area: the district's dictionary picker, then a street.
    QTest::mouseClick(visibleButton(QStringLiteral("areaButton")), Qt::LeftButton);
    auto* picker = waitForTopScreen<MultiTablesViewController>(navigation);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->dicType(), "10011");
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("请选择区域"));
    // The picker hands its choice over, then goes.
    list->selectType({{"code", "44010601"}, {"value", "石牌街道"}, {"type", "10011"}});
    navigation->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return lastListField("departCode") == "44010601" &&
                                       list->list().objectArray().size() == 2; }));
    // The room filter chosen earlier is still sent alongside the new district.
    EXPECT_EQ(lastListField("hallType"), "6") << "the filters add up";
    pumpPending();
    EXPECT_EQ(visibleButton(QStringLiteral("areaButton"))->text(), QStringLiteral("石牌街道"));
    saveScreenshot(&window, QStringLiteral("rental-list-filtered"));
}

// A filter's drop-down lies over the listing in a covering layer: while it is open the keys choose from
// it and reach no row beneath (Tab, Down, Down and Return opened a listing of the hidden list), Escape
// and a tap on the filter bar close it without a choice, and the focus goes back to the filter's
// button. The mouse chooses from it as before.
TEST_F(HouseRentalScreens, AFilterDropDownTakesTheKeysAndTapsOfTheListingItCovers) {
    auto* list = new HouseRentalListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->list().objectArray().size() == 8; }));
    pumpPending();
    // The window must be active for the key events below to reach the focused widget.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Sends the key to the window handle, so it reaches whichever widget has focus as a real key
    // would, then pumps.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
        pumpPending();
    };
    auto* price = visibleButton(QStringLiteral("priceButton"));
    ASSERT_NE(price, nullptr);

    // Opened by the mouse, chosen by the keys.
    QTest::mouseClick(price, Qt::LeftButton);
    ASSERT_TRUE(list->priceDropDown() && list->priceDropDown()->isVisible());
    // From the price button, these keys move into the drop-down and down to row 1, its first
    // range.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down}) {
        press(key);
    }
    saveScreenshot(&window, QStringLiteral("rental-list-price-keys"));
    press(Qt::Key_Return);
    EXPECT_EQ(navigation->topViewController(), list) << "a key opened a listing of the hidden list";
    EXPECT_FALSE(list->priceDropDown()->isVisible());
    EXPECT_EQ(price->text(), QStringLiteral("800元以下"));
    // The key choice sends the same filter code as the mouse choice does.
    ASSERT_TRUE(pumpUntil([&] { return lastListField("rentFeeType") == "01"; }));
    // The list's waiting sign over the new filter's first page holds the focus until the rows come.
    ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(navigation) && list->list().objectArray().size() == 3; }));
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), price) << "the focus did not come back to 价格";

    // Opened by Space on its button and closed by Escape, which chooses nothing.
    const std::size_t asked = server.countOf(kListPath);
    // The focus is back on the price button, so Space reopens its drop-down.
    press(Qt::Key_Space);
    ASSERT_TRUE(list->priceDropDown()->isVisible());
    // `isPriceAction` is true while the price drop-down is open, and turns false once Escape
    // closes it.
    EXPECT_TRUE(list->isPriceAction());
    press(Qt::Key_Escape);
    EXPECT_FALSE(list->priceDropDown()->isVisible());
    EXPECT_FALSE(list->isPriceAction());
    EXPECT_EQ(QApplication::focusWidget(), price);
    EXPECT_EQ(navigation->topViewController(), list) << "Escape left the listing";

    // 户型 opened by the mouse and closed by a tap on the filter bar beside it.
    QTest::mouseClick(visibleButton(QStringLiteral("houseTypeButton")), Qt::LeftButton);
    ASSERT_TRUE(list->roomDropDown() && list->roomDropDown()->isVisible());
    // A point in the left sixth of the list's width, half way down the filter bar, mapped to
    // window coordinates. `childAt` then finds whatever widget a real click there would hit.
    const QPoint bar = list->mapTo(&window, QPoint(list->width() / 6, HouseRentalListViewController::kFilterBarHeight / 2));
    QWidget* tapped = window.childAt(bar);
    ASSERT_NE(tapped, nullptr);
    QTest::mouseClick(tapped, Qt::LeftButton, {}, tapped->mapFrom(&window, bar));
    EXPECT_FALSE(list->roomDropDown()->isVisible());
    EXPECT_FALSE(list->houseTypeAction());
    EXPECT_EQ(navigation->topViewController(), list) << "the tap that closed it went on to 区域";
    pumpPending();
    EXPECT_EQ(server.countOf(kListPath), asked) << "closing a drop-down asked for rows";
    EXPECT_EQ(visibleButton(QStringLiteral("houseTypeButton"))->text(), QStringLiteral("户型"));
}

// A filter whose first page fails leaves the rows as they were, and the filter titles over them too.
TEST_F(HouseRentalScreens, AFilterWhoseFirstPageFailsGivesWayToTheFiltersOfTheRowsShown) {
    auto* list = new HouseRentalListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->list().objectArray().size() == 8; }));
    QTest::mouseClick(visibleButton(QStringLiteral("houseTypeButton")), Qt::LeftButton);
    list->roomDropDown()->tableView()->tapRowAtIndexPath({0, 6});
    ASSERT_TRUE(pumpUntil([&] { return list->list().objectArray().size() == 3; }));
    pumpPending();
    const QString rooms = visibleButton(QStringLiteral("houseTypeButton"))->text();

    // `serverFailures` yields named failure replies; each one is scripted for the next list
    // request.
    for (const ServerFailure& failure : serverFailures("系统繁忙")) {
        SCOPED_TRACE(failure.name);
        const std::size_t asked = server.countOf(kListPath);
        server.scriptReply(kListPath, failure.reply);
        QTest::mouseClick(visibleButton(QStringLiteral("priceButton")), Qt::LeftButton);
        list->priceDropDown()->tableView()->tapRowAtIndexPath({0, 1});
        // The button takes the new title at once, before the reply arrives.
        EXPECT_EQ(visibleButton(QStringLiteral("priceButton"))->text(), QStringLiteral("800元以下"));
        ASSERT_TRUE(server.waitForRequests(kListPath, asked + 1));
        // After the failure the chosen price is dropped again.
        ASSERT_TRUE(pumpUntil([&] { return !list->priceDic(); })) << "the price goes back";
        pumpPending();
        EXPECT_EQ(visibleButton(QStringLiteral("priceButton"))->text(), QStringLiteral("价格"));
        EXPECT_EQ(visibleButton(QStringLiteral("houseTypeButton"))->text(), rooms);
        EXPECT_EQ(list->list().objectArray().size(), 3u) << "the rows shown stay";
        // Each failure leaves an alert, which is closed before the next round.
        dismissAlerts();
    }
    saveScreenshot(&window, QStringLiteral("rental-list-failed-filter"));
    // The next filter adds to those of the rows shown, not to the one that failed.
    QTest::mouseClick(visibleButton(QStringLiteral("areaButton")), Qt::LeftButton);
    ASSERT_NE(waitForTopScreen<MultiTablesViewController>(navigation), nullptr);
    list->selectType({{"code", "44010601"}, {"value", "石牌街道"}, {"type", "10011"}});
    navigation->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return lastListField("departCode") == "44010601"; }));
    // The failed price is not sent, while the room filter of the rows shown is.
    EXPECT_EQ(lastListField("rentFeeType"), "<absent>");
    EXPECT_EQ(lastListField("hallType"), "6");
}

// Whatever price or room count is chosen, its title shows whole and the filter's triangle follows
// it without touching it.
TEST_F(HouseRentalScreens, EveryChosenFilterTitleLeavesRoomForItsTriangle) {
    auto* list = new HouseRentalListViewController;
    navigation->pushViewController(list, false);
    pumpPending();
    // Renders the button onto white with the triangle hidden, and takes the rightmost column with
    // any pixel darker than grey 160 as the title's end. It then expects at least 3 pixels between
    // that column and the triangle, and the triangle inside the button.
    const auto checkTitle = [](QPushButton* button) {
        auto* triangle = button->findChild<QLabel*>(QStringLiteral("triangle"));
        ASSERT_NE(triangle, nullptr);
        // The title's rightmost drawn column, with the triangle out of the picture.
        triangle->hide();
        QImage title(button->size(), QImage::Format_RGB32);
        title.fill(Qt::white);
        button->render(&title);
        triangle->show();
        int lastInk = -1;
        for (int x = 0; x < title.width(); ++x) {
            for (int y = 0; y < title.height(); ++y) {
                if (qGray(title.pixel(x, y)) < 160) {
                    lastInk = x;
                }
            }
        }
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GT(lastInk, 0) << "no title drawn";
        EXPECT_GE(triangle->x() - lastInk, 3) << "the triangle touches the title";
        EXPECT_LE(triangle->geometry().right(), button->width() - 1);
    };
    // Opens the drop-down once, and again before every later row because each choice closes it,
    // then checks the button's title after each choice.
    const auto eachRow = [&](const char* name, const std::function<RentalDropDownList*()>& dropDown) {
        auto* button = qobject_cast<QPushButton*>(visibleButton(QString::fromLatin1(name)));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        RentalDropDownList* rows = dropDown();
        ASSERT_NE(rows, nullptr);
        // The row count comes from the drop-down's own data source, so every choice is covered.
        const int count = rows->numberOfRowsInSection(rows->tableView(), 0);
        for (int row = 0; row < count; ++row) {
            if (row > 0) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            rows->tableView()->tapRowAtIndexPath({0, row});
            pumpPending();
            checkTitle(button);
        }
    };
    eachRow("priceButton", [list] { return list->priceDropDown(); });
    eachRow("houseTypeButton", [list] { return list->roomDropDown(); });
}

TEST_F(HouseRentalScreens, ADetailShowsItsPicturesAndCallsItsContact) {
    auto* list = new HouseRentalListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->list().objectArray().size() == 8; }));
    pumpPending();
    list->tableView()->tapRowAtIndexPath({0, 0});
    auto* detail = waitForTopScreen<HouseRentalDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("翠湖花园"));
    // The detail is ready once both its data and its "yongJin" text have arrived.
    ASSERT_TRUE(pumpUntil([&] { return detail->dataDic() && detail->yongJin(); }));
    EXPECT_EQ(*detail->yongJin(), "看房请联系物业");
    ASSERT_NE(detail->adImageCtl(), nullptr);
    EXPECT_EQ(detail->adImageCtl()->imageCount(), 2);
    QWidget* page = detail->tableView()->tableHeaderView();
    EXPECT_EQ(texts(page, "contactPhone"), QStringList{QStringLiteral("13800000001")});
    EXPECT_EQ(texts(page, "yongJin"), QStringList{QStringLiteral("看房请联系物业")});
    for (const char* name : {"contactPhoneCaption", "contactPhone"}) {
        auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        // The text's width fits the label's width, so the label shows it without eliding.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name << " shows whole";
    }
    EXPECT_EQ(page->findChild<QAbstractButton*>(QStringLiteral("cheXiaoButton")), nullptr)
        << "someone else's view of a listing has no owner's actions";
    QTest::qWait(500);
    saveScreenshot(&window, QStringLiteral("rental-detail"));

    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("telButton")), Qt::LeftButton);
    // The recording hook got exactly one "tel:" address, with the listing's contact number.
    EXPECT_EQ(dialled, (std::vector<QString>{QStringLiteral("tel:13800000001")}));
}

TEST_F(HouseRentalScreens, ADetailWhoseReplyFailedOffersNoNumberToCallOrCopy) {
    constexpr const char* kDetailPath = "/ws/rent/viewDetailOREdit";
    for (const ServerFailure& c : serverFailures("房源不存在")) {
        SCOPED_TRACE(c.name);
        const std::size_t asked = server.countOf(kDetailPath);
        server.scriptReply(kDetailPath, c.reply);
        auto* detail = new HouseRentalDetailViewController;
        detail->setRentInfoDic({{"rentInfoId", "R001"}});
        navigation->pushViewController(detail, false);
        ASSERT_TRUE(server.waitForRequests(kDetailPath, asked + 1));
        // A failed detail shows an alert; it is closed before the page is inspected.
        ASSERT_TRUE(pumpUntil([&] { return !shownAlert().isEmpty(); }));
        dismissAlerts();
        QWidget* page = detail->tableView()->tableHeaderView();
        ASSERT_NE(page, nullptr);
        auto* call = page->findChild<QAbstractButton*>(QStringLiteral("telButton"));
        ASSERT_NE(call, nullptr);
        // With no detail loaded the call button is disabled; it is clicked anyway to show that
        // this neither dials nor opens an alert.
        EXPECT_FALSE(call->isEnabled());
        saveScreenshot(&window, QStringLiteral("rental-detail-failed"));
        QTest::mouseClick(call, Qt::LeftButton);
        pumpPending();
        EXPECT_TRUE(dialled.empty());
        EXPECT_EQ(shownAlert(), QString()) << "no number offered for copying";
        // Each failure kind opens a fresh detail, so this one is popped before the next round.
        navigation->popViewController(false);
        pumpPending();
    }
}

TEST_F(HouseRentalScreens, PublishingWithTwoPhotosArrivesInOrderAndShowsUnderMyListings) {
    HouseRentalRootViewController* home = openRentalHome();
    ASSERT_NE(home, nullptr);
    // The publish button on the home opens the user's own listings, not the form.
    QTest::mouseClick(visibleButton(QStringLiteral("faBuButton")), Qt::LeftButton);
    auto* mine = waitForTopScreen<MyHouseListViewController>(navigation);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->titleLabel()->text(), QStringLiteral("我的发布"));
    // The demo owner has three listings, whose statuses appear top to bottom as pending, refused
    // and approved.
    ASSERT_TRUE(pumpUntil([&] { return mine->list().objectArray().size() == 3; }));
    pumpPending();
    EXPECT_EQ(texts(mine->tableView()->widget(), "rentResult"),
              (QStringList{QStringLiteral("待审核"), QStringLiteral("审核不通过"), QStringLiteral("审核通过")}));
    saveScreenshot(&window, QStringLiteral("rental-my-listings"));

    QTest::mouseClick(visibleButton(QStringLiteral("rightButton")), Qt::LeftButton);
    auto* form = waitForTopScreen<HouseRentalNewViewController>(navigation);
    ASSERT_NE(form, nullptr);
    // The form is ready once its facility dictionary's eight entries are loaded.
    ASSERT_TRUE(pumpUntil([&] { return form->form().facilities().size() == 8; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("rental-form-empty"));
    // "须知" stands whole at the window's edge.
    auto* notice = qobject_cast<uikit::ImageButton*>(form->navigationItem()->rightView());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("须知"));
    // The title fits inside the button, and the button, mapped to window coordinates, fits inside
    // the window.
    EXPECT_TRUE(notice->rect().contains(notice->titleRect()));
    EXPECT_TRUE(window.rect().contains(notice->geometry().translated(notice->parentWidget()->mapTo(&window, QPoint()))));
    // The narrow number fields show their whole prompt: a line edit draws its text 2 points inside
    // its frame on each side, and elides what does not fit.
    for (const char* name : {"roomField", "hallField", "defendField", "numOfFloor", "totalOfFloor"}) {
        auto* field = form->tableView()->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入"));
        EXPECT_GE(field->width() - 4, field->fontMetrics().horizontalAdvance(field->placeholderText())) << name;
    }
    // The remark's prompt shows whole, its three lines within the view and its document's margins.
    auto* remark = form->tableView()->findChild<QPlainTextEdit*>(QStringLiteral("descText"));
    ASSERT_NE(remark, nullptr);
    // The document margin applies on every side, so it is taken off the width and added to the
    // height.
    const int margin = int(remark->document()->documentMargin());
    // Wraps the prompt in the viewport's width minus the margins; a tall rectangle lets every line
    // be measured.
    const QRect prompt = remark->fontMetrics().boundingRect(
        QRect(0, 0, remark->viewport()->width() - 2 * margin, 1000), Qt::TextWordWrap, remark->placeholderText());
    EXPECT_LE(prompt.height() + 2 * margin, remark->viewport()->height());

    // Nothing entered: the first check speaks.
    QTest::mouseClick(visibleButton(QStringLiteral("submitButton")), Qt::LeftButton);
    // With nothing entered, the house check, which comes first in the form's order, is the one
    // reported.
    EXPECT_EQ(shownAlert(), QStringLiteral("请选择房产"));
    dismissAlerts();

    // The picker rows open from a click on their value, not only from their edges.
    clickFormValue(form, "houseLab");
    auto* houses = waitForTopScreen<AccountListRootViewController>(navigation);
    ASSERT_NE(houses, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return houses->objectArray() && !houses->objectArray()->empty(); }));
    pumpPending();
    // The first certified house, H001, is the one later sent in the request.
    houses->tableView()->tapRowAtIndexPath({0, 0});
    ASSERT_EQ(waitForTopScreen<HouseRentalNewViewController>(navigation), form);
    ASSERT_TRUE(form->form().houseDic.has_value());

    clickFormValue(form, "depositTypeLab");
    auto* deposits = waitForTopScreen<MultiTablesViewController>(navigation);
    ASSERT_NE(deposits, nullptr);
    EXPECT_EQ(deposits->dicType(), "10005");
    ASSERT_TRUE(pumpUntil([&] { return deposits->objectArray().size() == 4; }));
    pumpPending();
    // Row 1 of the deposit dictionary is the one whose code "02" is later sent.
    deposits->multiTablesView()->currentTableView()->tapRowAtIndexPath({0, 1});
    ASSERT_EQ(waitForTopScreen<HouseRentalNewViewController>(navigation), form);
    ASSERT_TRUE(form->form().depositDic.has_value());

    QWidget* rows = form->tableView()->widget();
    type(rows, "rentField", QStringLiteral("2600"));
    type(rows, "roomField", QStringLiteral("2"));
    type(rows, "hallField", QStringLiteral("1"));
    type(rows, "defendField", QStringLiteral("1"));
    type(rows, "numOfFloor", QStringLiteral("7"));
    type(rows, "totalOfFloor", QStringLiteral("18"));
    type(rows, "contactField", QStringLiteral("张伟"));
    type(rows, "telField", QStringLiteral("1380000abc0001"));  // letters never reach a number field

    // Two photos from files, and one facility unticked.
    QTemporaryDir pictures;
    const QString wide = pictures.filePath(QStringLiteral("wide.png"));
    const QString tall = pictures.filePath(QStringLiteral("tall.png"));
    // One wide and one tall image, so the order of the uploads shows in their sizes.
    for (const auto& [path, size, colour] : {std::tuple{wide, QSize(40, 30), Qt::darkCyan}, {tall, QSize(30, 40), Qt::darkYellow}}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
    }
    for (const QString& path : {wide, tall}) {
        QTest::mouseClick(visibleButton(QStringLiteral("addPhoto")), Qt::LeftButton);
        // The sheet opens once the camera's worker has said whether there is a camera.
        pumpUntil([this] { return visibleButton(QStringLiteral("actionSheetButton0")) != nullptr; });
        auto* library = window.findChild<QPushButton*>(QStringLiteral("actionSheetButton0"));
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->text(), QStringLiteral("相册"));
        QTest::mouseClick(library, Qt::LeftButton);
        pumpPending();
        // Answers the form's photo intake file chooser with the saved file.
        ASSERT_TRUE(answerPhotoChooser(*form->photoIntake(), path));
    }
    ASSERT_EQ(form->workArray().size(), 2);
    // The first visible facility button belongs to 01. Clicking it unticks 01 and leaves the other
    // seven ticked.
    QTest::mouseClick(visibleButton(QStringLiteral("facilityButton")), Qt::LeftButton);
    EXPECT_EQ(form->form().electricIds(), "02,03,04,05,06,07,08");
    pumpPending();
    saveScreenshot(&window, QStringLiteral("rental-form-filled"));

    QTest::mouseClick(visibleButton(QStringLiteral("submitButton")), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kCreatePath, 1));
    // The first create request is the one this submit sent.
    const RecordedRequest sent = server.requestsTo(kCreatePath).front();
    EXPECT_EQ(sent.field("rentType"), "01");
    EXPECT_EQ(sent.field("houseId"), "H001");
    EXPECT_EQ(sent.field("rentFree"), "2600");
    EXPECT_EQ(sent.field("guarantyType"), "02");
    EXPECT_EQ(sent.field("floor"), "7");
    // The phone was typed with letters in it; only its digits were sent.
    EXPECT_EQ(sent.field("contactPhone"), "13800000001");
    EXPECT_EQ(sent.field("electricIds"), "02,03,04,05,06,07,08");
    // No area was typed, so none is sent.
    EXPECT_FALSE(sent.field("area").has_value());
    // The server records the uploads in the order they arrived. The request's `fileIds` joins
    // their ids in that same order, and the sizes show the wide photo came first.
    const Dict uploads = server.data()["uploads"];
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(sent.field("fileIds"), uploads[0]["fileId"].get<std::string>() + "," + uploads[1]["fileId"].get<std::string>());
    const auto uploaded = [&](std::size_t i) {
        const auto& bytes = uploads[i].at("bytes").get_binary();
        return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    };
    EXPECT_EQ(uploaded(0).size(), QSize(40, 30));
    EXPECT_EQ(uploaded(1).size(), QSize(30, 40));

    // A successful publish returns to the user's listings and shows an alert there.
    ASSERT_EQ(waitForTopScreen<MyHouseListViewController>(navigation), mine);
    EXPECT_EQ(shownAlert(), QStringLiteral("提交成功"));
    dismissAlerts();
    // The list is asked again and shows four listings, the new pending one first.
    ASSERT_TRUE(pumpUntil([&] { return mine->list().objectArray().size() == 4; }));
    pumpPending();
    EXPECT_EQ(texts(mine->tableView()->widget(), "rentResult").first(), QStringLiteral("待审核"));
}

// The first page of eight ends above the window's bottom, so nothing scrolls to the end of the
// table: the second page is asked for all the same, and then no other.
// The window resized while the resident types in the publish form: the field keeps the focus and
// the cursor, the next keys go on into it, the list stays where it was scrolled, and the rows,
// none of them built again, follow the new width.
TEST_F(HouseRentalScreens, AResizeWhileTypingKeepsTheFieldItsCursorAndThePlaceAndBuildsNoRow) {
    auto* form = new HouseRentalNewViewController;
    navigation->pushViewController(form, false);
    ASSERT_TRUE(pumpUntil([&] { return form->form().facilities().size() == 8; }));
    pumpPending();
    // The window must be active for the field to take focus.
    QApplication::setActiveWindow(&window);
    uikit::TableView* table = form->tableView();
    auto* field = table->findChild<QLineEdit*>(QStringLiteral("contactField"));
    ASSERT_NE(field, nullptr);
    // Scrolls the contact field into view with a 40-point vertical margin, which leaves the table
    // scrolled down.
    table->ensureWidgetVisible(field, 0, 40);
    field->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("Lee"));
    field->setCursorPosition(1);
    // Guarded pointers turn null if a row is destroyed, so a rebuilt row shows up either as null
    // or as a different widget.
    std::vector<QPointer<QWidget>> rows;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        rows.emplace_back(table->rowWidget({0, row}));
    }
    const int scrolled = table->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0) << "the field lies below the first screen";

    // First wider and shorter, then narrower than the start.
    for (const QSize& size : {QSize(window.width() + 160, window.height() - 60), QSize(window.width() - 100, window.height())}) {
        window.resize(size);
        pumpPending();
        ASSERT_EQ(QApplication::focusWidget(), field) << size.width();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("o"));
        EXPECT_EQ(table->verticalScrollBar()->value(), scrolled) << size.width();
        const QWidget* row = field->parentWidget();
        EXPECT_EQ(row->width(), table->viewport()->width()) << size.width();
        // The field reaches 10 points short of the row's right edge, as it was built to.
        EXPECT_EQ(field->geometry().right() + 1, row->width() - 10 + 2) << size.width();
    }
    // "Lee" with the cursor after "L". Each "o" goes in at the cursor: "Loee", then "Looee". The
    // cursor moves from 1 to 3.
    EXPECT_EQ(field->text(), QStringLiteral("Looee"));
    EXPECT_EQ(field->cursorPosition(), 3);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_TRUE(rows[row] && rows[row] == table->rowWidget({0, static_cast<int>(row)})) << "row " << row;
    }
    auto* footerButton = table->tableFooterView()->findChild<QPushButton*>(QStringLiteral("submitButton"));
    // `QRect::center` rounds down over a right edge one less than the width, which gives the
    // one-point offset for a button centred in the footer.
    EXPECT_EQ(footerButton->geometry().center().x(), table->tableFooterView()->width() / 2 - 1);
    saveScreenshot(&window, QStringLiteral("rental-form-resized"));
}

TEST_F(HouseRentalScreens, MyListingsShorterThanTheWindowShowEveryPage) {
    // The demo tenant has eleven listings, spread over two pages.
    signIn(server, runtime.context().session, kDemoTenant, kDemoCommunity);
    auto* mine = new MyHouseListViewController;
    navigation->pushViewController(mine, false);
    ASSERT_TRUE(pumpUntil([&] { return mine->list().objectArray().size() == 11; }));
    // Lets any further loading run its course before the counts are read.
    settle();
    uikit::TableView* table = mine->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    EXPECT_FALSE(table->isLoadingMore());
    // The first page does not fill the window, so the second page is asked for without any
    // scrolling, and no third page follows.
    ASSERT_EQ(server.countOf(kOwnListPath), 2u);
    EXPECT_EQ(server.requestsTo(kOwnListPath).back().field("pageIndex"), "2");
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(bar->maximum());
    pumpPending();
    EXPECT_LE(table->rectForRowAtIndexPath({0, 10}).bottom(), bar->value() + table->viewport()->height())
        << "the last listing can be scrolled into view";
    EXPECT_EQ(server.countOf(kOwnListPath), 2u) << "no page past the last";
    saveScreenshot(&window, QStringLiteral("rental-my-listings-two-pages"));
}

TEST_F(HouseRentalScreens, EditingKeepsThePhotosInOrderAndTheOwnerRevokesAndWithdraws) {
    // The refused listing gets three pictures; the first arrives last.
    std::string origin;
    // Gives listing R025 three pictures, served by the test server.
    server.withState([&](CommunityState& state) {
        Dict* listing = state.find("rentals", "rentInfoId", "R025");
        Dict pictures = Dict::array();
        for (const char* name : {"pool.png", "garden.png", "lobby.png"}) {
            pictures.push_back({{"id", name}, {"smallPicUrl", server.pictureUrl(name)}});
        }
        (*listing)["picList"] = pictures;
    });
    // Holds back the first picture's reply, so it arrives after the other two.
    server.holdReplies("/pictures/pool.png");
    auto* mine = new MyHouseListViewController;
    navigation->pushViewController(mine, false);
    ASSERT_TRUE(pumpUntil([&] { return mine->list().objectArray().size() == 3; }));
    pumpPending();
    // Row 1 is the refused listing R025, which allows editing.
    mine->tableView()->tapRowAtIndexPath({0, 1});
    auto* detail = waitForTopScreen<HouseRentalDetailViewController>(navigation);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return detail->dataDic() && visibleButton(QStringLiteral("rightButton")); }));
    EXPECT_EQ(visibleButton(QStringLiteral("rightButton"))->text(), QStringLiteral("编辑"));

    QTest::mouseClick(visibleButton(QStringLiteral("rightButton")), Qt::LeftButton);
    auto* form = waitForTopScreen<HouseRentalNewViewController>(navigation);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isEdit());
    // An edit has no footer; saving is done through the navigation bar's "保存" button.
    EXPECT_EQ(visibleButton(QStringLiteral("submitButton")), nullptr) << "an edit has no footer";
    // The house row names the listing's house, as the certified houses call it, not its community.
    ASSERT_TRUE(pumpUntil([&] {
        auto* house = form->tableView()->findChild<QLabel*>(QStringLiteral("houseLab"));
        return house && house->text() == QStringLiteral("2栋2单元201");
    }));
    ASSERT_TRUE(pumpUntil([&] { return !form->workArray()[1].isNull() && !form->workArray()[2].isNull(); }));
    EXPECT_TRUE(form->workArray()[0].isNull()) << "the first picture keeps its place while it loads";
    QTest::mouseClick(visibleButton(QStringLiteral("rightButton"), QStringLiteral("保存")), Qt::LeftButton);
    // Saving while a picture is still downloading is refused with an alert, and nothing is sent.
    EXPECT_EQ(shownAlert(), QStringLiteral("房源图片正在下载，请稍候再保存"));
    EXPECT_EQ(server.countOf(kCreatePath), 0u);
    dismissAlerts();
    server.releaseReplies("/pictures/pool.png");
    ASSERT_TRUE(pumpUntil([&] { return !form->picturesPending(); }));
    const QString folder = QStringLiteral(BRIARTON_TEST_DATA_DIR "/pictures/");
    const QStringList order{QStringLiteral("pool.png"), QStringLiteral("garden.png"), QStringLiteral("lobby.png")};
    // Each slot holds the picture in its listed order; the format conversion lets the pixels be
    // compared directly.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->workArray()[i].convertToFormat(QImage::Format_RGB32),
                  QImage(folder + order[i]).convertToFormat(QImage::Format_RGB32))
            << i;
    }
    // The add-photo button stays visible with three pictures in place.
    EXPECT_NE(visibleButton(QStringLiteral("addPhoto")), nullptr) << "three pictures and room for one more";
    pumpPending();
    saveScreenshot(&window, QStringLiteral("rental-form-edit"));

    QTest::mouseClick(visibleButton(QStringLiteral("rightButton"), QStringLiteral("保存")), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kCreatePath, 1));
    const RecordedRequest sent = server.requestsTo(kCreatePath).front();
    EXPECT_EQ(sent.field("rentInfoId"), "R025");
    EXPECT_EQ(sent.field("houseId"), "H004") << "the listing's own house";
    // All three pictures are uploaded again with the edit.
    EXPECT_EQ(server.data()["uploads"].size(), 3u);

    // Back on the detail, which asks again: the edited listing waits for review and can be withdrawn.
    ASSERT_EQ(waitForTopScreen<HouseRentalDetailViewController>(navigation), detail);
    dismissAlerts();
    // The edited listing is pending review again, so it now offers withdraw and no longer offers
    // edit.
    ASSERT_TRUE(pumpUntil([&] { return visibleButton(QStringLiteral("cheHuiButton")) != nullptr; }));
    EXPECT_EQ(visibleButton(QStringLiteral("rightButton"), QStringLiteral("编辑")), nullptr);
    QTest::mouseClick(visibleButton(QStringLiteral("cheHuiButton")), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kProcessPath, 1));
    // A withdraw sends "1005", and the detail then pops back to the user's listings.
    EXPECT_EQ(server.requestsTo(kProcessPath).back().field("operateCode"), "1005");
    ASSERT_EQ(waitForTopScreen<MyHouseListViewController>(navigation), mine);

    // A refused revoke says why and stays.
    ASSERT_TRUE(pumpUntil([&] { return mine->list().objectArray().size() == 3; }));
    pumpPending();
    // Row 2 is the approved listing, which can only be revoked.
    mine->tableView()->tapRowAtIndexPath({0, 2});
    detail = waitForTopScreen<HouseRentalDetailViewController>(navigation);
    ASSERT_TRUE(pumpUntil([&] { return visibleButton(QStringLiteral("cheXiaoButton")) != nullptr; }));
    // A successful envelope whose `updateResult` "1" refuses the revoke; its description is what
    // the alert must show.
    server.scriptReply(kProcessPath, ScriptedReply{200, Envelope::success({{"updateResult", "1"},
                                                                          {"updateDescript", "房源已成交，不能撤销"}}).body});
    QTest::mouseClick(visibleButton(QStringLiteral("cheXiaoButton")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("房源已成交，不能撤销"); }));
    EXPECT_EQ(server.requestsTo(kProcessPath).back().field("operateCode"), "1004");
    // A refused revoke leaves the detail on top.
    EXPECT_EQ(navigation->topViewController(), detail);
}

}  // namespace
}  // namespace briarton::test
