#pragma once

#include <optional>
#include <string>

#include <QString>

#include "ViewController/Base/BaseViewController.h"

class QLineEdit;

namespace briarton {

namespace uikit {
class CheckBoxView;
}

// "新添账号": the owner binds a phone number to one of their houses as a family member ("02") or a
// tenant ("03"). Lives for one addition and goes back to the list on success.
class NewRelevanceHouseViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QString houseId() const { return houseId_; }
    void setHouseId(const QString& value) { houseId_ = value; }
    const std::optional<std::string>& checkType() const { return checkType_; }

    // The first rule the form breaks, as its alert says it; none when it may be sent.
    static std::optional<QString> validate(const QString& phone, const std::optional<std::string>& checkType);

    QLineEdit* phoneField() const { return phoneField_; }
    // Ticks the identity of the box with that tag: 1 "业主家属", 2 "租客".
    void selectIdentity(int tag);
    void onNavigationRightButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;

private:
    void onAddRelevanceHouseResponse_UI(const Notification& notification);

    QString houseId_;
    std::optional<std::string> checkType_;
    QLineEdit* phoneField_ = nullptr;
    uikit::CheckBoxView* boxes_[2] = {nullptr, nullptr};
};

}  // namespace briarton
