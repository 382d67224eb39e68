#pragma once

#include <optional>

#include <QImage>
#include <QPointer>

#include "Foundation/Dict.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/Home/visitor/Logic/VisitorPassForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace briarton {

// A resident issues a visitor pass: the form (house, inviter, first and last day, number of uses),
// the request, and the pass with its QR code, which the guards' scanners read and which can be
// shared as an image. The right bar button "历史" opens the passes issued so far.
//
// The launcher opens it inside a navigation controller and sets its title:
//     auto* visitor = new VisitorRootViewController;
//     visitor->setTitle(QStringLiteral("访客通行"));
//     visitor->setHidesBottomBarWhenPushed(true);
//     navigationController()->pushViewController(visitor, true);
// It reads the logged-in account when its view loads.
class VisitorRootViewController : public BaseViewController,
                                  public DatePickerViewDelegate,
                                  public AccountListRootViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 514;
    static constexpr int kPassTop = 336;
    static constexpr int kQRSide = 90;

    explicit VisitorRootViewController(QWidget* parent = nullptr);

    // Empty until the view loads.
    const std::optional<VisitorPassForm>& form() const { return form_; }
    QScrollArea* tableView() const { return tableView_; }
    DatePickerView* datePickerView() const { return datePickerView_; }
    bool datePickerShown() const;

    // Builds the form and the pass area anew from the stored values.
    void initHeaderView();
    int headerWidth() const;
    void showDatePickerView();
    void hideDatePickerView();
    void didDatePickerViewCancelClicked(DatePickerView* view) override;
    void didDatePickerViewDoneClicked(DatePickerView* view) override;
    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightButtonClicked(QObject* sender) override;

    // The buttons "生成二维码" and "分享".
    void produceBtn();
    void shareBtn();
    // The pass area as shown.
    QImage getImage() const;
    void hideKeyboard();
    void selectHouseTap();
    void selectStartTimeTap();
    void selectEndTimeTap();
    void selectHouse(const Dict& house) override;
    // Shows the first missing item's alert; true when the form may be sent.
    bool checkLegal();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRequestVistorInvitationResponse_UI(const Notification& notification);
    void requestRegisterHouseListResponse_UI(const Notification& notification);
    void buildForm(QWidget* header, int width);
    void buildPassArea(QWidget* header, int width);
    void showDayPicker(bool isStart);

    std::optional<VisitorPassForm> form_;
    QScrollArea* tableView_ = nullptr;
    QPointer<QWidget> header_;
    QPointer<QLineEdit> inviteField_;
    QPointer<QLineEdit> numberField_;
    DatePickerView* datePickerView_ = nullptr;
    bool isStart_ = false;
    bool isEnd_ = false;
};

}  // namespace briarton
