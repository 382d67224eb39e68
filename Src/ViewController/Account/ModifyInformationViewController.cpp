/*
 * Edits one profile text chosen by the opener's dictionary. The field starts with realValue under
 * the hintValue placeholder, and "确认" sends the text, under the name held in submitValue, through
 * the system account manager. Nothing is sent when the text equals realValue. The screen then
 * waits on the kModifyPersonalInformation announcement: a reply whose updateResult succeeds pops
 * the screen, and any other reply shows its result text. setDicInfo has to run before viewDidLoad,
 * because the field reads the dictionary only there.
 */
#include "ViewController/Account/ModifyInformationViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

// Keeps an absent key apart from an empty text: a missing realValue gives nullopt, so the
// unchanged check is skipped, while an empty realValue is still compared.
std::optional<QString> infoText(const Dict& info, const char* key) {
    const auto text = textForKey(info, key);
    return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

}  // namespace

void ModifyInformationViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QStringLiteral("确认"), QString(), QString());

    textField_ = new QLineEdit(this);
    textField_->setObjectName(QStringLiteral("textField"));
    textField_->setFont(uikit::systemFontOfSize(15));
    textField_->setClearButtonEnabled(true);
    textField_->setTextMargins(10, 0, 0, 0);
    textField_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1;"
                                             " border: 1px solid %2; border-radius: 3px; }")
                                  .arg(css(kDarkTextColor), css(kCardBorderColor)));
    textField_->setPlaceholderText(infoText(dicInfo_, "hintValue").value_or(QString()));
    textField_->setText(infoText(dicInfo_, "realValue").value_or(QString()));
    connect(textField_, &QLineEdit::returnPressed, textField_, [this] { textField_->clearFocus(); });
    // The field sits 5 pixels in from each side and 15 from the top; resizeEvent repeats the same
    // rectangle.
    textField_->setGeometry(5, 15, width() - 10, 50);

    // The profile screen's own changes (sex, birthday) are its own to answer.
    observe(AccountAnnouncements::kModifyPersonalInformation,
            &ModifyInformationViewController::onModifyPersonalInformationRespone_UI);
}

void ModifyInformationViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the field.
    if (textField_) {
        textField_->setGeometry(5, 15, width() - 10, 50);
    }
}

void ModifyInformationViewController::onNavigationRightButtonClicked(QObject*) {
    if (isSubmitting()) {
        return;
    }
    textField_->clearFocus();
    const std::optional<QString> realValue = infoText(dicInfo_, "realValue");
    // Example: a realValue of "Li" with the text "Li" stops here, while with no realValue even an
    // empty text goes on to be submitted.
    if (realValue && textField_->text() == *realValue) {
        showMessage(QStringLiteral("信息没有修改,不需要提交"));
        return;
    }
    const auto field = textForKey(dicInfo_, "submitValue");
    // Without a submitValue name nothing is sent and no message appears.
    if (!field || !businessManager()) {
        return;
    }
    askSubmitting(navigationItem()->rightView(), AccountAnnouncements::kModifyPersonalInformation,
                  [this, &field](BusinessManager& managers) {
        managers.systemAccountManager().requestModifyPersonalInformation(Dict{{*field, textField_->text().toStdString()}});
    });
}

void ModifyInformationViewController::onModifyPersonalInformationRespone_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (replySucceeded(reply, "updateResult")) {
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->popViewController(true);
        }
        return;
    }
    showMessage(resultText(reply));
}

}  // namespace briarton
