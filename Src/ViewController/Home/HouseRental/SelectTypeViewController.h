#pragma once

#include <optional>
#include <string>

#include "ViewController/CommonView/SelectTypeListViewController.h"

namespace briarton {

// The earlier, text-based dictionary picker of the rental area: the stored dictionary's entries as
// texts "code=name", optionally followed by "=" and second-level rows joined by "//". A name picks
// {key: code, value: name, type: the dictionary} and the picker goes; an entry with second-level
// rows opens them. No screen opens it today.
class SelectTypeViewController : public SelectTypeListViewController {
    Q_OBJECT
public:
    explicit SelectTypeViewController(QWidget* parent = nullptr);

    std::optional<std::string> dicType() const { return dicType_; }
    void setDicType(std::optional<std::string> type) { dicType_ = std::move(type); }
    // Kept as set; the list reads it nowhere.
    bool isSelectArea() const { return isSelectArea_; }
    void setIsSelectArea(bool area) { isSelectArea_ = area; }

protected:
    void viewDidLoad() override;
    void didSelectRow(const QStringList& fields) override;

private:
    void readStoredEntries();
    void onDictionary(const Notification& notification);

    std::optional<std::string> dicType_;
    bool isSelectArea_ = false;
};

}  // namespace briarton
