#pragma once

#include "ViewController/Home/ServiceAppointment/MatterListViewController.h"

namespace briarton {

// The current user's repair reports in the current community.
class ReportListViewController : public MatterListViewController {
    Q_OBJECT
public:
    ReportListViewController();

    // The list the module rows open (see SharedMatterList).
    static ReportListViewController* sharedViewController();
    // Lets the shared one go; the next sharedViewController() makes a new one. Nothing calls it.
    static void destroySharedViewController();

    // The colour of a report's status text by its code.
    static QColor colorOfStatus(const QString& status);

protected:
    uikit::ViewController* makeDetail(const MatterRow& row) const override;
    uikit::ViewController* makeForm() const override;
    int titleWidth(int) const override { return 150; }
    QColor statusColor(const QString& status) const override { return colorOfStatus(status); }
    QColor background() const override { return Qt::transparent; }
};

}  // namespace briarton
