/*
 * Drives the house-binding form. It first asks for the list of binding ways, then builds the whole
 * form as one widget inside a scroll area from BindingFormModel, and replaces that widget on every
 * change. Each builder places its part below the previous one and returns the next top, so the
 * call order in rebuildForm fixes the layout. User input flows into model_ as it is typed. submit
 * asks the model to validate and to choose between sending, opening the QR scanner or doing
 * nothing. A successful binding triggers a fresh login with the session account.
 */
#include "ViewController/Account/UserAuthenticationViewController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountScreenSupport.h"
#include "ViewController/Account/AreaSearchViewController.h"
#include "ViewController/Account/FormFields.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/TapArea.h"
#include "ViewController/CommonView/CMTButtonValue.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// The note box shows this hint while the note is empty. model_.descStr also starts as the hint,
// and noteDidBeginEditing and noteDidEndEditing swap it for empty text and back.
const QString kHint = QString::fromUtf8(BindingFormModel::kNoteHint);

}  // namespace

void UserAuthenticationViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, kGapBandColor);
    // A placeholder keeps the scroll area filled until the ways arrive and rebuildForm replaces
    // it.
    tableView_->setWidget(new QWidget);
    // The overlay stays up until the way-list reply comes back, whether that reply succeeded or
    // not.
    overlay_.show(this);
    model_.descStr = kHint;
    // Both observers are registered before the first request is sent.
    observe(AccountAnnouncements::kUserCheckedTypeList, &UserAuthenticationViewController::onUserCheckedTypeListResponse_UI);
    observe(AccountAnnouncements::kCheckedHouse, &UserAuthenticationViewController::onCheckedHouseResponse_UI);
    ask(AccountAnnouncements::kUserCheckedTypeList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestUserCheckedTypeListList(); });
}

void UserAuthenticationViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        // Before the ways arrive there is nothing to build from. After they arrive, a new width
        // needs a new form, because every part's width is fixed when the part is built.
        if (waysArrived_) {
            rebuildForm();
        }
    }
}

void UserAuthenticationViewController::onUserCheckedTypeListResponse_UI(const Notification& notification) {
    overlay_.hide();
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    // A missing objectArray becomes an empty array. After a failed reply, the placeholder stays
    // and waysArrived_ stays false.
    model_.setWays(reply.value("objectArray", Dict::array()));
    waysArrived_ = true;
    setTitle(model_.currentTitle());
    rebuildForm();
}

void UserAuthenticationViewController::rebuildForm() {
    // Every part is sized from the viewport width at the moment of the rebuild.
    const int w = tableView_->viewport()->width();
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("bindingForm"));
    addRoomBox(form, w);
    addIdentityBox(form, w);
    // 69 + 165 is the identity box's top plus its height, so the way input starts at y 234.
    int y = addWayInput(form, 69 + 165, w);
    y = addSubmitButton(form, y, w);
    y = addWayButtons(form, y, w);
    form->resize(w, y);
    // takeWidget hands back the old form, which is deleted here. The builders above have already
    // reset or replaced field_ and noteView_, which pointed into it.
    delete tableView_->takeWidget();
    tableView_->setWidget(form);
}

// The builders of the form's parts, top to bottom; those below the identities take the top they
// start at and return where the next part starts.

void UserAuthenticationViewController::addRoomBox(QWidget* form, int w) {
    QWidget* roomBox = addFormBox(form, QRect(5, 15, w - 10, 44));
    const bool hasRoom = model_.houseInfo().has_value();
    // Shows the picked room's name, or the prompt until didSelectedForCommunity sets a room.
    addLabel(roomBox, QRect(10, 0, w - 50, 44), hasRoom ? model_.houseInfo()->roomName : QStringLiteral("请选择楼栋/房号"),
             {.color = kSecondaryTextColor})
        ->setObjectName(QStringLiteral("roomLabel"));
    addImage(roomBox, QRectF(w - 30, 14.5, 8, 15), QStringLiteral("arrow_icon.png"));
    // The tap area covers the whole box, so a tap anywhere in it opens the room search.
    auto* roomTap = new TapArea(roomBox, [this] { openBuildingSearch(); });
    roomTap->setObjectName(QStringLiteral("roomButton"));
    roomTap->setGeometry(roomBox->rect());
    roomTap->show();
}

