#include <string>
#include <vector>

#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/CommonView/CommonPickerView.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

namespace BottomSheet = uikit::BottomSheet;

// A form that asks with both pickers and writes down what it was told.
class PickerForm : public BaseViewController, public DatePickerViewDelegate, public CommonPickerViewDelegate {
public:
    explicit PickerForm(std::vector<std::string>* heard) : heard_(heard) {}
    void didDatePickerViewCancelClicked(DatePickerView*) override { heard_->push_back("date cancel"); }
    void didDatePickerViewDoneClicked(DatePickerView* view) override {
        heard_->push_back("date " + view->selectDate().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString());
    }
    void didCancelClicked(CommonPickerView*) override { heard_->push_back("cancel"); }
    void didDoneClicked(CommonPickerView* view) override {
        heard_->push_back(std::to_string(view->selectedValue()) + " " + view->selectString().toStdString());
    }

private:
    std::vector<std::string>* heard_;
};

// A delegate that answers neither button.
struct Silent : DatePickerViewDelegate, CommonPickerViewDelegate {};

struct PickerFixture : ::testing::Test {
    PickerFixture() {
        form = new PickerForm(&heard);
        window.setRootViewController(form);
        window.makeKeyAndVisible();
        list = new CommonPickerView(form);
        list->setDelegate(form);
        dates = new DatePickerView(form);
        dates->setDelegate(form);
    }
    QPushButton* button(QWidget* panel, const char* name) {
        return panel->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::vector<std::string> heard;
    uikit::Window window;
    PickerForm* form;
    CommonPickerView* list;
    DatePickerView* dates;
};

TEST_F(PickerFixture, DoneWithoutMovingReportsTheConfiguredRowAndAnIndexOutsideTheListMeansTheFirst) {
    struct Case {
        const char* name;
        QStringList rows;
        int row;
        std::string reported;
    };
    const QStringList sexes = {QStringLiteral("男"), QStringLiteral("女")};
    for (const Case& c : {Case{"second", sexes, 1, "1 女"}, Case{"below", sexes, -1, "0 男"},
                          Case{"at the count", sexes, 2, "0 男"}, Case{"far above", sexes, 99, "0 男"},
                          Case{"empty list", {}, 0, "0 "}}) {
        SCOPED_TRACE(c.name);
        heard.clear();
        list->configContentArray(c.rows, c.row);
        QTest::mouseClick(button(list, "doneButton"), Qt::LeftButton);
        EXPECT_EQ(heard, std::vector<std::string>{c.reported});
        EXPECT_EQ(list->commonPickerViewStyle(), 0);
    }
    list->configContentArray(sexes, 0, 1);
    EXPECT_EQ(list->commonPickerViewStyle(), 1);
}

TEST_F(PickerFixture, ARowTheUserMovesToIsReportedAndCancelReportsOnlyCancel) {
    list->configContentArray({QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")}, 0, 1);
    BottomSheet::present(list, form);
    QListView* rows = list->pickerView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
    saveScreenshot(&window, QStringLiteral("CommonPickerView"));
    QTest::mouseClick(button(list, "cancelButton"), Qt::LeftButton);
    QTest::keyClick(rows, Qt::Key_Up);
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "1 男"}));
}

TEST_F(PickerFixture, TheDoneItemCarriesTheTagTenAndCancelNone) {
    for (QWidget* panel : {static_cast<QWidget*>(list), static_cast<QWidget*>(dates)}) {
        EXPECT_EQ(uikit::viewTag(button(panel, "doneButton")), 10);
        EXPECT_EQ(button(panel, "doneButton")->text(), QStringLiteral("确认"));
        EXPECT_FALSE(button(panel, "cancelButton")->property("viewTag").isValid());
        EXPECT_EQ(button(panel, "cancelButton")->text(), QStringLiteral("取消"));
        EXPECT_EQ(panel->height(), 256);
    }
}

TEST_F(PickerFixture, ADelegateThatAnswersNothingOrIsGoneGetsNothing) {
    Silent silent;
    list->setDelegate(&silent);
    dates->setDelegate(&silent);
    list->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, 1);
    for (QWidget* panel : {static_cast<QWidget*>(list), static_cast<QWidget*>(dates)}) {
        QTest::mouseClick(button(panel, "doneButton"), Qt::LeftButton);
        QTest::mouseClick(button(panel, "cancelButton"), Qt::LeftButton);
    }
    EXPECT_EQ(list->selectedValue(), 1) << "the panel does not change";

    // A panel kept apart from a screen that is deleted no longer calls it.
    auto* other = new PickerForm(&heard);
    CommonPickerView kept;
    kept.setDelegate(other);
    delete other;
    QTest::mouseClick(button(&kept, "doneButton"), Qt::LeftButton);
    list->setDelegate(nullptr);
    QTest::mouseClick(button(list, "doneButton"), Qt::LeftButton);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PickerFixture, TheDatePanelReportsTheOwnersDateAndKeepsToTheMinimum) {
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    dates->datePicker()->setDatePickerMode(DatePicker::Mode::DateAndTime);
    dates->datePicker()->setMinimumDateTime(now);
    dates->datePicker()->setDateTime(now);
    BottomSheet::present(dates, form);
    saveScreenshot(&window, QStringLiteral("DatePickerView"));
    QTest::mouseClick(button(dates, "doneButton"), Qt::LeftButton);

    // No past date: stepping the day back from the minimum stays there.
    dates->datePicker()->setFocus();
    dates->datePicker()->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(dates->datePicker(), Qt::Key_Down);
    dates->datePicker()->setDateTime(now.addDays(-3));
    QTest::keyClick(dates->datePicker(), Qt::Key_Return);
    QTest::keyClick(dates->datePicker(), Qt::Key_Escape);
    EXPECT_EQ(heard, (std::vector<std::string>{"date 2026-12-13 09:30", "date 2026-12-13 09:30", "date cancel"}));
}

TEST_F(PickerFixture, ASheetStandsAtTheBottomAndGoesBackIntoItsOwnerWhenDismissed) {
    BottomSheet::present(list, form);
    EXPECT_TRUE(BottomSheet::isPresented(list));
    EXPECT_EQ(list->mapTo(&window, QPoint(0, 0)), QPoint(0, window.height() - 256));
    EXPECT_EQ(list->width(), window.width());
    // The window under the sheet takes no clicks.
    EXPECT_NE(window.childAt(10, 10), form);
    BottomSheet::dismiss(list);
    pumpPending();
    EXPECT_FALSE(BottomSheet::isPresented(list));
    EXPECT_EQ(list->parentWidget(), form);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("bottomSheet")), nullptr);
}

TEST_F(PickerFixture, ASheetGoesWithItsOwnerScreen) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case& c : {Case{"hidden", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto* owner = new PickerForm(&heard);
        owner->setParent(form);
        owner->show();
        auto* panel = new CommonPickerView(owner);
        panel->setDelegate(owner);
        QPointer<CommonPickerView> alive(panel);
        BottomSheet::present(panel, owner);
        ASSERT_TRUE(BottomSheet::isPresented(panel));
        if (c.destroy) {
            delete owner;
            EXPECT_TRUE(alive.isNull());
        } else {
            owner->hide();
            EXPECT_FALSE(BottomSheet::isPresented(panel));
            EXPECT_EQ(panel->parentWidget(), owner);
        }
        pumpPending();
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("bottomSheet")), nullptr);
    }
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace briarton::test
