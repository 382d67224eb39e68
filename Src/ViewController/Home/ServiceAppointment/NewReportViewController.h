#pragma once

#include <QPointer>

#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/Home/ServiceAppointment/MatterFormViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportForm.h"

namespace briarton {

// "个人报修": a new repair report. The visit time (not before the moment the form opened), the
// repair type, up to three photos, the description and the house (the first certified house until
// the user picks one); the reporter's name and phone are shown. The report manager uploads the
// photos, then files the report with their ids.
class NewReportViewController : public MatterFormViewController,
                                public DatePickerViewDelegate,
                                public SelectTypewDelegate,
                                public AccountListRootViewDelegate {
    Q_OBJECT
public:
    NewReportViewController();
    ~NewReportViewController() override;

    const NewReportForm& form() const { return form_; }
    DatePickerView* datePickerView() const { return datePickerView_; }
    bool isShowDatePickerView() const;

    // The taps of the choice rows.
    void selectTimeTap();
    void selectTypeTap();
    void selectHouseTap();

    void didDatePickerViewCancelClicked(DatePickerView* view) override;
    void didDatePickerViewDoneClicked(DatePickerView* view) override;
    void selectType(const Dict& picked) override;
    void selectHouse(const Dict& house) override;
    void onNavigationLeftButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    std::vector<FormRow> rows(int width) override;
    std::optional<QString> validate() const override { return form_.validate(); }
    void send(BusinessManager& managers) override;

private:
    void showDatePicker();
    void hideDatePicker();
    void requestRegisterHouseListResponse_UI(const Notification& notification);

    NewReportForm form_;
    QPointer<DatePickerView> datePickerView_;
};

}  // namespace briarton
