/*
 * Builds the "新添账号" form (a phone field and two identity boxes that exclude each other), checks it
 * locally and asks the system account manager to bind the number to houseId_ with the chosen type.
 * The submit button runs validate first, so a request goes out only with an 11-character number
 * and a ticked identity, and the isSubmitting check drops a second tap while a request is pending.
 * The answer comes back through the kAddRelevanceHouse observation set up in viewDidLoad: a
 * refusal shows the server's text and keeps the form, and a success confirms and pops back.
 */
#include "ViewController/Account/NewRelevanceHouseViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "ViewController/Account/FormFields.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

std::optional<QString> NewRelevanceHouseViewController::validate(const QString& phone,
                                                                 const std::optional<std::string>& checkType) {
    // Only the length is checked, so any 11 characters pass, digits or not.
    if (phone.size() != 11) {
        return QStringLiteral("请输入正确的手机号");
    }
    // The phone is checked first, so with both fields wrong only the phone alert shows.
    if (!checkType || checkType->empty()) {
        return QStringLiteral("请选择用户类型");
    }
    return std::nullopt;
}

void NewRelevanceHouseViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("新添账号"));
    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QStringLiteral("提交"), QString(), QString());
    setAutoFillBackground(true);
    setPalette(QPalette(kGapBandColor));

    phoneField_ = addBoxedLineEdit(this, QRect(5, 15, width() - 10, 50), QStringLiteral("请输入手机号码"));
    phoneField_->setObjectName(QStringLiteral("phoneField"));
    connect(phoneField_, &QLineEdit::returnPressed, this, [this] { phoneField_->clearFocus(); });

    const QString titles[] = {QStringLiteral("业主家属"), QStringLiteral("租客")};
    // Tag 1 fills boxes_[0] and tag 2 fills boxes_[1]; the same tag goes to selectIdentity, which
    // turns it into the type code.
    for (int tag = 1; tag <= 2; ++tag) {
        auto* box = addCheckBox(this, QRect(5, 85 + (tag - 1) * 35, 250, 27), titles[tag - 1]);
        box->setObjectName(QStringLiteral("identity%1").arg(tag));
        connect(box, &QAbstractButton::clicked, this, [this, tag] { selectIdentity(tag); });
        boxes_[tag - 1] = box;
    }
    observe(AccountAnnouncements::kAddRelevanceHouse, &NewRelevanceHouseViewController::onAddRelevanceHouseResponse_UI);
}

void NewRelevanceHouseViewController::selectIdentity(int tag) {
    phoneField_->clearFocus();
    for (int index = 0; index < 2; ++index) {
        // Unticks the box the user did not press, so at most one identity stays checked even
        // though the click has already toggled the box.
        boxes_[index]->setChecked(index + 1 == tag);
    }
    // "0" followed by tag + 1: tag 1 ("业主家属") gives "02" and tag 2 ("租客") gives "03".
    checkType_ = "0" + std::to_string(tag + 1);
}

void NewRelevanceHouseViewController::onNavigationRightButtonClicked(QObject*) {
    if (isSubmitting()) {
        return;
    }
    phoneField_->clearFocus();
    if (const auto alert = validate(phoneField_->text(), checkType_)) {
        showMessage(*alert);
        return;
    }
    if (!businessManager()) {
        return;
    }
    askSubmitting(navigationItem()->rightView(), AccountAnnouncements::kAddRelevanceHouse,
                  [this](BusinessManager& managers) {
        managers.systemAccountManager().requestAddRelevanceMyHouse(phoneField_->text().toStdString(),
                                                                   houseId_.toStdString(), checkType_);
    });
}

void NewRelevanceHouseViewController::onAddRelevanceHouseResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // On a refusal the form stays filled in, so the user can correct it and send it again.
    if (!replySucceeded(reply, "createResult")) {
        showMessage(resultText(reply));
        return;
    }
    showMessage(QStringLiteral("添加账号成功"));
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace briarton
