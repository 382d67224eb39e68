/*
 * Builds the one-page registration form inside an AccountFormView: a community row that opens the
 * community search, the number, code and password fields, then a row with the terms check box, the
 * terms link and the submit button. viewDidLoad must create form_ before the row builders run,
 * since each adds its row to it in screen order. The code button and the submit button first check
 * the fields through AccountForms and ask nothing when a check fails; otherwise they ask the
 * system account manager through askSubmitting, and the replies come back through the two observed
 * announcements. The picked community returns through didSelectedForCommunity and is kept in
 * houseInfo_, whose id goes with the registration.
 */
#include "ViewController/Account/RegiterViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/OperatorPages.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Tall enough for the check box and terms link near the top and the submit button centred at y 69
// below them.
constexpr int kTermsRowHeight = 100;

}  // namespace

void RegiterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    showCustomNavigationBackButton();

    using Kind = AccountFormView::FieldKind;
    // The form must exist before buildCommunityRow, which adds the first row to it; the fields and
    // the terms row follow in the order they appear on screen.
    form_ = new AccountFormView(this);
    buildCommunityRow();
    telField_ = form_->addField(QStringLiteral("telField"), QStringLiteral("请输入手机号码"), Kind::Number, true);
    verifiCodeField_ = form_->addField(QStringLiteral("verifiCodeField"), QStringLiteral("请输入验证吗"), Kind::Number);
    passWdField_ = form_->addField(QStringLiteral("passWdField"), QStringLiteral("请输入密码"), Kind::Secure);
    buildTermsRow();
    connect(form_->codeButton(), &QPushButton::clicked, this, &RegiterViewController::onPassWordCodeClicked);
    // The form is as tall as its content; resizeEvent repeats this so the width follows the
    // screen.
    form_->setGeometry(0, AccountFormView::kTop, width(), form_->contentHeight());

    observe(AccountAnnouncements::kVerifyCode, &RegiterViewController::onRegiterCodeRespone_UI);
    observe(AccountAnnouncements::kRegisterInfo, &RegiterViewController::onRegisterInfoWithtelRespone_UI);
}

void RegiterViewController::buildCommunityRow() {
    auto* box = new QLabel;
    auto* arrow = new QLabel;
    auto* tap = new QPushButton;
    // The lambda places the children by the row's current width, e.g. width 375 puts the box at x
    // 20 with width 335, the label at 35 with width 315 and the arrow at x 335; the widgets are
    // made without a parent and moved into the row it returns.
    QWidget* row = form_->addRow(AccountFormView::kRowHeight, [box, arrow, tap, this](QWidget* row, int width) {
        box->setGeometry(20, 14, width - 40, 40);
        communityLab_->setGeometry(35, 14, width - 60, 40);
        arrow->setGeometry(width - 40, 26, 8, 15);
        tap->setGeometry(row->rect());
    });
    box->setParent(row);
    box->setPixmap(uikit::imageNamed(QStringLiteral("login_inputbox_nor.png")));
    box->setScaledContents(true);
    communityLab_ = new uikit::Label(QStringLiteral("小区"), row);
    communityLab_->setObjectName(QStringLiteral("communityLab"));
    communityLab_->setFont(uikit::systemFontOfSize(15));
    communityLab_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kSecondaryTextColor)));
    arrow->setParent(row);
    arrow->setPixmap(uikit::imageNamed(QStringLiteral("arrow_icon.png")));
    arrow->setScaledContents(true);
    // The whole row is the tap target; it lies over the texts.
    tap->setParent(row);
    tap->setObjectName(QStringLiteral("communityRow"));
    tap->setFlat(true);
    tap->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    connect(tap, &QPushButton::clicked, this, &RegiterViewController::onCommunityRowClicked);
}

