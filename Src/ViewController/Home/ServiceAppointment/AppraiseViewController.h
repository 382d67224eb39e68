#pragma once

#include <QPointer>
#include <QString>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

class QAbstractButton;
class QPlainTextEdit;

namespace briarton {

class AppraisalTextView;

// The appraisal of a handled repair report or complaint: one satisfaction level out of the
// server's appraisal-level dictionary, an optional text, and "确定". Reports and complaints are
// appraised with the same request; on success the stored repair report of that id, when there is
// one, takes its new status, the user is thanked and the navigation goes back to the list.
class AppraiseViewController : public BaseViewController,
                               private uikit::TableViewDataSource,
                               private uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
    ~AppraiseViewController() override;

    // The report or complaint to appraise. Shows the levels stored so far and asks the server for
    // newer ones.
    void pushEntity(const QString& serviceId);

    QString serviceId() const { return serviceId_; }
    // The levels shown, each with its `code` and display `value`, in the dictionary's order.
    const Dict& objectArray() const { return objectArray_; }
    // The code of the level ticked; empty until the user ticks one.
    QString checkId() const { return checkId_; }

    uikit::TableView* tableView() const { return tableView_; }
    QPlainTextEdit* appraiseText() const;
    int numberOfRows() const;
    int heightForRow(int row) const;
    // The check box of the level row (tag = row + 1), or none.
    QAbstractButton* levelBox(int row) const;

    // The button "确定".
    void submitAppraiseBtn();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadLevelsFromStore();
    // The width the rows, the text and the button are laid out in.
    int rowWidth() const;
    void reloadData();
    // The text view over its row, at the row's width.
    void placeAppraiseText();
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void checkZXBoxViewChangedState(QAbstractButton* box);
    void onRequestAppraiseResponse_UI(const Notification& notification);
    void onRequestDictionaryResponse_UI(const Notification& notification);
    void storeNewReportStatus(const Dict& reply) const;
    void endEditing();

    QString serviceId_;
    Dict objectArray_ = Dict::array();
    QString checkId_;
    uikit::TableView* tableView_ = nullptr;
    // Kept across reloads of the table, so that a dictionary reply or a resize leaves what the user
    // typed, and the editing itself, alone.
    AppraisalTextView* appraiseText_ = nullptr;
};

}  // namespace briarton
