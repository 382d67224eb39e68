/*
 * Tests the list picker and date picker panels, the bottom sheet that shows them, and the date
 * wheel model and widget under them. PickerFixture sets a PickerForm as the window's root and
 * creates both panels as its children with the form as their delegate. The form writes each button
 * it is told of into heard as a string, so a test compares that list with what it expects. Later
 * tests drive DateWheelModel directly, setting mode, minimum and value before turning, then a
 * wheel widget with the mouse wheel, clicks and keys.
 */
#include <string>
#include <vector>

#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/DateWheels.h"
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
        // Reported as "date" and the selected moment to the minute, e.g. date 2026-12-13 09:30.
        heard_->push_back("date " + view->selectDate().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString());
    }
    void didCancelClicked(CommonPickerView*) override { heard_->push_back("cancel"); }
    void didDoneClicked(CommonPickerView* view) override {
        // Index and text joined by a space, e.g. 1 女; an empty list gives index 0 and no text, "0
        // ".
        heard_->push_back(std::to_string(view->selectedValue()) + " " + view->selectString().toStdString());
    }

private:
    // Not owned: it points at the fixture's heard, which is declared before the window and so is
    // destroyed after the form.
    std::vector<std::string>* heard_;
};

// A delegate that answers neither button.
struct Silent : DatePickerViewDelegate, CommonPickerViewDelegate {};

struct PickerFixture : ::testing::Test {
    // The panels are children of the form; heard is filled only through the form's callbacks.
    PickerFixture() {
        form = new PickerForm(&heard);
        window.setRootViewController(form);
        window.makeKeyAndVisible();
        list = new CommonPickerView(form);
        list->setDelegate(form);
        dates = new DatePickerView(form);
        dates->setDelegate(form);
    }
    // Finds a panel's button by object name; null when the panel has no such child.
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
    // Indices below 0, at the count or past it fall back to row 0; an empty list reports index 0
    // and no text.
    for (const Case& c : {Case{"second", sexes, 1, "1 女"}, Case{"below", sexes, -1, "0 男"},
                          Case{"at the count", sexes, 2, "0 男"}, Case{"far above", sexes, 99, "0 男"},
                          Case{"empty list", {}, 0, "0 "}}) {
        SCOPED_TRACE(c.name);
        heard.clear();
        list->configContentArray(c.rows, c.row);
        // Done without touching the rows reports the configured row.
        QTest::mouseClick(button(list, "doneButton"), Qt::LeftButton);
        EXPECT_EQ(heard, std::vector<std::string>{c.reported});
        // With two arguments the style stays 0; a third argument sets it, as the call after the
        // loop shows.
        EXPECT_EQ(list->commonPickerViewStyle(), 0);
    }
    list->configContentArray(sexes, 0, 1);
    EXPECT_EQ(list->commonPickerViewStyle(), 1);
}

TEST_F(PickerFixture, ARowTheUserMovesToIsReportedAndCancelReportsOnlyCancel) {
    list->configContentArray({QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")}, 0, 1);
    BottomSheet::present(list, form);
    QListView* rows = list->pickerView();
    // Clicks the centre of the row at index 2, making it the selection before cancel.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
    saveScreenshot(&window, QStringLiteral("CommonPickerView"));
    // Cancel reports only "cancel", not the row that was picked.
    QTest::mouseClick(button(list, "cancelButton"), Qt::LeftButton);
    // Up from index 2 selects 1, and Return acts as done, so the second report is 1 男.
    QTest::keyClick(rows, Qt::Key_Up);
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "1 男"}));
}

