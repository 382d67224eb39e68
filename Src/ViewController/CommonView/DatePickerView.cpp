/*
 * Wraps the date wheels in a picker panel. DatePicker maps its own two modes onto the wheels'
 * modes and starts in date mode; DatePickerView embeds one and passes its cancel and OK hooks to
 * the weakly held delegate, doing nothing when there is none.
 */
#include "ViewController/CommonView/DatePickerView.h"

namespace briarton {

DatePicker::DatePicker(QWidget* parent) : DateWheels(parent) {
    setObjectName(QStringLiteral("datePicker"));
    setDatePickerMode(Mode::Date);
}

void DatePicker::setDatePickerMode(Mode mode) {
    // Any mode other than Date maps to the wheels' date-and-time mode.
    setMode(mode == Mode::Date ? DateWheels::Mode::Date : DateWheels::Mode::DateAndTime);
}

DatePickerView::DatePickerView(QWidget* parent) : PickerPanel(parent), datePicker_(new DatePicker(this)) {
    setObjectName(QStringLiteral("DatePickerView"));
    setPicker(datePicker_);
    setFocusProxy(datePicker_);
}

void DatePickerView::btnCancelClick() {
    if (DatePickerViewDelegate* receiver = delegate()) {
        receiver->didDatePickerViewCancelClicked(this);
    }
}

void DatePickerView::btnOKClick() {
    if (DatePickerViewDelegate* receiver = delegate()) {
        receiver->didDatePickerViewDoneClicked(this);
    }
}

}  // namespace briarton