void UserAuthenticationViewController::addIdentityBox(QWidget* form, int w) {
    QWidget* identityBox = addFormBox(form, QRect(5, 69, w - 10, 165));
    auto* heading = addLabel(identityBox, QRect(10, 0, w - 30, 44), QStringLiteral("请选择认证身份"),
                             {.fontSize = 13, .color = kHeadingTextColor});
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    addFill(identityBox, QRect(0, 44, w - 10, 1), kSeparatorColor);
    const QString identities[] = {QStringLiteral("房产证在我名下(业主)"), QStringLiteral("我是业主家属"),
                                  QStringLiteral("我是租客")};
    // Tags 1 to 3 stand for check types "01" to "03". The box whose tag matches model_.checkType()
    // is checked; for example, tag 2 matches "02".
    for (int tag = 1; tag <= 3; ++tag) {
        auto* box = addCheckBox(identityBox, QRect(20, 60 + (tag - 1) * 35, 250, 27), identities[tag - 1]);
        box->setObjectName(QStringLiteral("identity%1").arg(tag));
        box->setChecked(model_.checkType() == "0" + std::to_string(tag));
        connect(box, &QAbstractButton::clicked, this, [this, tag] { selectIdentity(tag); });
    }
}

// What the way asks for: the owner's phone number or name, a note for the review, or nothing.
int UserAuthenticationViewController::addWayInput(QWidget* form, int y, int w) {
    // Both pointers are reset first, so that with Field::None neither one refers to a widget of
    // the form that is about to be deleted.
    field_ = nullptr;
    noteView_ = nullptr;
    switch (model_.field()) {
    case BindingFormModel::Field::OwnerPhone:
    case BindingFormModel::Field::OwnerName: return addOwnerField(form, y, w);
    case BindingFormModel::Field::Note: return addNoteBox(form, y, w);
    case BindingFormModel::Field::None: break;
    }
    return y;
}

int UserAuthenticationViewController::addOwnerField(QWidget* form, int y, int w) {
    const bool phone = model_.field() == BindingFormModel::Field::OwnerPhone;
    field_ = addBoxedLineEdit(form, QRect(5, y + 10, w - 10, 44),
                              phone ? QStringLiteral("请输入业主预留手机号码") : QStringLiteral("请输入业主的姓名"));
    field_->setObjectName(phone ? QStringLiteral("telField") : QStringLiteral("nameField"));
    // The field is refilled from the model, so typed text survives a rebuild.
    field_->setText(phone ? model_.telStr : model_.nameStr);
    if (phone) {
        field_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    }
    // Both editingFinished and textEdited write the model, so the text is kept whether the field
    // is left or the form is rebuilt mid-edit.
    connect(field_, &QLineEdit::editingFinished, this, [this, phone] {
        (phone ? model_.telStr : model_.nameStr) = field_->text();
    });
    connect(field_, &QLineEdit::textEdited, this, [this, phone](const QString& text) {
        (phone ? model_.telStr : model_.nameStr) = text;
    });
    // Returns the top of the next part: a 10 px gap plus the 44 px field.
    return y + 10 + 44;
}

int UserAuthenticationViewController::addNoteBox(QWidget* form, int y, int w) {
    QWidget* box = addFormBox(form, QRect(5, y + 10, w - 10, 100));
    noteView_ = new QPlainTextEdit(box);
    noteView_->setObjectName(QStringLiteral("noteView"));
    noteView_->setGeometry(box->rect().adjusted(4, 4, -4, -4));
    noteView_->setFrameShape(QFrame::NoFrame);
    QFont font = uikit::systemFontOfSize(13);
    font.setBold(true);
    noteView_->setFont(font);
    noteView_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; background: white; }").arg(css(kFaintDarkTextColor)));
    noteView_->setPlainText(model_.shownNote());
    // The note reaches the model as it is typed, not only as the box is left: a form built again
    // (on a resize, another identity) shows it, and a submission sends it.
    QPlainTextEdit* note = noteView_;
    // Only changes made while the box has focus are copied, so text the code sets while the box is
    // unfocused, such as the hint, does not reach descStr this way.
    connect(note, &QPlainTextEdit::textChanged, this, [this, note] {
        if (note->hasFocus()) {
            model_.descStr = note->toPlainText();
        }
    });
    // The filter sends focus changes and Return keys of the note box to eventFilter.
    noteView_->installEventFilter(this);
    noteView_->show();
    return y + 10 + 100;
}

