#pragma once

#include <QDate>
#include <QWidget>

#include "Platform/Qt/UIKit/FocusReturn.h"

namespace briarton {

namespace uikit {
class DateWheels;
}

// The month picker of the bill query: wheels of a year and a month (from January 1900) under a bar with "取消"
// and "确认", slid up from the bottom of the window. It belongs to the screen that made it: made as
// that screen's child, it is shown over the whole window and goes away with the screen.
class MonthPickerSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPickerHeight = 256;
    static constexpr int kToolbarHeight = 40;

    explicit MonthPickerSheet(QWidget* owner);

    QDate date() const;
    void setDate(const QDate& date);
    uikit::DateWheels* wheels() const { return wheels_; }

    // Slides in over the owner's window unless shown already; slides out and hides.
    void showSheet();
    void hideSheet();
    bool isShown() const { return shown_; }

signals:
    void cancelled();
    void confirmed(const QDate& month);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(bool onScreen);

    QWidget* owner_;
    uikit::DateWheels* wheels_;
    bool shown_ = false;
    uikit::FocusReturn focusReturn_;
};

}  // namespace briarton
