#pragma once

#include <QStringList>

#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/MultiTablesViewController.h"

namespace briarton {

// A level of the older, text-based type picker: "请选择类型" over a list of row texts, each made of
// fields joined by the level's separator, showing its second field. A pick goes to the delegate as
// {"key": first field, "value": second field} ("" when the row has no second field) and the picker
// returns to the screen it was opened over: the third screen of the navigation stack, or the
// previous one when the stack is shorter.
class SelectTypeListViewController : public BaseViewController,
                                     private uikit::TableViewDataSource,
                                     private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kLabelTag = 1001;
    // The screen of the navigation stack that opened the picker's first level.
    static constexpr int kOpenerPosition = 2;

    void pushObject(const QStringList& rows);
    QStringList objectArray() const { return objectArray_; }
    SelectTypewDelegate* selectTypeViewDelegate() const { return delegate_.get(); }
    void setSelectTypeViewDelegate(SelectTypewDelegate* delegate) { delegate_ = delegate; }
    uikit::TableView* tableView() const { return tableView_; }

protected:
    SelectTypeListViewController(QChar separator, QWidget* parent);

    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    // What a tap on the row does; by default it picks the row.
    virtual void didSelectRow(const QStringList& fields);
    void pick(const QStringList& fields);
    // The screen at the opener's position, or the one below this screen when the stack is short.
    uikit::ViewController* opener() const;

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

    const QChar separator_;
    QStringList objectArray_;
    uikit::WeakDelegate<SelectTypewDelegate> delegate_;
    uikit::TableView* tableView_ = nullptr;
};

// The second level: rows "code-name[-third-level rows joined by "?"]". A row with third-level rows
// opens the third level on them, for the same opener.
class SelectTypeSecondViewController : public SelectTypeListViewController {
    Q_OBJECT
public:
    explicit SelectTypeSecondViewController(QWidget* parent = nullptr);

protected:
    void didSelectRow(const QStringList& fields) override;
};

// The third level: rows "code|name".
class SelectTypeThirdViewController : public SelectTypeListViewController {
    Q_OBJECT
public:
    explicit SelectTypeThirdViewController(QWidget* parent = nullptr);
};

}  // namespace briarton
