#include "ViewController/CommonView/DatePickerView.h"

#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent) {
    setObjectName(QStringLiteral("datePicker"));
    setAlignment(Qt::AlignCenter);
    setFont(uikit::systemFontOfSize(22));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setCalendarPopup(false);
    setDatePickerMode(Mode::Date);
}

void DatePicker::setDatePickerMode(Mode mode) {
    mode_ = mode;
    setDisplayFormat(mode == Mode::Date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm"));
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
    // A date typed but not yet taken by the picker counts.
    datePicker_->interpretText();
    if (DatePickerViewDelegate* receiver = delegate()) {
        receiver->didDatePickerViewDoneClicked(this);
    }
}

}  // namespace briarton
