#include "ViewController/Account/RegiterForSecondViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/RegiterForThridViewController.h"

namespace briarton {

namespace {
const char* const kIdentities[] = {"房产证在我名下", "我是业主家属", "我是租客"};
}

RegiterForSecondViewController::RegiterForSecondViewController(QWidget* parent)
    : RegisterStepViewController(1, QStringLiteral("下一步"), parent) {}

void RegiterForSecondViewController::buildForm() {
    accountField_ = form()->addField(QStringLiteral("accountField"), QStringLiteral("请输入业主预留手机"),
                                     AccountFormView::FieldKind::Phone);
    for (int type = 1; type <= 3; ++type) {
        auto* box = new uikit::CheckBoxView(QString::fromUtf8(kIdentities[type - 1]));
        box->setObjectName(QStringLiteral("identityBox%1").arg(type));
        box->setFont(uikit::systemFontOfSize(15));
        QWidget* row = form()->addRow(AccountFormView::kRowHeight, [box](QWidget*, int width) {
            box->setGeometry(30, 10, width - 60, 35);
        });
        box->setParent(row);
        connect(box, &QAbstractButton::clicked, this, [this, type] { chooseIdentity(type); });
    }
}

void RegiterForSecondViewController::viewDidLoad() {
    RegisterStepViewController::viewDidLoad();
    verifyObservation_ = defaultNotificationCenter().addObserver(
        AccountAnnouncements::kVerifyOwner.ui(), [this](const Notification& n) { onVerifyOwnerRespone_UI(n); });
}

QAbstractButton* RegiterForSecondViewController::identityBox(int identityType) const {
    return form() ? form()->findChild<QAbstractButton*>(QStringLiteral("identityBox%1").arg(identityType)) : nullptr;
}

// The boxes exclude each other: the one chosen is the only one ticked.
void RegiterForSecondViewController::chooseIdentity(int identityType) {
    identityType_ = identityType;
    for (int type = 1; type <= 3; ++type) {
        identityBox(type)->setChecked(type == identityType);
    }
}

void RegiterForSecondViewController::onActionClicked() {
    form()->resignFields();
    if (const FormCheck problem = AccountForms::checkOwnerIdentity(accountField_->text(), identityType_)) {
        showFormAlert(*problem);
        return;
    }
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    awaitingCheck_ = true;
    BusinessManager::sharedManager().systemAccountManager().requestVerifyOwnerWithTel(accountField_->text().toStdString(),
                                                                                     roomID_.toStdString());
}

void RegiterForSecondViewController::onVerifyOwnerRespone_UI(const Notification& notification) {
    // The house binding checks owners too: only this screen's own check is its business.
    if (!awaitingCheck_) {
        return;
    }
    awaitingCheck_ = false;
    const UserInfo& reply = notification.userInfo;
    if (!AccountForms::isDone(reply, "checkResult")) {
        const bool answered = AccountForms::replyText(reply, "ResultCode") == QLatin1String("0");
        showReplyAlert(AccountForms::replyText(reply, answered ? "checkDescript" : "ResultDesc"));
        return;
    }
    auto* third = new RegiterForThridViewController;
    third->setVerifyInfo(Dict{{"identityType", std::to_string(identityType_)},
                              {"token", AccountForms::replyText(reply, "token").toStdString()},
                              {"tel", accountField_->text().toStdString()}});
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(third, true);
    } else {
        delete third;
    }
}

}  // namespace briarton
