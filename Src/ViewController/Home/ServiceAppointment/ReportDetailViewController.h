#pragma once

#include <memory>

#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Home/ServiceAppointment/MatterDetailViewController.h"

namespace briarton {

// "报修详情": one repair report, from its order number to the button "请评价" while it waits for
// an appraisal. Opened from the list with the stored report, or by a push with its id.
class ReportDetailViewController : public MatterDetailViewController {
    Q_OBJECT
public:
    ReportDetailViewController();

    // The list's report: shown, and its detail asked for at once.
    void pushEntity(std::shared_ptr<ReportEntity> report);
    const std::shared_ptr<ReportEntity>& currentEntity() const { return currentEntity_; }

protected:
    void viewDidLoad() override;
    void sendDetailRequest(BusinessManager& managers, const QString& id) override;
    void refetchRecord() override;
    int buildHeader(QWidget* header, int width) override;
    QString storedRecordId() const override;
    QString orderId() const override;
    QString statusPathTitle() const override { return QStringLiteral("报修跟踪"); }

private:
    std::shared_ptr<ReportEntity> currentEntity_;
};

}  // namespace briarton
