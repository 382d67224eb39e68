/*
 * Shows one stored dictionary as a pickable list and hands the picked entry to its delegate.
 * viewDidLoad fills the rows from storage and then asks for the dictionary again. A reply that
 * marks the same dictionary as new refills the rows from storage. A tap either opens the entry's
 * second-level rows or reports the pick and leaves.
 */
#include "ViewController/Home/HouseRental/SelectTypeViewController.h"

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/CommonView/DictionaryEntries.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

SelectTypeViewController::SelectTypeViewController(QWidget* parent) : SelectTypeListViewController(QLatin1Char('='), parent) {
    setObjectName(QStringLiteral("SelectTypeViewController"));
}

void SelectTypeViewController::viewDidLoad() {
    SelectTypeListViewController::viewDidLoad();
    readStoredEntries();
    // The observer is in place before the request goes out, so the request's reply is heard.
    observe(ConfigAnnouncements::kDictionary, &SelectTypeViewController::onDictionary);
    ask(ConfigAnnouncements::kDictionary,
        [this](BusinessManager& managers) { managers.systemConfigManager().requestDictionaryWithType(dicType_); });
}

void SelectTypeViewController::onDictionary(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Only a newer copy of its own dictionary.
    if (replySucceeded(reply) && textForKey(reply, "isNew") == "1" && textForKey(reply, "dataType") == dicType_) {
        readStoredEntries();
    }
}

void SelectTypeViewController::readStoredEntries() {
    QStringList rows;
    // Entries that are not texts are skipped, and with nothing stored an empty list replaces the
    // rows.
    if (const auto entries = storedDictionaryEntries(dicType_)) {
        for (const Dict& entry : *entries) {
            if (entry.is_string()) {
                rows << QString::fromStdString(entry.get<std::string>());
            }
        }
    }
    pushObject(rows);
}

void SelectTypeViewController::didSelectRow(const QStringList& fields) {
    // Three or more fields open the third field as second-level rows, split at "//"; this screen
    // stays beneath, and the opener, when it is a delegate, is handed to the new screen as its
    // delegate.
    if (fields.size() >= 3) {
        auto* second = new SelectTypeSecondViewController;
        second->setSelectTypeViewDelegate(dynamic_cast<SelectTypewDelegate*>(opener()));
        second->pushObject(fields.at(2).split(QStringLiteral("//")));
        navigationController()->pushViewController(second, true);
        return;
    }
    if (fields.size() == 2 && selectTypeViewDelegate()) {
        selectTypeViewDelegate()->selectType({{"key", fields.at(0).toStdString()},
                                              {"value", fields.at(1).toStdString()},
                                              {"type", dicType_.value_or("")}});
    }
    // Reached with two fields after the pick is reported, and with fewer than two without any
    // pick.
    navigationController()->popViewController(true);
}

}  // namespace briarton