// The identity's note and the button that submits or scans the invitation.
int UserAuthenticationViewController::addSubmitButton(QWidget* form, int y, int w) {
    // The owner identity gets a two-line note label.
    const bool twoLines = model_.isOwner();
    addLabel(form, QRect(10, y + 5, w - 20, 30), noteLabelText_,
             {.fontSize = 12, .color = kSecondaryTextColor, .multiLine = twoLines})
        ->setObjectName(QStringLiteral("noteLabel"));
    // The label sits at y+5 and the button at y+54.
    const int mainTop = y + 5 + 49;
    auto* main = addFormButton(form, QStringLiteral("submitButton"),
                               model_.currentCode() == "03" ? QStringLiteral("扫描邀请码") : QStringLiteral("确认提交"), 17);
    main->setGeometry((w - 247) / 2, mainTop, 247, 40);
    main->show();
    connect(main, &QAbstractButton::clicked, this, &UserAuthenticationViewController::submit);
    return mainTop + 40;
}

// The buttons that switch to the other ways the server offers: one wide, or two side by side.
int UserAuthenticationViewController::addWayButtons(QWidget* form, int bottom, int w) {
    // A missing way gives an empty title.
    const auto wayTitle = [](const std::optional<Dict>& way) {
        return way ? screenText(*way, "value") : QString();
    };
    // Only counts of 2 and 3 add buttons; any other count leaves a 90 px bottom margin only.
    const int ways = model_.wayCount();
    if (ways == 2) {
        auto* other = addImageButton(form, QRect((w - 247) / 2, bottom + 20, 247, 40), wayTitle(model_.twoDic()),
                                     QStringLiteral("button_.png"), 15, Qt::white);
        other->setObjectName(QStringLiteral("wayButton2"));
        connect(other, &QAbstractButton::clicked, this, [this] { switchWay(2); });
        // For example, with bottom 400 the form ends at 550.
        return bottom + 20 + 40 + 90;
    }
    if (ways == 3) {
        const int left = (w - 247) / 2;
        for (int which = 2; which <= 3; ++which) {
            // Two 114 px buttons whose left edges are 133 px apart, starting where the wide button
            // would start. A width of 375 puts them at x 64 and x 197.
            auto* other = addImageButton(form, QRect(left + (which - 2) * 133, bottom + 20, 114, 28),
                                         wayTitle(which == 2 ? model_.twoDic() : model_.threeDic()),
                                         QStringLiteral("button_ren.png"), 13, kDarkTextColor);
            other->setObjectName(QStringLiteral("wayButton%1").arg(which));
            connect(other, &QAbstractButton::clicked, this, [this, which] { switchWay(which); });
        }
        return bottom + 20 + 28 + 80;
    }
    return bottom + 90;
}

void UserAuthenticationViewController::selectIdentity(int tag) {
    // Taking focus away first makes the line edit and the note box finish editing into the model
    // before the form they live in is deleted.
    setFocus();
    model_.setIdentity(tag);
    // rebuildForm reads the label text from this member, which changes only here and in switchWay.
    noteLabelText_ = model_.noteText();
    rebuildForm();
}

void UserAuthenticationViewController::switchWay(int which) {
    setFocus();
    model_.switchWay(which);
    setTitle(model_.currentTitle());
    noteLabelText_ = model_.noteText();
    rebuildForm();
}

void UserAuthenticationViewController::openBuildingSearch() {
    // Focus is taken for the same reason: pending edits reach the model before the screen changes.
    setFocus();
    uikit::NavigationController* navigation = navigationController();
    BusinessManager* managers = businessManager();
    if (!navigation || !managers) {
        return;
    }
    auto* buildings = new SelectBuildingAreaViewController;
    Dict community = Dict::object();
    // Without a current community id, the search gets an empty object.
    if (const auto id = managers->systemAccountManager().curLoginCommunityID()) {
        community["id"] = *id;
    }
    buildings->setCommunityInfo(community);
    // jumpToindex_ is 1 unless setJumpToindex changed it.
    buildings->setJumpToindex(jumpToindex_);
    buildings->setForm(this);
    buildings->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(buildings, true);
}

