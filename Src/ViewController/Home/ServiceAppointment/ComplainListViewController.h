/*
 * Declares the complaint list. Beyond the shared instance, it only overrides the list's hooks:
 * what a row and the add button open, the width of a row's title, the status colour and the
 * background.
 */
#pragma once

#include "ViewController/Base/Palette.h"
#include "ViewController/Home/ServiceAppointment/MatterListViewController.h"

namespace briarton {

// The current user's complaints in the current community.
class ComplainListViewController : public MatterListViewController {
    Q_OBJECT
public:
    ComplainListViewController();

    // As ReportListViewController::sharedViewController.
    static ComplainListViewController* sharedViewController();
    static void destroySharedViewController();

protected:
    uikit::ViewController* makeDetail(const MatterRow& row) const override;
    uikit::ViewController* makeForm() const override;
    // The title column leaves 80 points of the screen width for the rest of the row.
    int titleWidth(int screenWidth) const override { return screenWidth - 80; }
    // Every status, whatever its value, is drawn in the same secondary colour.
    QColor statusColor(const QString&) const override { return kSecondaryTextColor; }
    QColor background() const override { return Qt::white; }
};

}  // namespace briarton
