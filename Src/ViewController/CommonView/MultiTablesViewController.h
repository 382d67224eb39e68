#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/MultiTablesView.h"

namespace briarton {

// Whoever opened a dictionary picker, to be given the entry picked: every key of the entry plus
// "type", the picker's dictionary type.
class SelectTypewDelegate {
public:
    virtual ~SelectTypewDelegate() = default;
    virtual void selectType(const Dict& picked) = 0;
};

// Picks one entry of a server data dictionary, up to three levels deep, from the copy kept in the
// store, and asks the server once for a newer copy. An entry with a childList opens the next level
// (an empty list opens an empty one); a leaf goes to the delegate and the picker closes. Entries
// that are not objects show as empty rows and pick nothing of their own; a childList that is not a
// list counts as none.
class MultiTablesViewController : public BaseViewController,
                                  private MultiTablesViewDataSource,
                                  private MultiTablesViewDelegate {
    Q_OBJECT
public:
    static constexpr int kLevels = 3;

    using BaseViewController::BaseViewController;

    // Set before the screen shows.
    std::optional<std::string> dicType() const { return dicType_; }
    void setDicType(std::optional<std::string> dicType) { dicType_ = std::move(dicType); }
    SelectTypewDelegate* selectTypeDelegate() const { return selectTypeDelegate_.get(); }
    void setSelectTypeDelegate(SelectTypewDelegate* delegate) { selectTypeDelegate_ = delegate; }

    // The entries of each level; objectArray4 takes a childList picked on the last level.
    const Dict& objectArray() const { return objectArray_; }
    const Dict& objectArray2() const { return objectArray2_; }
    const Dict& objectArray3() const { return objectArray3_; }
    const Dict& objectArray4() const { return objectArray4_; }

    MultiTablesView* multiTablesView() const { return multiTablesView_; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readStoredEntries();
    void onRequestDictionaryResponse_UI(const Notification& notification);
    const Dict& entriesAtLevel(int level) const;

    int numberOfLevelsInMultiTablesView(MultiTablesView* view) override { return kLevels; }
    int numberOfSectionsAtLevel(MultiTablesView* view, int level) override { return 1; }
    int numberOfRowsInSection(MultiTablesView* view, int level, int section) override;
    QWidget* cellForRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) override;
    int heightForFooterInSection(MultiTablesView* view, int level, int section) override { return 0; }
    void levelDidChange(MultiTablesView* view, int level) override;
    std::optional<uikit::IndexPath> willSelectRowAtIndexPath(MultiTablesView* view, int level,
                                                             const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) override;

    std::optional<std::string> dicType_;
    uikit::WeakDelegate<SelectTypewDelegate> selectTypeDelegate_;
    Dict objectArray_ = Dict::array();
    Dict objectArray2_ = Dict::array();
    Dict objectArray3_ = Dict::array();
    Dict objectArray4_ = Dict::array();
    MultiTablesView* multiTablesView_ = nullptr;
};

}  // namespace briarton
