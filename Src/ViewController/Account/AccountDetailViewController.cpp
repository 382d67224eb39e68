/*
 * Builds the review screen for one binding request. On load it subscribes to the detail and
 * decision announcements and asks for the detail by the request's checkId. A successful detail
 * reply is kept in dataInfo_, and the form is rebuilt from it then and again on every resize, so
 * the rows follow the width. Both buttons go through decide, which sends the chosen status with
 * the same checkId. A decision whose updateResult succeeds pops the screen; any other reply shows
 * its result text and leaves the screen open.
 */
#include "ViewController/Account/AccountDetailViewController.h"

#include <QScrollArea>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/CertifiedHouse.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTButtonValue.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Four rows of 41 end at 164 and the buttons span 194 to 234, so 244 leaves 10 below the buttons.
constexpr int kFormHeight = 244;
// A row is a 40-high label plus the 1-high separator under it.
constexpr int kRowStep = 41;

}  // namespace

void AccountDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("账号审核"));
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, Qt::transparent);

    observe(AccountAnnouncements::kRelevanceDetail, &AccountDetailViewController::onRelevanceDetailResponse_UI);
    observe(AccountAnnouncements::kCertificateUserCheck, &AccountDetailViewController::onCertificateUserCheckResponse_UI);
    ask(AccountAnnouncements::kRelevanceDetail, [this](BusinessManager& managers) {
        // aDic_ is read here, so setADic must come before the screen loads.
        managers.systemAccountManager().requestRelevanceMyHouseDetail(textForKey(aDic_, "checkId"));
    });
}

void AccountDetailViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // tableView_ is null until viewDidLoad, so a resize before then does nothing.
    if (tableView_) {
        tableView_->setGeometry(rect());
        buildForm();
    }
}

void AccountDetailViewController::onRelevanceDetailResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failed detail leaves dataInfo_ null and the screen empty, with no message.
    if (!replySucceeded(reply)) {
        return;
    }
    dataInfo_ = reply;
    buildForm();
}

void AccountDetailViewController::buildForm() {
    // Until a successful detail arrives, resizes build nothing.
    if (dataInfo_.is_null()) {
        return;
    }
    // The viewport's width is used, not the scroll area's, so a scroll bar's width is left out.
    const int w = tableView_->viewport()->width();
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("detailForm"));
    form->resize(w, kFormHeight);
    const struct {
        const char* name;
        QString title;
        QString value;
    } rows[] = {
        {"userAccount", QStringLiteral("账号"), screenText(dataInfo_, "userAccount")},
        {"houseName", QStringLiteral("房号"), screenText(dataInfo_, "houseName")},
        {"checkType", QStringLiteral("身份"), identityTextOfCheckType(screenText(dataInfo_, "checkType"))},
        {"applyDesc", QStringLiteral("说明"), screenText(dataInfo_, "applyDesc")},
    };
    int y = 0;
    for (const auto& row : rows) {
        addLabel(form, QRect(10, y, 70, kRowStep - 1), row.title);
        // The vertical separator at x 80 is inset 5 from the row's top and bottom: 30 high, from
        // y+5 to y+35.
        addFill(form, QRect(80, y + 5, 1, kRowStep - 11), kSeparatorColor);
        // The value runs from x 90 to 81 short of the right edge; at w 375 it is 204 wide.
        addLabel(form, QRect(90, y, w - 171, kRowStep - 1), row.value, {.color = kSecondaryTextColor, .shrinkToFit = true})
            ->setObjectName(QString::fromLatin1(row.name));
        // The bottom separator sits on the row's last pixel, y+40.
        addFill(form, QRect(10, y + kRowStep - 1, w - 20, 1), kSeparatorColor);
        y += kRowStep;
    }
    // The buttons are 103 and 104 wide with a 40 gap, 247 in all, centred: at w 375, left is 64,
    // refuse spans 64 to 167 and pass spans 207 to 311.
    const int left = (w - 247) / 2;
    auto* refuse = addImageButton(form, QRect(left, 194, 103, 40), QStringLiteral("不通过"),
                                  QStringLiteral("button_.png"), 13, Qt::white);
    refuse->setObjectName(QStringLiteral("refuseButton"));
    connect(refuse, &QAbstractButton::clicked, this, &AccountDetailViewController::refuseClicked);
    auto* pass = addImageButton(form, QRect(left + 143, 194, 104, 40), QStringLiteral("通过"),
                                QStringLiteral("button_down.png"), 13, Qt::white);
    pass->setObjectName(QStringLiteral("passButton"));
    connect(pass, &QAbstractButton::clicked, this, &AccountDetailViewController::passClicked);
    // The old form is deleted before the new one is set, so a rebuild on each resize does not pile
    // up forms; the first time takeWidget gives null and the delete does nothing.
    delete tableView_->takeWidget();
    tableView_->setWidget(form);
}

void AccountDetailViewController::passClicked() { decide("03", "passButton"); }

void AccountDetailViewController::refuseClicked() { decide("04", "refuseButton"); }

void AccountDetailViewController::decide(const char* certificateStatus, const char* button) {
    // Either answer waits for the server: neither button takes a tap until it has replied.
    askSubmitting(findChild<QWidget*>(QString::fromLatin1(button)), AccountAnnouncements::kCertificateUserCheck,
                  [this, certificateStatus](BusinessManager& managers) {
        // certificateStatus points at a string literal from passClicked or refuseClicked, so it is
        // still valid when the request is made.
        managers.systemAccountManager().requestCertificateUserCheckHouse(textForKey(aDic_, "checkId"),
                                                                         std::string(certificateStatus));
    });
}

void AccountDetailViewController::onCertificateUserCheckResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Success needs both the overall result and updateResult.
    if (replySucceeded(reply, "updateResult")) {
        if (uikit::NavigationController* navigation = navigationController()) {
            // Without a navigation controller the screen stays and nothing is shown.
            navigation->popViewController(true);
        }
        return;
    }
    // On failure the screen stays, so the owner can decide again.
    showMessage(resultText(reply));
}

}  // namespace briarton
