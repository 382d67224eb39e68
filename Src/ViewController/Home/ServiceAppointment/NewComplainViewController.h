#pragma once

#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/Home/ServiceAppointment/MatterFormViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainForm.h"
#include "ViewController/Home/ServiceAppointment/PublicAddressListSelectViewController.h"
#include "ViewController/Home/ServiceAppointment/SelecteEmployeeViewController.h"

namespace briarton {

// "新建": a new complaint. The complaint type comes first; then a row to choose the staff member
// (the type "100000") or the public place the complaint is about; then up to three photos and the
// description; the reporter's name, phone and address (the account's certified house) are shown.
class NewComplainViewController : public MatterFormViewController,
                                  public SelectTypewDelegate,
                                  public SelecteEmployeeViewDelegate,
                                  public SelectAddressDelegate {
    Q_OBJECT
public:
    NewComplainViewController();

    const NewComplainForm& form() const { return form_; }

    // The taps of the type row and of the choice row.
    void selectTypeTap();
    void selectWorkerTap();

    void selectType(const Dict& picked) override;
    void selectEmployee(const Dict& employee) override;
    void selectAddress(const Dict& place) override;

protected:
    void viewDidLoad() override;
    std::vector<FormRow> rows(int width) override;
    std::optional<QString> validate() const override { return form_.validate(); }
    void send(BusinessManager& managers) override;
    QString pressedButtonImage() const override { return QStringLiteral("Login_button.svg"); }

private:
    // The certified houses came: the account's address may have changed with them.
    void onHouseList(const Notification& notification);

    NewComplainForm form_;
};

}  // namespace briarton
