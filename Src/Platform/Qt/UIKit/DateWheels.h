#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

namespace briarton::uikit {

// The arithmetic of a phone's date wheels, apart from their drawing: which columns a mode shows,
// what turning one column does to the date, and which values a column shows around the chosen one.
// As on a phone, months, days, hours and minutes go round within their range (the 31st turned on
// comes back to the 1st, leaving the month alone), years go straight on, the day stays within its
// month (31 January turned to February is the 28th or 29th), and a date below the minimum turns
// back to the minimum. The part of the date a mode does not show is kept as it was set.
class DateWheelModel {
public:
    enum class Mode { Date, DateAndTime, Month };
    enum class Column { Year, Month, Day, Hour, Minute };

    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    static QList<Column> columnsOf(Mode mode);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QList<Column> columns() const { return columnsOf(mode_); }

    QDateTime value() const { return value_; }
    // An invalid date keeps the value it had.
    void setValue(const QDateTime& value);
    // None (an invalid date): every date may be chosen.
    QDateTime minimum() const { return minimum_; }
    void setMinimum(const QDateTime& minimum);

    // The column's number in a date: the year, the month 1-12, the day, the hour, the minute.
    static int numberOf(const QDateTime& date, Column column);
    // The column's number as the wheel writes it: "2026年", "3月", "9日", "08时", "05分".
    static QString textOf(Column column, int number);

    // The date the column turned by that many rows gives, before the minimum is applied; invalid
    // where the column has no such row (a year before the first or after the last).
    QDateTime turnedFreely(Column column, int rows) const;
    // Whether a date is below the minimum, as far as the mode shows it (the day, or the month).
    bool isBelowMinimum(const QDateTime& date) const;
    // Turns the column; false when the value stayed as it was.
    bool turn(Column column, int rows);

private:
    QDateTime clamped(const QDateTime& date) const;

    Mode mode_ = Mode::Date;
    QDateTime value_ = QDateTime::currentDateTime();
    QDateTime minimum_;
};

// A date picker a mouse can use at a glance, drawn as a phone's wheels: a column for each part of
// the date, the chosen value in the band across the middle and its neighbours above and below.
// The wheel over a column turns it a row for each notch, a click on a neighbouring value turns
// the column to it, and the arrow keys turn the column last used (left and right choose another).
class DateWheels : public QWidget {
    Q_OBJECT
public:
    using Mode = DateWheelModel::Mode;
    using Column = DateWheelModel::Column;

    // Rows shown above and below the chosen one.
    static constexpr int kNeighbourRows = 2;

    explicit DateWheels(QWidget* parent = nullptr);

    Mode mode() const { return model_.mode(); }
    void setMode(Mode mode);

    QDateTime dateTime() const { return model_.value(); }
    void setDateTime(const QDateTime& value);
    QDate date() const { return model_.value().date(); }
    void setDate(const QDate& date);
    QDateTime minimumDateTime() const { return model_.minimum(); }
    void setMinimumDateTime(const QDateTime& minimum);
    void setMinimumDate(const QDate& minimum);

    const DateWheelModel& model() const { return model_; }
    // Where the column's row that many rows from the chosen one is drawn (0: the band itself).
    QRect cellRect(Column column, int rows) const;

    QSize sizeHint() const override;

signals:
    void dateTimeChanged(const QDateTime& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowHeight() const;
    QRect columnRect(int index) const;
    int columnAt(const QPoint& point) const;
    void turn(int columnIndex, int rows);
    void changed(const QDateTime& before);

    DateWheelModel model_;
    int currentColumn_ = 0;
    int wheelRemainder_ = 0;
};

}  // namespace briarton::uikit