void RegiterViewController::buildTermsRow() {
    // Checked from the start, so the terms check in onSubmitClicked passes unless the user clears
    // it.
    termsBox_ = new uikit::CheckBoxView;
    termsBox_->setObjectName(QStringLiteral("termsBox"));
    termsBox_->setChecked(true);
    auto* terms = new QPushButton(QStringLiteral("同意使用条款和隐私条款"));
    terms->setObjectName(QStringLiteral("termsButton"));
    terms->setFont(uikit::systemFontOfSize(15));
    terms->setFlat(true);
    terms->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " text-align: left; padding: 0; }")
                             .arg(css(kLinkTextColor)));
    // A one-pixel bar in the link colour drawn just below the terms text, at y 38 under a text
    // that spans y 23 to 38.
    auto* underline = new QWidget;
    underline->setAutoFillBackground(true);
    QPalette palette = underline->palette();
    palette.setColor(QPalette::Window, kLinkTextColor);
    underline->setPalette(palette);
    // Made without a parent and moved into the row by the loop below; its object name is how
    // onSubmitClicked finds it again.
    QPushButton* submit = addFormButton(nullptr, QStringLiteral("submitButton"), QStringLiteral("确认"), 18, kDarkTextColor);
    submit->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-image: url(:/images/button_down.svg); }").arg(css(kDarkTextColor)));
    QWidget* row = form_->addRow(kTermsRowHeight, [this, terms, underline, submit](QWidget*, int width) {
        // The check box (25), a gap of 10 and the text (170) make 205, so e.g. width 375 gives
        // left 85: box at 85, text at 120, and the 89-wide button at x 143 with y 54, centred on y
        // 69.
        const int left = (width - 205) / 2;
        termsBox_->setGeometry(left, 23, 25, 27);
        terms->setGeometry(left + 35, 23, 170, 15);
        underline->setGeometry(left + 35, 38, 170, 1);
        submit->setGeometry((width - 89) / 2, 69 - 31 / 2, 89, 31);
    });
    // The casts give the braced list one element type, QWidget*, so the loop can move all four
    // into the row.
    for (QWidget* child : {static_cast<QWidget*>(termsBox_), static_cast<QWidget*>(terms), underline,
                           static_cast<QWidget*>(submit)}) {
        child->setParent(row);
    }
    connect(terms, &QPushButton::clicked, this, &RegiterViewController::onTermsClicked);
    connect(submit, &QPushButton::clicked, this, &RegiterViewController::onSubmitClicked);
}

void RegiterViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Resizes can come before viewDidLoad has built the form.
    if (form_) {
        form_->setGeometry(0, AccountFormView::kTop, width(), form_->contentHeight());
    }
}

// Null until viewDidLoad has built the form.
VerificationCodeButton* RegiterViewController::passWordCode() const { return form_ ? form_->codeButton() : nullptr; }

void RegiterViewController::onCommunityRowClicked() {
    auto* search = new SelectCommunityAreaViewController;
    search->setTitle(QStringLiteral("请选择小区"));
    search->setSelectCommunityAreaViewControllerDelegate(this);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(search, true);
    } else {
        delete search;
    }
}

void RegiterViewController::didSelectedForCommunity(const Dict& community) {
    // Anything but an object is replaced by an empty one, so a later lookup of "id" finds nothing
    // and the registration check stops at the community.
    houseInfo_ = community.is_object() ? community : Dict::object();
    communityLab_->setText(QString::fromStdString(textForKey(houseInfo_, "name").value_or("")));
}

void RegiterViewController::onTermsClicked() {
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("使用条款和隐私条款"));
    page->setWebURL(operatorPage(kTermsPage));
    pushHidingBottomBar(this, page);
}

void RegiterViewController::onPassWordCodeClicked() {
    // The number is checked before anything is asked; a problem is shown as an alert and the code
    // button stays as it is.
    if (const FormCheck problem = AccountForms::checkCodeRequest(telField_->text())) {
        showFormAlert(*problem);
        return;
    }
    form_->resignFields();
    // The code button is handed to askSubmitting with the announcement whose reply answers it, and
    // onRegiterCodeRespone_UI passes that reply back to the form.
    askSubmitting(form_->codeButton(), AccountAnnouncements::kVerifyCode, [&](BusinessManager& m) {
        m.systemAccountManager().requestVerifyCodeWithTel(telField_->text().toStdString());
    });
}

void RegiterViewController::onRegiterCodeRespone_UI(const Notification& notification) {
    form_->answerCodeReply(replyOf(notification), AccountForms::CodeDescription::SendDescript);
}

void RegiterViewController::onSubmitClicked() {
    // A registration already in flight is not sent twice.
    if (isSubmitting()) {
        return;
    }
    form_->resignFields();
    // Present only once a community carrying an id has been picked; only its presence is checked
    // below, and the value itself goes with the request.
    const auto communityId = textForKey(houseInfo_, "id");
    // The checks run over community, number, code, password and terms, and only the first problem
    // is shown.
    if (const FormCheck problem =
            AccountForms::checkRegistration(communityId.has_value(), telField_->text(), verifiCodeField_->text(),
                                            passWdField_->text(), termsBox_->isChecked())) {
        showFormAlert(*problem);
        return;
    }
    askSubmitting(findChild<QWidget*>(QStringLiteral("submitButton")), AccountAnnouncements::kRegisterInfo,
                  [&](BusinessManager& m) {
        m.systemAccountManager().requestRegisterInfoWithtel(telField_->text().toStdString(), communityId,
                                                            verifiCodeField_->text().toStdString(),
                                                            passWdField_->text().toStdString());
    });
}

void RegiterViewController::onRegisterInfoWithtelRespone_UI(const Notification& notification) {
    // Success and failure alike end in an alert built from the reply; the screen itself does not
    // move.
    showFormAlert(AccountForms::registrationReply(replyOf(notification)).alert);
}

}  // namespace briarton
