#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRect>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/CommonPickerView.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalForm.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

class QLabel;

namespace briarton {

namespace uikit {
class SegmentedControl;
class WidthFollowingView;
}
class PhotoIntake;

// "我要发布": publishes a rental listing of one of the user's certified houses, let whole or shared,
// or edits one of the user's listings. The rows follow the rent type; every picker writes the form
// (HouseRentalForm), which checks and builds the request; the photos are uploaded before the
// listing is sent.
//
// In edit mode the listing's pictures are fetched again in their order, each in its own place; the
// form is saved only once all have arrived, and a picture that cannot be had is reported.
class HouseRentalNewViewController : public BaseViewController,
                                     public uikit::TableViewDataSource,
                                     public uikit::TableViewDelegate,
                                     public CommonPickerViewDelegate,
                                     public SelectTypewDelegate,
                                     public AccountListRootViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kTipsPath = "/ws/rent/goViewRentHouseTips";

    // What a row holds.
    enum class Row {
        Photos, House, Sex, RoomExplain, Rent, Deposit, Layout, Area, Floor, Towards, HouseType, Fitment,
        Facilities, Remark, Contact, Phone
    };

    explicit HouseRentalNewViewController(QWidget* parent = nullptr);
    ~HouseRentalNewViewController() override;

    // Set before the screen shows.
    void setIsEdit(bool edit) { isEdit_ = edit; }
    bool isEdit() const { return isEdit_; }
    void setEditDic(const Dict& detail) { editDic_ = detail; }
    void setRentInfoId(std::optional<std::string> id) { rentInfoId_ = std::move(id); }

    const HouseRentalForm& form() const { return form_; }
    // The photos in display order; a null image is a picture still being fetched.
    QList<QImage> workArray() const;
    bool picturesPending() const;
    uikit::TableView* tableView() const { return tableView_; }
    CommonPickerView* pickerView() const { return pickerView_; }
    PhotoIntake* photoIntake() const { return photoIntake_; }
    std::vector<Row> rows() const;

    // The rent-type switch.
    void setRentType(HouseRentalForm::RentType type);
    void submitData();
    void hideKeyboard();
    // Rows that open pickers, by what they hold.
    void openPicker(Row row);
    void selectButton(const std::string& facilityCode);
    void addPhotoButton();
    void addPhoto(const QImage& image);
    void delPhotoButton(int index);

    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightButtonClicked(QObject* sender) override;

    void didCancelClicked(CommonPickerView* view) override;
    void didDoneClicked(CommonPickerView* view) override;
    void selectType(const Dict& picked) override;
    void selectHouse(const Dict& house) override;

    int numberOfRowsInSection(uikit::TableView*, int) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Photo {
        int serial = 0;
        QImage image;
        bool loading = false;
    };

    void reloadTable();
    void fetchPictures();
    void pictureArrived(int serial, const QImage& image, int position);
    void showPickerView();
    void hidePickerView();
    QWidget* makeHeader();
    QWidget* makeFooter();
    // The builders of the rows, one for each kind of row. Each places its views by frames worked
    // out from the row's width, so that a row follows the table's width without being built again.
    using Cell = uikit::WidthFollowingView;
    void addPhotoStrip(Cell* cell);
    int addRowTitle(Cell* cell, Row row);
    void addField(Cell* cell, std::function<QRect(int)> frame, HouseRentalForm::Text* state, const char* name,
                  bool number, const char* placeholder);
    void addFieldWithUnit(Cell* cell, int top, HouseRentalForm::Text* state, const char* name, const QString& unit);
    void addTextView(Cell* cell, int top, HouseRentalForm::Text* state, const char* name, const char* placeholder);
    void addPickedValue(Cell* cell, int top, const char* name, const QString& text, const QString& prompt);
    void addDictionaryValue(Cell* cell, int top, Row row);
    void addLayoutFields(Cell* cell, int top);
    void addFloorFields(Cell* cell, int top);
    void addFacilityButtons(Cell* cell, int top);
    int facilitiesHeight() const;
    int width320() const;

    void onRequestIssueHouseRentalResponse_UI(const Notification& notification);
    void onRequestGetRentCommissionSettingResponse_UI(const Notification& notification);
    void onRequestDictionaryResponse_UI(const Notification& notification);

    bool isEdit_ = false;
    Dict editDic_ = Dict::object();
    std::optional<std::string> rentInfoId_;
    HouseRentalForm form_;
    std::vector<Photo> photos_;
    int nextSerial_ = 0;
    QString commission_;
    uikit::TableView* tableView_ = nullptr;
    uikit::SegmentedControl* rentTypeSwitch_ = nullptr;
    QLabel* commissionLabel_ = nullptr;
    CommonPickerView* pickerView_ = nullptr;
    PhotoIntake* photoIntake_ = nullptr;
};

}  // namespace briarton
