#pragma once

#include <QDateTime>
#include <QImage>
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/CommonPickerView.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/CommonView/PhotoIntake.h"

namespace briarton {

// The logged-in user's profile: portrait, nickname, number, name, e-mail, sex, hobby, birthday and
// signature, each changed on its own: the portrait from a picture file, uploaded at once; sex and
// birthday with pickers from the bottom (sent only when the choice differs from what is stored);
// the texts on ModifyInformationViewController; the number on ModifyTelViewController. The profile
// is fetched again on every appearance and after every change. Opened with plain construction and
// the bottom bar hidden.
class PersonalInformationRootViewController : public BaseViewController,
                                              private uikit::TableViewDataSource,
                                              private uikit::TableViewDelegate,
                                              private CommonPickerViewDelegate,
                                              private DatePickerViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowCount = 9;
    static constexpr const char* kPortraitFileType = "1004";

    using BaseViewController::BaseViewController;

    const SystemAccountAccessor::Record& account() const { return account_; }
    uikit::TableView* tableView() const { return tableView_; }
    CommonPickerView* sexPicker() const { return sexPicker_; }
    DatePickerView* datePicker() const { return datePicker_; }
    bool isSexPickerShowing() const;
    bool isDatePickerShowing() const;
    // The text a row shows on its right side.
    QString valueOfRow(int row) const;

    // A tap on the row.
    void didSelectRow(int row);
    // The picture the user picked for the portrait: uploaded at once, at its full size.
    void didFinishPickingImage(const QImage& image);
    // The photo source of the portrait: "拍照" where there is a camera, and "相册".
    PhotoIntake* photoIntake() const { return photoIntake_; }

    void onNavigationLeftButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didDoneClicked(CommonPickerView* view) override;
    void didCancelClicked(CommonPickerView* view) override;
    void didDatePickerViewDoneClicked(DatePickerView* view) override;
    void didDatePickerViewCancelClicked(DatePickerView* view) override;

    void lookUpAccount();
    void requestPersonalInformation();
    void showPhotoSource();
    void openEditScreen(int row);
    void showSexPicker();
    void showDatePicker();
    void hideSexPicker();
    void hideDatePicker();
    void sendChange(const char* field, const QString& value);
    void onPersonalInformationRespone_UI(const Notification& notification);
    void onUploadPortraitRespone_UI(const Notification& notification);
    void onModifyPersonalInformationRespone_UI(const Notification& notification);
    // The reply to a change this screen sent: done (`resultKey` "0"), the profile is asked for again;
    // refused, the server's text shows.
    void takeChangeReply(const Notification& notification, const char* resultKey);

    SystemAccountAccessor::Record account_;
    uikit::TableView* tableView_ = nullptr;
    CommonPickerView* sexPicker_ = nullptr;
    DatePickerView* datePicker_ = nullptr;
    PhotoIntake* photoIntake_ = nullptr;
};

}  // namespace briarton
