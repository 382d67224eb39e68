/*
 * Builds the feedback screen: a text box under a prompt and a submit button, both placed by hand
 * on each resize. viewDidLoad creates the widgets and observes the kSuggestion announcement.
 * submitSuggestion ignores a tap while a request is pending, refuses empty written text, and sends
 * the text through the system account manager. The reply handler closes the screen on a created
 * result and otherwise shows the server's result text.
 */
#include "ViewController/Account/SuggestionViewController.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/PromptTextView.h"
#include "ViewController/CommonView/FormButtons.h"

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
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: %1;"
                                     " border: 1px solid %2; border-radius: 3px; }")
                          .arg(css(kFaintDarkTextColor), css(kCardBorderColor)));
    }
};

QPlainTextEdit* SuggestionViewController::textView() const { return textView_; }

void SuggestionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));
    showCustomNavigationBackButton();

    textView_ = new SuggestionTextView(this);
    auto* submit = addFormButton(this, QStringLiteral("submitButton"), QStringLiteral("确认提交"), 20, kDarkTextColor);
    submit_ = submit;
    connect(submit, &QPushButton::clicked, this, &SuggestionViewController::submitSuggestion);
    // Called with null so the first layout happens before any real resize; the null skips the base
    // class's handler.
    resizeEvent(nullptr);

    observe(AccountAnnouncements::kSuggestion, &SuggestionViewController::requestSuggestionRespone_UI);
}

void SuggestionViewController::resizeEvent(QResizeEvent* event) {
    if (event) {
        BaseViewController::resizeEvent(event);
    }
    // A resize can arrive before viewDidLoad has built the widgets, and then there is nothing to
    // place.
    if (!textView_) {
        return;
    }
    // The text box starts 35 px from the left and ends 25 px from the right. The 250 px button is
    // centred: a width of 320 puts it at x 35.
    textView_->setGeometry(35, 20, width() - 60, 120);
    submit_->setGeometry((width() - 250) / 2, 155, 250, 40);
}


void SuggestionViewController::submitSuggestion() {
    // A second tap while a request is pending is ignored.
    if (isSubmitting()) {
        return;
    }
    textView_->endEditing();
    // writtenText decides whether the box counts as empty, while the text actually sent is
    // toPlainText as it stands, spaces included.
    if (textView_->writtenText().isEmpty()) {
        showFormAlert(FormAlert{QStringLiteral("内容不能为空"), QStringLiteral("确认"), {}});
        return;
    }
    const std::string detail = textView_->toPlainText().toStdString();
    // The request is tied to the submit button and to the kSuggestion announcement that
    // requestSuggestionRespone_UI observes.
    askSubmitting(submit_, AccountAnnouncements::kSuggestion,
                  [&](BusinessManager& m) { m.systemAccountManager().requestSuggestionWithDetail(detail); });
}

void SuggestionViewController::requestSuggestionRespone_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // The screen closes only when createResult counts as success; otherwise the typed text stays
    // for another try.
    if (replySucceeded(reply, "createResult")) {
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->popViewController(true);
        }
        showMessage(QStringLiteral("意见反馈成功"));
        return;
    }
    showMessage(resultText(reply));
}

}  // namespace briarton
