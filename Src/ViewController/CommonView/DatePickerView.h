#pragma once

#include <QDateTime>

#include "Platform/Qt/UIKit/DateWheels.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/CommonView/PickerToolbar.h"

namespace briarton {

class DatePickerView;

// Told of the panel's two buttons; a method left as it is gets nothing.
class DatePickerViewDelegate {
public:
    virtual ~DatePickerViewDelegate() = default;
    virtual void didDatePickerViewCancelClicked(DatePickerView* view) {}
    virtual void didDatePickerViewDoneClicked(DatePickerView* view) {}
};

// The embedded picker: wheels of a date, or of a date and a time, never below its minimum.
class DatePicker : public uikit::DateWheels {
    Q_OBJECT
public:
    enum class Mode { Date, DateAndTime };

    explicit DatePicker(QWidget* parent = nullptr);

    Mode datePickerMode() const { return mode() == DateWheels::Mode::Date ? Mode::Date : Mode::DateAndTime; }
    void setDatePickerMode(Mode mode);
};

// A panel with "取消" and "确认" over a date picker, which a form shows at the bottom of the window
// (through uikit::BottomSheet) to ask for a date. The delegate reads selectDate() and hides it.
class DatePickerView : public PickerPanel {
    Q_OBJECT
public:
    explicit DatePickerView(QWidget* parent = nullptr);

    DatePicker* datePicker() const { return datePicker_; }
    QDateTime selectDate() const { return datePicker_->dateTime(); }

    // Not owned. A delegate that is a QObject is forgotten when it is destroyed.
    DatePickerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DatePickerViewDelegate* delegate) { delegate_ = delegate; }

    void btnCancelClick() override;
    void btnOKClick() override;

private:
    DatePicker* datePicker_;
    uikit::WeakDelegate<DatePickerViewDelegate> delegate_;
};

}  // namespace briarton