void UserAuthenticationViewController::didSelectedForCommunity(const RoomPick& room) {
    model_.setHouseInfo(room);
    rebuildForm();
}

bool UserAuthenticationViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == noteView_) {
        if (event->type() == QEvent::FocusIn) {
            noteDidBeginEditing();
        } else if (event->type() == QEvent::FocusOut) {
            noteDidEndEditing();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A line break ends the note instead of entering it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                setFocus();
                // Returning true swallows the key, so the text box never receives the line break.
                return true;
            }
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void UserAuthenticationViewController::noteDidBeginEditing() {
    // The hint is cleared as the box gains focus, so the user starts from empty text.
    if (noteView_->toPlainText() == kHint) {
        model_.descStr.clear();
        noteView_->clear();
    } else {
        model_.descStr = noteView_->toPlainText();
    }
}

void UserAuthenticationViewController::noteDidEndEditing() {
    const QString text = noteView_->toPlainText();
    // An emptied note shows the hint again on screen, while the model keeps an empty note.
    if (text.isEmpty()) {
        noteView_->setPlainText(kHint);
        model_.descStr.clear();
    } else {
        model_.descStr = text;
    }
}

void UserAuthenticationViewController::submit() {
    if (isSubmitting()) {
        return;
    }
    // Clearing focus makes the line edit emit editingFinished, which writes its text into the
    // model before validation.
    if (field_) {
        field_->clearFocus();
    }
    if (noteView_ && noteView_->hasFocus()) {
        // Moving focus also reaches noteDidEndEditing through the filter. The direct call makes
        // sure the model holds the note before validate runs.
        setFocus();
        noteDidEndEditing();
    }
    // A message from validate is shown and stops the submission.
    if (const auto alert = model_.validate()) {
        showMessage(*alert);
        return;
    }
    const BindingFormModel::Submission submission = model_.submission();
    switch (submission.kind) {
    case BindingFormModel::Submission::Kind::Send: send(submission); break;
    case BindingFormModel::Submission::Kind::OpenScanner: {
        if (uikit::NavigationController* navigation = navigationController()) {
            auto* scanner = new QRcodeViewController;
            scanner->setQrcodeViewDelegate(this);
            scanner->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(scanner, true);
        }
        break;
    }
    case BindingFormModel::Submission::Kind::Nothing: break;
    }
}

void UserAuthenticationViewController::qrcodeCallBack(const Dict& records) {
    // The scanned records may give a message, a submission, both or neither. A message is shown
    // before the submission is sent.
    const BindingFormModel::InvitationOutcome outcome = model_.invitation(records);
    if (outcome.alert) {
        showMessage(*outcome.alert);
    }
    if (outcome.send) {
        send(*outcome.send);
    }
}

void UserAuthenticationViewController::send(const BindingFormModel::Submission& submission) {
    if (!businessManager()) {
        return;
    }
    // The button is looked up by object name because each rebuild creates a new one.
    askSubmitting(findChild<QWidget*>(QStringLiteral("submitButton")), AccountAnnouncements::kCheckedHouse,
                  [&submission](BusinessManager& managers) {
        managers.systemAccountManager().requestuserCheckedHouse(submission.binding, submission.dic);
    });
}

void UserAuthenticationViewController::onCheckedHouseResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failure shows the server's result text and leaves the form as it was filled.
    if (!replySucceeded(reply, "createResult")) {
        showMessage(resultText(reply));
        return;
    }
    // The new user type takes effect with the next login.
    ask([](BusinessManager& managers) { logInAgainWithSessionAccount(managers); });
    // Way code "02" goes to review, so its success is reported as pending; every other code is
    // reported as verified.
    showMessage(model_.currentCode() == "02" ? QStringLiteral("提交成功，等待审核") : QStringLiteral("身份验证成功"));
}

}  // namespace briarton
