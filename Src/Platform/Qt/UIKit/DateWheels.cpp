/*
 * Lets the user pick a date, a month, or a date and time on wheels, one column per field.
 * DateWheelModel holds the value, the mode and an optional minimum. It turns one column by a
 * number of rows with wrap-around, and raises any value below the minimum up to it. DateWheels
 * draws each column with its neighbouring rows, and turns the model on clicks, mouse-wheel notches
 * and arrow keys. Each widget setter records the old value, changes the model, and goes through
 * changed(), which repaints and emits dateTimeChanged only when the value moved.
 */
#include "Platform/Qt/UIKit/DateWheels.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton::uikit {

namespace {

constexpr int kNotch = 120;  // the wheel's delta for one notch
constexpr int kSideMargin = 12;

// The position in a range of `count` values that `rows` past `index` comes to, going round.
int wrapped(int index, int rows, int count) { return ((index + rows) % count + count) % count; }

// Caps the day at the month's length: year 2023, month 2 and day 31 give 28 February, so a turned
// year or month never makes an invalid date.
QDate withinMonth(int year, int month, int day) {
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// The year column gets three shares and each other column two; in Date mode that makes seven
// shares in all.
int weightOf(DateWheelModel::Column column) { return column == DateWheelModel::Column::Year ? 3 : 2; }

}  // namespace

// Date mode falls through to the three-column default.
QList<DateWheelModel::Column> DateWheelModel::columnsOf(Mode mode) {
    switch (mode) {
    case Mode::Month:
        return {Column::Year, Column::Month};
    case Mode::DateAndTime:
        return {Column::Year, Column::Month, Column::Day, Column::Hour, Column::Minute};
    case Mode::Date:
        break;
    }
    return {Column::Year, Column::Month, Column::Day};
}

void DateWheelModel::setMode(Mode mode) {
    mode_ = mode;
    // The mode changes how the minimum is compared, so the value is clamped again.
    value_ = clamped(value_);
}

void DateWheelModel::setValue(const QDateTime& value) {
    // An invalid value is ignored and leaves the current one in place.
    if (value.isValid()) {
        value_ = clamped(value);
    }
}

void DateWheelModel::setMinimum(const QDateTime& minimum) {
    minimum_ = minimum;
    value_ = clamped(value_);
}

int DateWheelModel::numberOf(const QDateTime& date, Column column) {
    switch (column) {
    case Column::Year:
        return date.date().year();
    case Column::Month:
        return date.date().month();
    case Column::Day:
        return date.date().day();
    case Column::Hour:
        return date.time().hour();
    case Column::Minute:
        return date.time().minute();
    }
    return 0;
}

QString DateWheelModel::textOf(Column column, int number) {
    switch (column) {
    case Column::Year:
        return QStringLiteral("%1年").arg(number);
    case Column::Month:
        return QStringLiteral("%1月").arg(number);
    case Column::Day:
        return QStringLiteral("%1日").arg(number);
    case Column::Hour:
        // Hours and minutes are padded to two digits, so 7 shows as 07; the other fields are
        // written bare.
        return QStringLiteral("%1时").arg(number, 2, 10, QLatin1Char('0'));
    case Column::Minute:
        return QStringLiteral("%1分").arg(number, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

// Ignores the minimum. A year outside kFirstYear to kLastYear gives an invalid value, which
// paintEvent leaves blank and turn refuses. Month, day, hour and minute wrap inside their larger
// field: December plus one is January of the same year.
QDateTime DateWheelModel::turnedFreely(Column column, int rows) const {
    const QDate day = value_.date();
    const QTime time = value_.time();
    QDateTime turned = value_;
    switch (column) {
    case Column::Year: {
        const int year = day.year() + rows;
        if (year < kFirstYear || year > kLastYear) {
            return QDateTime();
        }
        turned.setDate(withinMonth(year, day.month(), day.day()));
        break;
    }
    case Column::Month:
        // 31 March turned back one row gives wrapped(2, -1, 12) + 1 = 2, and withinMonth caps the
        // day at the end of February.
        turned.setDate(withinMonth(day.year(), wrapped(day.month() - 1, rows, 12) + 1, day.day()));
        break;
    case Column::Day:
        // A day wraps inside its own month: the 31st of January plus one row is the 1st of
        // January.
        turned.setDate(QDate(day.year(), day.month(), wrapped(day.day() - 1, rows, day.daysInMonth()) + 1));
        break;
    case Column::Hour:
        turned.setTime(QTime(wrapped(time.hour(), rows, 24), time.minute(), time.second(), time.msec()));
        break;
    case Column::Minute:
        turned.setTime(QTime(time.hour(), wrapped(time.minute(), rows, 60), time.second(), time.msec()));
        break;
    }
    return turned;
}

bool DateWheelModel::isBelowMinimum(const QDateTime& date) const {
    if (!minimum_.isValid()) {
        return false;
    }
    // Date compares days only, Month compares year and month, and DateAndTime falls through to the
    // comparison to the minute.
    switch (mode_) {
    case Mode::Date:
        return date.date() < minimum_.date();
    case Mode::Month:
        return std::pair(date.date().year(), date.date().month()) <
               std::pair(minimum_.date().year(), minimum_.date().month());
    case Mode::DateAndTime:
        break;
    }
    // To the minute, as the wheels show it.
    const auto toMinute = [](const QDateTime& moment) {
        QDateTime whole = moment;
        // Seconds and milliseconds are dropped on both sides, so a minimum of 10:30:45 does not
        // reject a value of 10:30:00, which shows the same.
        whole.setTime(QTime(moment.time().hour(), moment.time().minute()));
        return whole;
    };
    return toMinute(date) < toMinute(minimum_);
}

// Date mode keeps the time and takes the minimum's day. Month mode takes the minimum's year and
// month but keeps the day where that month allows. DateAndTime takes the minimum whole.
QDateTime DateWheelModel::clamped(const QDateTime& date) const {
    if (!isBelowMinimum(date)) {
        return date;
    }
    QDateTime raised = date;
    switch (mode_) {
    case Mode::Date:
        raised.setDate(minimum_.date());
        return raised;
    case Mode::Month:
        // With a minimum of 10 February 2024, 31 December 2023 becomes 29 February 2024.
        raised.setDate(withinMonth(minimum_.date().year(), minimum_.date().month(), date.date().day()));
        return raised;
    case Mode::DateAndTime:
        break;
    }
    return minimum_;
}

// Reports whether the value moved. Turning past the year range gives false, and so does turning
// below the minimum from a value already at it, since clamping brings it back.
bool DateWheelModel::turn(Column column, int rows) {
    const QDateTime turned = turnedFreely(column, rows);
    if (!turned.isValid()) {
        return false;
    }
    const QDateTime before = value_;
    value_ = clamped(turned);
    return value_ != before;
}

DateWheels::DateWheels(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dateWheels"));
    // Click focus lets the arrow keys reach the wheels after a click, without putting them in the
    // Tab chain.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void DateWheels::setMode(Mode mode) {
    const QDateTime before = model_.value();
    model_.setMode(mode);
    // Keeps the current column inside the new mode's columns: column 4 of DateAndTime becomes
    // column 1 in Month mode.
    currentColumn_ = std::min<int>(currentColumn_, model_.columns().size() - 1);
    changed(before);
}

void DateWheels::setDateTime(const QDateTime& value) {
    const QDateTime before = model_.value();
    model_.setValue(value);
    changed(before);
}

void DateWheels::setDate(const QDate& date) {
    QDateTime value = model_.value();
    value.setDate(date);
    setDateTime(value);
}

void DateWheels::setMinimumDateTime(const QDateTime& minimum) {
    const QDateTime before = model_.value();
    model_.setMinimum(minimum);
    changed(before);
}

// The minimum starts at midnight, so in DateAndTime mode any time on that day passes.
void DateWheels::setMinimumDate(const QDate& minimum) { setMinimumDateTime(minimum.startOfDay()); }

void DateWheels::changed(const QDateTime& before) {
    update();
    if (model_.value() != before) {
        emit dateTimeChanged(model_.value());
    }
}

QSize DateWheels::sizeHint() const { return QSize(320, 216); }

// The height is split into the band and kNeighbourRows rows above and below it. The floor of 1
// keeps the divisions in mousePressEvent from dividing by zero.
int DateWheels::rowHeight() const { return std::max(1, height() / (2 * kNeighbourRows + 1)); }

QRect DateWheels::columnRect(int index) const {
    const QList<Column> columns = model_.columns();
    int total = 0;
    int before = 0;
    for (int i = 0; i < columns.size(); ++i) {
        total += weightOf(columns[i]);
        if (i < index) {
            before += weightOf(columns[i]);
        }
    }
    const int room = width() - 2 * kSideMargin;
    // Width 344 leaves a room of 320. In Date mode the month column then runs from 12 + 960 / 7 =
    // 149 to 12 + 1600 / 7 = 240, and each right edge is the next column's left edge.
    const int left = kSideMargin + room * before / total;
    const int right = kSideMargin + room * (before + weightOf(columns[index])) / total;
    return QRect(left, 0, right - left, height());
}

QRect DateWheels::cellRect(Column column, int rows) const {
    const int index = model_.columns().indexOf(column);
    if (index < 0) {
        return QRect();
    }
    const QRect band = columnRect(index);
    // Row 0 is the centred band; negative rows lie above it and positive rows below.
    const int top = (height() - rowHeight()) / 2 + rows * rowHeight();
    return QRect(band.left(), top, band.width(), rowHeight());
}

int DateWheels::columnAt(const QPoint& point) const {
    for (int i = 0; i < model_.columns().size(); ++i) {
        const QRect column = columnRect(i);
        // A point in a side margin matches no column and gives -1.
        if (point.x() >= column.left() && point.x() <= column.right()) {
            return i;
        }
    }
    return -1;
}

void DateWheels::turn(int columnIndex, int rows) {
    // Nothing happens for no column or no rows, so changed() and its signal are skipped.
    if (columnIndex < 0 || rows == 0) {
        return;
    }
    currentColumn_ = columnIndex;
    const QDateTime before = model_.value();
    model_.turn(model_.columns()[columnIndex], rows);
    changed(before);
}

void DateWheels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int row = rowHeight();
    const int bandTop = (height() - row) / 2;
    painter.setPen(QColor(210, 210, 210));
    painter.drawLine(kSideMargin, bandTop, width() - kSideMargin, bandTop);
    painter.drawLine(kSideMargin, bandTop + row, width() - kSideMargin, bandTop + row);

    const QList<Column> columns = model_.columns();
    // Five columns need the smaller font to fit their texts.
    const int chosenSize = columns.size() > 3 ? 17 : 21;
    QFont chosenFont = systemFontOfSize(chosenSize);
    QFont neighbourFont = systemFontOfSize(chosenSize - 3);
    for (int i = 0; i < columns.size(); ++i) {
        const Column column = columns[i];
        // The current column's band is shaded only while the wheels have focus, showing where the
        // arrow keys act.
        if (hasFocus() && i == currentColumn_) {
            painter.fillRect(cellRect(column, 0).adjusted(2, 1, -2, 0), QColor(242, 242, 242));
        }
        for (int rows = -kNeighbourRows; rows <= kNeighbourRows; ++rows) {
            const QDateTime shown = model_.turnedFreely(column, rows);
            // Rows beyond the year range stay empty.
            if (!shown.isValid()) {
                continue;
            }
            const bool chosen = rows == 0;
            painter.setFont(chosen ? chosenFont : neighbourFont);
            QColor colour = chosen ? QColor(20, 20, 20) : QColor(140, 140, 140);
            // Neighbours below the minimum are drawn paler, since turning to them would be
            // clamped.
            if (!chosen && model_.isBelowMinimum(shown)) {
                colour = QColor(205, 205, 205);
            }
            painter.setPen(colour);
            painter.drawText(cellRect(column, rows), Qt::AlignCenter,
                             DateWheelModel::textOf(column, DateWheelModel::numberOf(shown, column)));
        }
    }
}

void DateWheels::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = columnAt(event->position().toPoint());
    if (index < 0) {
        return;
    }
    const int fromBand = static_cast<int>(event->position().y()) - (height() - rowHeight()) / 2;
    // Floors toward minus infinity. With rows 40 high, -1 and -40 give -1, -41 gives -2, and 0 to
    // 39 give 0, so a tap on the band itself turns nothing.
    const int rows = fromBand < 0 ? -((-fromBand - 1) / rowHeight() + 1) : fromBand / rowHeight();
    currentColumn_ = index;
    // A tap on a partial row past the last drawn one counts as the outermost row.
    turn(index, std::clamp(rows, -kNeighbourRows, kNeighbourRows));
    // Repaints the focus shading even when turn() returned early for a tap on the band.
    update();
}

void DateWheels::wheelEvent(QWheelEvent* event) {
    const int index = columnAt(event->position().toPoint());
    if (index < 0) {
        event->ignore();
        return;
    }
    // A notch down brings the next value into the band, as a drag up does on a phone.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    turn(index, -notches);
    event->accept();
}

void DateWheels::keyPressEvent(QKeyEvent* event) {
    const int count = model_.columns().size();
    switch (event->key()) {
    case Qt::Key_Up:
        turn(currentColumn_, -1);
        return;
    case Qt::Key_Down:
        turn(currentColumn_, 1);
        return;
    case Qt::Key_Left:
        // Adding count before the modulo keeps the index positive, so Left from column 0 wraps to
        // the last column.
        currentColumn_ = (currentColumn_ + count - 1) % count;
        update();
        return;
    case Qt::Key_Right:
        currentColumn_ = (currentColumn_ + 1) % count;
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace briarton::uikit
