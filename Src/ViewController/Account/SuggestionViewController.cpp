#include "ViewController/Account/SuggestionViewController.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/CommonView/PromptTextView.h"

namespace briarton {

namespace {

const QString kPlaceholder = QStringLiteral("请填写你宝贵的意见");

}  // namespace

// The feedback text, under the prompt "请填写你宝贵的意见".
class SuggestionTextView : public PromptTextView {
public:
    explicit SuggestionTextView(QWidget* parent) : PromptTextView(kPlaceholder, parent) {
        setObjectName(QStringLiteral("textView"));
        QFont font(QStringLiteral("Helvetica"));
        font.setBold(true);
        font.setPixelSize(13);
        setFont(font);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: rgba(83, 83, 83, 178);"
                                     " border: 1px solid rgb(231, 226, 219); border-radius: 3px; }"));
    }
};

QPlainTextEdit* SuggestionViewController::textView() const { return textView_; }

void SuggestionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));
    showCustomNavigationBackButton();

    textView_ = new SuggestionTextView(this);
    auto* submit = addLoginStyleButton(this, QStringLiteral("submitButton"), QStringLiteral("确认提交"), 20);
    submit_ = submit;
    connect(submit, &QPushButton::clicked, this, &SuggestionViewController::submitSuggestion);
    resizeEvent(nullptr);

    suggestionObservation_ = defaultNotificationCenter().addObserver(
        AccountAnnouncements::kSuggestion.ui(), [this](const Notification& n) { requestSuggestionRespone_UI(n); });
}

void SuggestionViewController::resizeEvent(QResizeEvent* event) {
    if (event) {
        BaseViewController::resizeEvent(event);
    }
    if (!textView_) {
        return;
    }
    textView_->setGeometry(35, 20, width() - 60, 120);
    submit_->setGeometry((width() - 250) / 2, 155, 250, 40);
}


void SuggestionViewController::submitSuggestion() {
    textView_->endEditing();
    if (textView_->writtenText().isEmpty()) {
        showReplyAlert(QStringLiteral("内容不能为空"), QStringLiteral("确认"));
        return;
    }
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    overlay_.show(this);
    BusinessManager::sharedManager().systemAccountManager().requestSuggestionWithDetail(
        textView_->toPlainText().toStdString());
}

void SuggestionViewController::requestSuggestionRespone_UI(const Notification& notification) {
    overlay_.hide();
    const UserInfo& reply = notification.userInfo;
    if (AccountForms::isDone(reply, "createResult")) {
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->popViewController(true);
        }
        showReplyAlert(QStringLiteral("意见反馈成功"));
        return;
    }
    showReplyAlert(AccountForms::replyText(reply, "ResultDesc"));
}

}  // namespace briarton
