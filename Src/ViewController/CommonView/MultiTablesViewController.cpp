#include "ViewController/CommonView/MultiTablesViewController.h"

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/CommonView/DictionaryEntries.h"

namespace briarton {

namespace {

// The next level of an entry: its childList when that is a list.
const Dict* childListOf(const Dict& entry) {
    if (!entry.is_object()) {
        return nullptr;
    }
    const auto it = entry.find("childList");
    return it != entry.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

void MultiTablesViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();

    multiTablesView_ = addMultiTablesView(this, this, this);

    readStoredEntries();
    // Every newer dictionary, whoever asked for it and whatever its type, makes the picker read its
    // own type again: it reads only the stored rows of that type, so another request's reply can
    // bring it a newer copy of its own but never show it another request's data.
    observe(ConfigAnnouncements::kDictionary, &MultiTablesViewController::onRequestDictionaryResponse_UI,
            Take::Everyone);
    ask(ConfigAnnouncements::kDictionary,
        [this](BusinessManager& managers) { managers.systemConfigManager().requestDictionaryWithType(dicType_); });
    multiTablesView_->reloadData();
}

void MultiTablesViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (multiTablesView_) {
        layOutOnScreen(multiTablesView_, this);
    }
}

void MultiTablesViewController::readStoredEntries() {
    // A malformed or missing copy leaves the list as it was.
    if (auto entries = storedDictionaryEntries(dicType_)) {
        objectArray_ = std::move(*entries);
    }
}

void MultiTablesViewController::onRequestDictionaryResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply) || textForKey(reply, "isNew") != "1") {
        return;
    }
    readStoredEntries();
    multiTablesView_->reloadData();
}

const Dict& MultiTablesViewController::entriesAtLevel(int level) const {
    static const Dict none = Dict::array();
    switch (level) {
    case 0:
        return objectArray_;
    case 1:
        return objectArray2_;
    case 2:
        return objectArray3_;
    default:
        return none;
    }
}

int MultiTablesViewController::numberOfRowsInSection(MultiTablesView*, int level, int) {
    return int(entriesAtLevel(level).size());
}

QWidget* MultiTablesViewController::cellForRowAtIndexPath(MultiTablesView*, int level, const uikit::IndexPath& indexPath) {
    const Dict& entries = entriesAtLevel(level);
    const QString value = indexPath.row < int(entries.size())
                              ? QString::fromStdString(textForKey(entries.at(indexPath.row), "value").value_or(""))
                              : QString();
    return multiTablesCell(value, "entry");
}

void MultiTablesViewController::levelDidChange(MultiTablesView* view, int level) {
    uikit::TableView* table = view->tableViewAtIndex(level);
    if (table && table->indexPathForSelectedRow()) {
        table->deselectRowAtIndexPath(*table->indexPathForSelectedRow(), true);
    }
}

std::optional<uikit::IndexPath> MultiTablesViewController::willSelectRowAtIndexPath(MultiTablesView*, int level,
                                                                                   const uikit::IndexPath& indexPath) {
    // An entry that is no object is no choice: it neither picks nor opens a level.
    const Dict& entries = entriesAtLevel(level);
    if (indexPath.row < 0 || indexPath.row >= int(entries.size()) || !entries.at(indexPath.row).is_object()) {
        return std::nullopt;
    }
    return indexPath;
}

void MultiTablesViewController::didSelectRowAtIndexPath(MultiTablesView*, int level, const uikit::IndexPath& indexPath) {
    const Dict& entries = entriesAtLevel(level);
    if (indexPath.row < 0 || indexPath.row >= int(entries.size())) {
        return;
    }
    const Dict& entry = entries.at(indexPath.row);
    if (const Dict* children = childListOf(entry)) {
        Dict& next = level == 0 ? objectArray2_ : level == 1 ? objectArray3_ : objectArray4_;
        next = *children;
        return;
    }
    Dict picked = entry;
    setObjectExtra(picked, dicType_, std::optional<std::string>("type"));
    if (SelectTypewDelegate* receiver = selectTypeDelegate()) {
        receiver->selectType(picked);
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace briarton