TEST_F(PickerFixture, TheDoneItemCarriesTheTagTenAndCancelNone) {
    for (QWidget* panel : {static_cast<QWidget*>(list), static_cast<QWidget*>(dates)}) {
        // The done button carries view tag 10; cancel has no viewTag property at all, rather than
        // a zero.
        EXPECT_EQ(uikit::viewTag(button(panel, "doneButton")), 10);
        EXPECT_EQ(button(panel, "doneButton")->text(), QStringLiteral("确认"));
        EXPECT_FALSE(button(panel, "cancelButton")->property("viewTag").isValid());
        EXPECT_EQ(button(panel, "cancelButton")->text(), QStringLiteral("取消"));
        // Both panels are 256 high, the height the sheet test expects above the window's bottom.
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
    // The clicks changed no selection: the index configured above, 1, is still chosen.
    EXPECT_EQ(list->selectedValue(), 1) << "the panel does not change";

    // A panel kept apart from a screen that is deleted no longer calls it.
    auto* other = new PickerForm(&heard);
    CommonPickerView kept;
    kept.setDelegate(other);
    delete other;
    // The delegate was deleted before the click; the test expects no call to reach it.
    QTest::mouseClick(button(&kept, "doneButton"), Qt::LeftButton);
    // A null delegate is accepted too; done then reports to no one.
    list->setDelegate(nullptr);
    QTest::mouseClick(button(list, "doneButton"), Qt::LeftButton);
    // Nothing was recorded: silent, deleted and absent delegates all received no call.
    EXPECT_TRUE(heard.empty());
}

TEST_F(PickerFixture, TheDatePanelReportsTheOwnersDateAndKeepsToTheMinimum) {
    // The minimum and the value are the same moment, so any backward turn must stay put.
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    dates->datePicker()->setDatePickerMode(DatePicker::Mode::DateAndTime);
    dates->datePicker()->setMinimumDateTime(now);
    dates->datePicker()->setDateTime(now);
    BottomSheet::present(dates, form);
    saveScreenshot(&window, QStringLiteral("DatePickerView"));
    QTest::mouseClick(button(dates, "doneButton"), Qt::LeftButton);

    // No past date: turning the day back from the minimum stays there.
    DatePicker* wheels = dates->datePicker();
    // Clicks the day value one row back, which would fall before the minimum.
    QTest::mouseClick(wheels, Qt::LeftButton, {}, wheels->cellRect(DatePicker::Column::Day, -1).center());
    // Setting a date three days before the minimum gives the minimum instead.
    wheels->setDateTime(now.addDays(-3));
    // Return and Escape on the wheels act as done and cancel, giving the last two reports.
    QTest::keyClick(dates->datePicker(), Qt::Key_Return);
    QTest::keyClick(dates->datePicker(), Qt::Key_Escape);
    EXPECT_EQ(heard, (std::vector<std::string>{"date 2026-12-13 09:30", "date 2026-12-13 09:30", "date cancel"}));
}

TEST_F(PickerFixture, ASheetStandsAtTheBottomAndGoesBackIntoItsOwnerWhenDismissed) {
    BottomSheet::present(list, form);
    EXPECT_TRUE(BottomSheet::isPresented(list));
    // The sheet's top sits 256 above the window's bottom, the panels' height, and spans the full
    // width.
    EXPECT_EQ(list->mapTo(&window, QPoint(0, 0)), QPoint(0, window.height() - 256));
    EXPECT_EQ(list->width(), window.width());
    // The window under the sheet takes no clicks.
    EXPECT_NE(window.childAt(10, 10), form);
    BottomSheet::dismiss(list);
    // The sheet widget goes away only after pending events run, so the checks follow the pump.
    pumpPending();
    EXPECT_FALSE(BottomSheet::isPresented(list));
    // Back in its owner and hidden, ready to be presented again.
    EXPECT_EQ(list->parentWidget(), form);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("bottomSheet")), nullptr);
}

TEST_F(PickerFixture, ASheetGoesWithItsOwnerScreen) {
    struct Case {
        const char* name;
        bool destroy;
    };
    // Hiding the owner dismisses the sheet and returns the panel to it; deleting the owner deletes
    // the panel with it.
    for (const Case& c : {Case{"hidden", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto* owner = new PickerForm(&heard);
        // A child of the form, so it is a screen inside the window with its own panel.
        owner->setParent(form);
        owner->show();
        auto* panel = new CommonPickerView(owner);
        panel->setDelegate(owner);
        QPointer<CommonPickerView> alive(panel);
        BottomSheet::present(panel, owner);
        ASSERT_TRUE(BottomSheet::isPresented(panel));
        if (c.destroy) {
            delete owner;
            // The panel was the owner's child, so the QPointer is null right after the delete.
            EXPECT_TRUE(alive.isNull());
        } else {
            owner->hide();
            EXPECT_FALSE(BottomSheet::isPresented(panel));
            EXPECT_EQ(panel->parentWidget(), owner);
        }
        pumpPending();
        // Either way no sheet widget is left once pending events have run.
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("bottomSheet")), nullptr);
    }
    // Dismissing through the owner reports neither button to the delegate.
    EXPECT_TRUE(heard.empty());
}

