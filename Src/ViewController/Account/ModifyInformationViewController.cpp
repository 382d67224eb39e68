#include "ViewController/Account/ModifyInformationViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"

namespace briarton {

namespace {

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
    textField_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: rgb(83, 83, 83);"
                                             " border: 1px solid rgb(231, 226, 219); border-radius: 3px; }"));
    textField_->setPlaceholderText(infoText(dicInfo_, "hintValue").value_or(QString()));
    textField_->setText(infoText(dicInfo_, "realValue").value_or(QString()));
    connect(textField_, &QLineEdit::returnPressed, textField_, [this] { textField_->clearFocus(); });
    textField_->setGeometry(5, 15, width() - 10, 50);

    changeObservation_ =
        defaultNotificationCenter().addObserver(AccountAnnouncements::kModifyPersonalInformation.ui(),
                                                [this](const Notification& n) { onModifyPersonalInformationRespone_UI(n); });
}

void ModifyInformationViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (textField_) {
        textField_->setGeometry(5, 15, width() - 10, 50);
    }
}

void ModifyInformationViewController::onNavigationRightButtonClicked(QObject*) {
    textField_->clearFocus();
    const std::optional<QString> realValue = infoText(dicInfo_, "realValue");
    if (realValue && textField_->text() == *realValue) {
        showReplyAlert(QStringLiteral("信息没有修改,不需要提交"));
        return;
    }
    const auto field = textForKey(dicInfo_, "submitValue");
    if (!field || !BusinessManager::hasSharedManager()) {
        return;
    }
    overlay_.show(this);
    awaitingReply_ = true;
    BusinessManager::sharedManager().systemAccountManager().requestModifyPersonalInformation(
        Dict{{*field, textField_->text().toStdString()}});
}

void ModifyInformationViewController::onModifyPersonalInformationRespone_UI(const Notification& notification) {
    // The profile screen's own changes (sex, birthday) are not this screen's to answer.
    if (!awaitingReply_) {
        return;
    }
    awaitingReply_ = false;
    overlay_.hide();
    if (AccountForms::isDone(notification.userInfo, "updateResult")) {
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->popViewController(true);
        }
        return;
    }
    showReplyAlert(AccountForms::replyText(notification.userInfo, "ResultDesc"));
}

}  // namespace briarton
