/*
 * Builds the identity step: a phone field and three mutually exclusive identity boxes numbered 1
 * to 3. "下一步" checks them locally, asks the server to verify the owner for the room, and on
 * success pushes the account step with the identity, the returned token and the number.
 */
#include "ViewController/Account/RegiterForSecondViewController.h"

#include <QLineEdit>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/RegiterForThridViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {
const char* const kIdentities[] = {"房产证在我名下", "我是业主家属", "我是租客"};
}

RegiterForSecondViewController::RegiterForSecondViewController(QWidget* parent)
    : RegisterStepViewController(1, QStringLiteral("下一步"), parent) {}

void RegiterForSecondViewController::buildForm() {
    accountField_ = form()->addField(QStringLiteral("accountField"), QStringLiteral("请输入业主预留手机"),
                                     AccountFormView::FieldKind::Phone);
    // Types run from 1 to 3 so the box number matches the identity type; the text comes from index
    // type - 1.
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
    // The house binding checks owners too: only this screen's own check is its business.
    observe(AccountAnnouncements::kVerifyOwner, &RegiterForSecondViewController::onVerifyOwnerRespone_UI);
}

QAbstractButton* RegiterForSecondViewController::identityBox(int identityType) const {
    return form() ? form()->findChild<QAbstractButton*>(QStringLiteral("identityBox%1").arg(identityType)) : nullptr;
}

// The boxes exclude each other: the one chosen is the only one ticked.
void RegiterForSecondViewController::chooseIdentity(int identityType) {
    identityType_ = identityType;
    for (int type = 1; type <= 3; ++type) {
        // Assumes the form exists, which holds once buildForm has created all three boxes.
        identityBox(type)->setChecked(type == identityType);
    }
}

void RegiterForSecondViewController::onActionClicked() {
    // A request already in flight ignores further taps.
    if (isSubmitting()) {
        return;
    }
    form()->resignFields();
    // The local check of the number and the chosen identity runs before anything is sent;
    // identityType_ 0 means none chosen.
    if (const FormCheck problem = AccountForms::checkOwnerIdentity(accountField_->text(), identityType_)) {
        showFormAlert(*problem);
        return;
    }
    askSubmitting(actionButton(), AccountAnnouncements::kVerifyOwner, [&](BusinessManager& m) {
        m.systemAccountManager().requestVerifyOwnerWithTel(accountField_->text().toStdString(), roomID_.toStdString());
    });
}

void RegiterForSecondViewController::onVerifyOwnerRespone_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failed owner check is explained with the server's checkDescript when the request itself
    // went through, and otherwise with the general result text.
    if (!replySucceeded(reply, "checkResult")) {
        showMessage(replySucceeded(reply) ? screenText(textForKey(reply, "checkDescript")) : resultText(reply));
        return;
    }
    auto* third = new RegiterForThridViewController;
    // The type is passed as text, so the account step compares it with "1". A missing token is
    // passed as an empty string.
    third->setVerifyInfo(Dict{{"identityType", std::to_string(identityType_)},
                              {"token", textForKey(reply, "token").value_or("")},
                              {"tel", accountField_->text().toStdString()}});
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(third, true);
    } else {
        // Without a navigation controller the new screen has no owner, so it is deleted.
        delete third;
    }
}

}  // namespace briarton