// The date wheels: what turning a column does to the date (days follow their month, the other
// columns stay, nothing below the minimum), which values a column shows around the chosen one, and
// a panel a mouse turns with the wheel and with clicks on neighbouring values.

using WheelMode = uikit::DateWheelModel::Mode;
using WheelColumn = uikit::DateWheelModel::Column;

// Text not in exactly this format gives an invalid QDateTime.
QDateTime wheelDate(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")); }
std::string wheelText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(); }

TEST(DateWheelModel, TurningAColumnKeepsTheDayInItsMonthAndTheOtherColumnsAsTheyWere) {
    struct Case {
        const char* name;
        WheelMode mode;
        const char* from;
        WheelColumn column;
        int rows;
        const char* to;
    };
    // Turning the month or year keeps the day unless the new month is shorter, when it takes that
    // month's last day: 31 January to 28 February, or 29 in 2028. Day, hour, minute and month wrap
    // inside their parent without carrying, so 31 December on is 1 December and 23 o'clock on is 0
    // o'clock the same day. Years move by any count.
    const Case cases[] = {
        {"31 January to February: its last day", WheelMode::Date, "2026-01-31 10:00", WheelColumn::Month, 1, "2026-02-28 10:00"},
        {"31 January to February of a leap year", WheelMode::Date, "2028-01-31 10:00", WheelColumn::Month, 1, "2028-02-29 10:00"},
        {"29 February a year on", WheelMode::Date, "2028-02-29 10:00", WheelColumn::Year, 1, "2029-02-28 10:00"},
        {"31 May back to April", WheelMode::Date, "2026-05-31 10:00", WheelColumn::Month, -1, "2026-04-30 10:00"},
        {"the 30th of a 30-day month on: the 1st, same month", WheelMode::Date, "2026-04-30 10:00", WheelColumn::Day, 1, "2026-04-01 10:00"},
        {"the 1st of February back: the 28th", WheelMode::Date, "2026-02-01 10:00", WheelColumn::Day, -1, "2026-02-28 10:00"},
        {"the 31st of a 31-day month on", WheelMode::Date, "2026-12-31 10:00", WheelColumn::Day, 1, "2026-12-01 10:00"},
        {"December on: January of the same year", WheelMode::Date, "2026-12-15 10:00", WheelColumn::Month, 1, "2026-01-15 10:00"},
        {"two rows at once", WheelMode::Date, "2026-12-15 10:00", WheelColumn::Month, -2, "2026-10-15 10:00"},
        {"years straight on", WheelMode::Date, "2026-12-15 10:00", WheelColumn::Year, -30, "1996-12-15 10:00"},
        {"23 o'clock on: 0 o'clock of the same day", WheelMode::DateAndTime, "2026-12-15 23:40", WheelColumn::Hour, 1, "2026-12-15 00:40"},
        {"59 minutes on: 0 minutes of the same hour", WheelMode::DateAndTime, "2026-12-15 09:59", WheelColumn::Minute, 1, "2026-12-15 09:00"},
        {"a month only: the year", WheelMode::Month, "2026-11-01 00:00", WheelColumn::Year, 1, "2027-11-01 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uikit::DateWheelModel model;
        model.setMode(c.mode);
        model.setValue(wheelDate(c.from));
        // Every one of these turns succeeds, so turn returns true.
        EXPECT_TRUE(model.turn(c.column, c.rows));
        EXPECT_EQ(wheelText(model.value()), c.to);
    }
}

TEST(DateWheelModel, NothingBelowTheMinimumAsFarAsTheModeShowsIt) {
    struct Case {
        const char* name;
        WheelMode mode;
        const char* minimum;
        const char* from;
        WheelColumn column;
        int rows;
        const char* to;
    };
    // In Date mode only the minimum's day counts, so 09:30 on the 13th passes a minimum of 12:00
    // that day. A turn that would go below the minimum ends on the minimum as the mode shows it,
    // keeping the time in Date mode: 20 December back a month gives the 13th at 09:30.
    const Case cases[] = {
        {"the day before the first allowed", WheelMode::Date, "2026-12-13 00:00", "2026-12-13 09:30", WheelColumn::Day, -1, "2026-12-13 09:30"},
        {"a month back lands on the first allowed day", WheelMode::Date, "2026-12-13 00:00", "2026-12-20 09:30", WheelColumn::Month, -1, "2026-12-13 09:30"},
        {"the day round to the 1st, before the minimum", WheelMode::Date, "2026-12-13 00:00", "2026-12-31 09:30", WheelColumn::Day, 1, "2026-12-13 09:30"},
        {"a later time of the first day is allowed", WheelMode::Date, "2026-12-13 12:00", "2026-12-14 09:30", WheelColumn::Day, -1, "2026-12-13 09:30"},
        {"an hour before the minimum", WheelMode::DateAndTime, "2026-12-13 09:30", "2026-12-13 09:30", WheelColumn::Hour, -1, "2026-12-13 09:30"},
        {"minutes round below the minimum", WheelMode::DateAndTime, "2026-12-13 09:30", "2026-12-13 09:30", WheelColumn::Minute, 45, "2026-12-13 09:30"},
        {"the hour on the next day is free", WheelMode::DateAndTime, "2026-12-13 09:30", "2026-12-14 09:30", WheelColumn::Hour, -5, "2026-12-14 04:30"},
        {"the year before the first month", WheelMode::Month, "1900-01-01 00:00", "1900-05-01 00:00", WheelColumn::Year, -1, "1900-01-01 00:00"},
        {"December of the first year is free", WheelMode::Month, "1900-01-01 00:00", "1900-03-01 00:00", WheelColumn::Month, -3, "1900-12-01 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uikit::DateWheelModel model;
        model.setMode(c.mode);
        model.setMinimum(wheelDate(c.minimum));
        model.setValue(wheelDate(c.from));
        // Whether turn reports success is not checked here; only where the value ends matters.
        model.turn(c.column, c.rows);
        EXPECT_EQ(wheelText(model.value()), c.to);
    }

    // A date set below the minimum, and a minimum raised above the date, give the minimum.
    uikit::DateWheelModel model;
    model.setMode(WheelMode::DateAndTime);
    model.setMinimum(wheelDate("2026-12-13 09:30"));
    model.setValue(wheelDate("2025-12-13 09:30"));
    // A value a year below the minimum becomes the minimum.
    EXPECT_EQ(wheelText(model.value()), "2026-12-13 09:30");
    model.setMinimum(wheelDate("2027-01-02 08:00"));
    // Raising the minimum past the value pulls the value up to it.
    EXPECT_EQ(wheelText(model.value()), "2027-01-02 08:00");
    // The first year has nothing before it.
    model.setMinimum(QDateTime());
    model.setValue(wheelDate("0001-05-01 00:00"));
    EXPECT_FALSE(model.turn(WheelColumn::Year, -1));
    EXPECT_FALSE(model.turnedFreely(WheelColumn::Year, -1).isValid());
}

TEST(DateWheelModel, EachModeShowsItsColumnsAndAColumnShowsTheValuesAroundTheChosenOne) {
    EXPECT_EQ(uikit::DateWheelModel::columnsOf(WheelMode::Date), (QList<WheelColumn>{WheelColumn::Year, WheelColumn::Month, WheelColumn::Day}));
    EXPECT_EQ(uikit::DateWheelModel::columnsOf(WheelMode::DateAndTime),
              (QList<WheelColumn>{WheelColumn::Year, WheelColumn::Month, WheelColumn::Day, WheelColumn::Hour, WheelColumn::Minute}));
    EXPECT_EQ(uikit::DateWheelModel::columnsOf(WheelMode::Month), (QList<WheelColumn>{WheelColumn::Year, WheelColumn::Month}));

    uikit::DateWheelModel model;
    model.setMode(WheelMode::DateAndTime);
    model.setValue(wheelDate("2028-02-28 23:05"));
    // Lists the column's values two rows either side of the current one, as turnedFreely computes
    // them with wrapping.
    const auto around = [&model](WheelColumn column) {
        QStringList texts;
        for (int rows = -2; rows <= 2; ++rows) {
            texts << uikit::DateWheelModel::textOf(column, uikit::DateWheelModel::numberOf(model.turnedFreely(column, rows), column));
        }
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(around(WheelColumn::Year), "2026年 2027年 2028年 2029年 2030年");
    EXPECT_EQ(around(WheelColumn::Month), "12月 1月 2月 3月 4月");
    // February 2028 has 29 days, so two days on from the 28th wraps to the 1st.
    EXPECT_EQ(around(WheelColumn::Day), "26日 27日 28日 29日 1日") << "February of a leap year";
    // Hours and minutes are written with two digits, and 23 on wraps to 00.
    EXPECT_EQ(around(WheelColumn::Hour), "21时 22时 23时 00时 01时");
    EXPECT_EQ(around(WheelColumn::Minute), "03分 04分 05分 06分 07分");
}

// A form showing the date panel as the owners do, told of its buttons.
class WheelForm : public BaseViewController, public DatePickerViewDelegate {
public:
    void didDatePickerViewCancelClicked(DatePickerView*) override { heard.push_back("cancel"); }
    // Records the selected moment alone, without a prefix, e.g. 2028-11-14 11:29.
    void didDatePickerViewDoneClicked(DatePickerView* view) override { heard.push_back(wheelText(view->selectDate())); }
    std::vector<std::string> heard;
};

void turnMouseWheel(QWidget* widget, const QPoint& at, int notches) {
    // One notch is 120 units of angle delta, the usual step of a mouse wheel; a positive y turns
    // the wheel away from the user.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent straight to the wheels widget, so the pointer need not be over it.
    QApplication::sendEvent(widget, &event);
}

TEST(DateWheels, AMouseTurnsTheColumnsWithTheWheelAndWithClicksOnNeighbouringValues) {
    uikit::Window window;
    auto* form = new WheelForm;
    window.setRootViewController(form);
    window.makeKeyAndVisible();
    auto* panel = new DatePickerView(form);
    panel->setDelegate(form);
    DatePicker* wheels = panel->datePicker();
    wheels->setDatePickerMode(DatePicker::Mode::DateAndTime);
    wheels->setMinimumDateTime(wheelDate("2026-12-13 09:30"));
    wheels->setDateTime(wheelDate("2026-12-13 09:30"));
    uikit::BottomSheet::present(panel, form);
    pumpPending();
    saveScreenshot(&window, QStringLiteral("date-wheels-date-and-time"));

    // A notch down brings the next day into the band; a notch up over the month at the minimum
    // stays; two notches down over the hour.
    turnMouseWheel(wheels, wheels->cellRect(WheelColumn::Day, 0).center(), -1);
    // A negative notch moves forward: day 13 becomes 14.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2026-12-14 09:30");
    turnMouseWheel(wheels, wheels->cellRect(WheelColumn::Month, 0).center(), 1);
    // November 14 lies below the minimum, so the value ends on the minimum itself, the 13th at
    // 09:30.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2026-12-13 09:30") << "November is before the minimum";
    turnMouseWheel(wheels, wheels->cellRect(WheelColumn::Day, 0).center(), -1);
    turnMouseWheel(wheels, wheels->cellRect(WheelColumn::Hour, 0).center(), -2);
    // The day goes forward again to the 14th, and two negative notches raise the hour from 9 to
    // 11.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2026-12-14 11:30");

    // A click on a value above or below the band chooses it; a click on the band changes nothing.
    QTest::mouseClick(wheels, Qt::LeftButton, {}, wheels->cellRect(WheelColumn::Year, 2).center());
    // Row 2 of the year column is two years on: 2026 + 2 = 2028.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2028-12-14 11:30");
    QTest::mouseClick(wheels, Qt::LeftButton, {}, wheels->cellRect(WheelColumn::Minute, -1).center());
    // Row −1 of the minutes is one minute back, 30 to 29; the minimum is now far behind.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2028-12-14 11:29");
    QTest::mouseClick(wheels, Qt::LeftButton, {}, wheels->cellRect(WheelColumn::Month, 0).center());
    // Row 0 is the band itself, so the click changes no value but makes the month column the last
    // used.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2028-12-14 11:29");
    // The keys turn the column last used.
    QTest::keyClick(wheels, Qt::Key_Up);
    // Up turns the month column one back, December to November.
    EXPECT_EQ(wheelText(wheels->dateTime()), "2028-11-14 11:29");
    saveScreenshot(&window, QStringLiteral("date-wheels-turned"));

    QTest::mouseClick(panel->toolbar()->doneButton(), Qt::LeftButton);
    // Done reports the final value exactly once.
    EXPECT_EQ(form->heard, std::vector<std::string>{"2028-11-14 11:29"});
}

}  // namespace
}  // namespace briarton::test
