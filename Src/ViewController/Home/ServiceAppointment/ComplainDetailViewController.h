#pragma once

#include <memory>

#include "Business/BusinessManager/ComplainEntityManager.h"
#include "ViewController/Home/ServiceAppointment/MatterDetailViewController.h"

namespace briarton {

// "投诉详情": one complaint, with the staff member's card when it is about one. Opened from the list
// with the stored complaint, or by a push with its id and kind ("03": about a staff member).
class ComplainDetailViewController : public MatterDetailViewController {
    Q_OBJECT
public:
    ComplainDetailViewController();

    void pushEntity(std::shared_ptr<ComplainEntity> complaint);
    const std::shared_ptr<ComplainEntity>& currentEntity() const { return currentEntity_; }

    QString complainType() const { return complainType_; }
    void setComplainType(const QString& value) { complainType_ = value; }

    // The kind the page shows: the one a push gave, else the stored one. A complaint that a push
    // opens before the list has stored it has no kind of its own yet.
    QString shownComplainType() const;

protected:
    void viewDidLoad() override;
    void sendDetailRequest(BusinessManager& managers, const QString& id) override;
    void refetchRecord() override;
    int buildHeader(QWidget* header, int width) override;
    QString storedRecordId() const override;
    QString orderId() const override;
    QString statusPathTitle() const override { return QStringLiteral("投诉跟踪"); }

private:
    std::shared_ptr<ComplainEntity> currentEntity_;
    QString complainType_;
};

}  // namespace briarton
