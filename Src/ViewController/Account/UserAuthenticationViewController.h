#pragma once

#include "ViewController/Account/BindingFormModel.h"
#include "ViewController/Account/QRcodeViewController.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/WaitingOverlay.h"

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace briarton {

class CMTButtonValue;
namespace uikit {
class CheckBoxView;
class Label;
}

// The binding of the account to a house: the user picks a room of the current community, states
// an identity and submits by one of the binding ways the server offers (the owner's phone number,
// a note for the staff's review, or the owner's invitation QR code). On success the account logs
// in again, so that its new user type takes effect. The form is rebuilt from the model whenever
// the ways arrive, the identity changes or the way is switched.
class UserAuthenticationViewController : public BaseViewController, public QRcodeViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The index this screen gets in its navigation stack (the room search's fallback).
    int jumpToindex() const { return jumpToindex_; }
    void setJumpToindex(int value) { jumpToindex_ = value; }

    const BindingFormModel& model() const { return model_; }
    QScrollArea* tableView() const { return tableView_; }

    // The room picked in the room search.
    void didSelectedForCommunity(const RoomPick& room);
    void qrcodeCallBack(const Dict& records) override;

    // The user's actions.
    void selectIdentity(int tag);
    void switchWay(int which);
    void submit();
    void openBuildingSearch();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onUserCheckedTypeListResponse_UI(const Notification& notification);
    void onCheckedHouseResponse_UI(const Notification& notification);
    void rebuildForm();
    void addRoomBox(QWidget* form, int w);
    void addIdentityBox(QWidget* form, int w);
    int addWayInput(QWidget* form, int y, int w);
    int addOwnerField(QWidget* form, int y, int w);
    int addNoteBox(QWidget* form, int y, int w);
    int addSubmitButton(QWidget* form, int y, int w);
    int addWayButtons(QWidget* form, int bottom, int w);
    void send(const BindingFormModel::Submission& submission);
    void noteDidBeginEditing();
    void noteDidEndEditing();

    BindingFormModel model_;
    int jumpToindex_ = 1;
    bool waysArrived_ = false;
    QString noteLabelText_;
    QScrollArea* tableView_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPlainTextEdit* noteView_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
