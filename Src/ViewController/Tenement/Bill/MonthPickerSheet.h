#pragma once

#include <QDate>
#include <QWidget>

namespace briarton {

namespace uikit {
class DateWheels;
}

// The month picker of the bill query: wheels of a year and a month (from January 1900) under a bar with "取消"
// and "确认", at the bottom of the window over a dimmed layer (uikit::BottomSheet), which keeps the keys
// and the taps from the bill beneath. Escape stands for "取消", and Return for "确认" unless Tab has put
// the focus on a button, which Return then presses. It belongs to the screen that made it: made as that
// screen's child, it goes away with the screen.
class MonthPickerSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPickerHeight = 256;
    static constexpr int kToolbarHeight = 40;

    explicit MonthPickerSheet(QWidget* owner);

    QDate date() const;
    void setDate(const QDate& date);
    uikit::DateWheels* wheels() const { return wheels_; }

    // Shows it over the owner's window unless shown already; takes it away.
    void showSheet();
    void hideSheet();
    bool isShown() const;

    // As wide as the window it shows in.
    QSize sizeHint() const override;

signals:
    void cancelled();
    void confirmed(const QDate& month);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* owner_;
    uikit::DateWheels* wheels_;
};

}  // namespace briarton
