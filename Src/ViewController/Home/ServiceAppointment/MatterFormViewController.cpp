/*
 * Builds the screen shared by the repair-report and complaint forms around a MatterForm held by
 * reference. DescriptionTextView shows the placeholder, and the controller writes every change of
 * its text into the form. viewDidLoad creates the long-lived widgets once: the description, the
 * read-only name, phone and address fields, and the photo strip. reloadData then moves those
 * widgets into freshly built rows, which come from the subclass's rows(). submit calls endEditing,
 * then the subclass's validate, then its send through askSubmitting. The reply announcement
 * observed in viewDidLoad goes to MatterForm::onSubmitReply, whose outcome decides the pop and the
 * alert.
 */
#include "ViewController/Home/ServiceAppointment/MatterFormViewController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/TypingKeeper.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/TapArea.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/Home/ServiceAppointment/PhotoStripView.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Footer height. It is added to the height estimate and to the built content's size, so both agree
// on where the submit button sits.
constexpr int kFormFooterHeight = 90;

// Makes a field that only displays text: no frame, no focus, and transparent to mouse events, so a
// tap falls through to the row underneath.
QLineEdit* readOnlyField(QWidget* parent, const char* name, const QString& placeholder) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setFont(uikit::systemFontOfSize(12));
    field->setFrame(false);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; }").arg(css(kDarkTextColor)));
    return field;
}

}  // namespace

// Starts with the placeholder in the faint colour. MatterForm's description also starts as the
// placeholder, so the two agree before any edit. The pixel size of 13 overrides the point size
// given first.
DescriptionTextView::DescriptionTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("descTv"));
    QFont font(QStringLiteral("Helvetica"), 13);
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: %1; }").arg(css(kFaintTextColor)));
    setPlainText(QString::fromUtf8(MatterForm::kPlaceholder));
}

// Clears only when the whole text equals the placeholder, so any other text survives. Every path
// that begins editing calls it.
void DescriptionTextView::clearPlaceholder() {
    if (toPlainText() == QString::fromUtf8(MatterForm::kPlaceholder)) {
        clear();
    }
}

void DescriptionTextView::focusInEvent(QFocusEvent* event) {
    // Editing begins when the user comes to the view; focus that the window hands out by itself
    // (on showing or activation) leaves the placeholder until the first key.
    const Qt::FocusReason reason = event->reason();
    // Only these reasons count as the user arriving. OtherFocusReason and activation reasons fall
    // through and keep the placeholder.
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        clearPlaceholder();
    }
    QPlainTextEdit::focusInEvent(event);
}

// A click clears the placeholder even when the view already has focus, where no focusInEvent would
// come.
void DescriptionTextView::mousePressEvent(QMouseEvent* event) {
    clearPlaceholder();
    QPlainTextEdit::mousePressEvent(event);
}

// Composed input, such as Chinese text from an input method, arrives here and not as printable key
// presses, so it must clear the placeholder too.
void DescriptionTextView::inputMethodEvent(QInputMethodEvent* event) {
    clearPlaceholder();
    QPlainTextEdit::inputMethodEvent(event);
}

// The base handler runs first. An emptied text gets the placeholder back, so the form then stores
// the placeholder and hasDescription fails. editingEnded lets the controller store the final text.
void DescriptionTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (toPlainText().isEmpty()) {
        setPlainText(QString::fromUtf8(MatterForm::kPlaceholder));
    }
    emit editingEnded();
}

// Return and Enter end editing and insert no newline. clearFocus leads to focusOutEvent, which may
// restore the placeholder.
void DescriptionTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        return;
    }
    // Only printable text clears the placeholder before the base handler inserts it, so the first
    // character replaces the placeholder. Arrows and Backspace leave the placeholder in place.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        clearPlaceholder();
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The form and the announcement are held by reference and must outlive the controller.
MatterFormViewController::MatterFormViewController(MatterForm& form, const Announcement& submitReply)
    : form_(form), submitReply_(submitReply) {}

MatterFormViewController::~MatterFormViewController() = default;

void MatterFormViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, Qt::transparent);

    descTv_ = new DescriptionTextView(this);
    // textChanged also fires when the placeholder is cleared or set back, so the form follows
    // those changes too. The line after that seeds the form with the starting text.
    connect(descTv_, &QPlainTextEdit::textChanged, this, [this] { form_.setDescription(descTv_->toPlainText()); });
    connect(descTv_, &DescriptionTextView::editingEnded, this, [this] { form_.setDescription(descTv_->toPlainText()); });
    form_.setDescription(descTv_->toPlainText());

    QString name;
    // The username is shown, or the nick name when the username is empty. Without an account the
    // field stays empty and its placeholder shows.
    if (const auto account = currentAccount()) {
        const QString username = screenText(account->username());
        name = username.isEmpty() ? screenText(account->nickName()) : username;
    }
    nameTf_ = readOnlyField(this, "nameTf", QStringLiteral("报修人姓名"));
    nameTf_->setText(name);
    telTf_ = readOnlyField(this, "telTf", QStringLiteral("联系电话"));
    telTf_->setText(screenText(currentUserId()));
    addressTf_ = readOnlyField(this, "addressTf", QStringLiteral("地址"));
    showAccountAddress();
    // The address field is created for every form but stays hidden unless a form's rows include
    // addressRow, whose placeKept shows it.
    addressTf_->hide();

    photoStrip_ = new PhotoStripView(this);
    photoIntake_ = new PhotoIntake(this);
    photoIntake_->prepareOnceShown();
    // Editing ends before the picker opens, so the typed text is stored and the focus leaves the
    // description.
    connect(photoStrip_, &PhotoStripView::addClicked, this, [this] {
        endEditing();
        photoIntake_->offer();
    });
    connect(photoStrip_, &PhotoStripView::deleteClicked, this, &MatterFormViewController::deletePhoto);
    connect(photoIntake_, &PhotoIntake::picked, this, &MatterFormViewController::addPhoto);
    // The kept widgets are moved between rows on every reload. QPointer turns any kept widget that
    // was deleted into null, and reloadData skips those.
    kept_ = {descTv_, nameTf_, telTf_, addressTf_, photoStrip_};

    observe(submitReply_, &MatterFormViewController::onSubmitReply);
}

void MatterFormViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The table, not the description, holds the focus at first: the placeholder stays until the
    // user comes to the description.
    if (tableView_ && !descTv_->hasFocus()) {
        // OtherFocusReason is not one of the reasons DescriptionTextView treats as the user
        // arriving.
        tableView_->setFocus(Qt::OtherFocusReason);
    }
}

// A new width changes row widths and the photo size, so the rows are rebuilt.
void MatterFormViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        reloadData();
    }
}

// Returns nullopt when there is no business manager.
std::optional<std::string> MatterFormViewController::currentUserId() {
    BusinessManager* managers = businessManager();
    return managers ? managers->systemAccountManager().curLoginAccountUserID() : std::nullopt;
}

// findChild searches all descendants, so a label already moved into a row is found by its object
// name and reused. Only the first call creates the label and adds it to kept_.
uikit::Label* MatterFormViewController::placeLabel(QWidget* row, const char* name, const QString& text,
                                                  const QRect& frame) {
    auto* label = findChild<uikit::Label*>(QString::fromLatin1(name));
    if (!label) {
        label = addLabel(this, QRect(), text, {.fontSize = 12, .color = kSecondaryTextColor});
        label->setObjectName(QString::fromLatin1(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        kept_.emplace_back(label);
    }
    label->setText(text);
    placeKept(label, row, frame);
    return label;
}

// Reparenting hides a widget, and reloadData hid it anyway, so show is needed after the move.
void MatterFormViewController::placeKept(QWidget* kept, QWidget* row, const QRect& frame) {
    kept->setParent(row);
    kept->setGeometry(frame);
    kept->show();
}

void MatterFormViewController::addBand(QWidget* row, int y, int width) {
    addFill(row, QRect(0, y, width, 10), kFormBandColor);
}

void MatterFormViewController::addLine(QWidget* row, int y, int width) {
    addFill(row, QRect(0, y, width, 1), kFormRuleColor);
}

// A height of 0 makes reloadData size this row as photoSize(w) + 20. The strip starts kInset above
// the 10-pixel top margin and is kInset taller, so its bottom stays at side + 30 whatever kInset
// is.
MatterFormViewController::FormRow MatterFormViewController::photoRow() {
    return {"photoRow", 0, [this](QWidget* row, int w) {
                const int side = PhotoStripView::photoSize(w);
                placeKept(photoStrip_, row, QRect(15, 10 - PhotoStripView::kInset, w - 30, side + 20 + PhotoStripView::kInset));
                photoStrip_->setPhotos(form_.photos(), form_.canAddPhoto(), w);
            }, {}};
}

MatterFormViewController::FormRow MatterFormViewController::descriptionRow() {
    // Height 110: a 10-pixel band from 0 to 10, then the 100-pixel text view from 10 to 110.
    return {"descriptionRow", 110, [this](QWidget* row, int w) {
                addBand(row, 0, w);
                placeKept(descTv_, row, QRect(10, 10, w - 20, 100));
            }, {}};
}

MatterFormViewController::FormRow MatterFormViewController::nameRow() {
    // Height 54: a band from 0 to 10, the field from 11 to 53, and a 1-pixel rule at 53.
    return {"nameRow", 54, [this](QWidget* row, int w) {
                addBand(row, 0, w);
                placeKept(nameTf_, row, QRect(15, 11, w - 30, 42));
                addLine(row, 53, w);
            }, {}};
}

// Height 44: the field from 0 to 43 and a rule at 43.
MatterFormViewController::FormRow MatterFormViewController::telRow() {
    return {"telRow", 44, [this](QWidget* row, int w) {
                placeKept(telTf_, row, QRect(15, 0, w - 30, 43));
                addLine(row, 43, w);
            }, {}};
}

// Without an account the address field is emptied.
void MatterFormViewController::showAccountAddress() {
    const auto account = currentAccount();
    addressTf_->setText(account ? screenText(account->address()) : QString());
}

MatterFormViewController::FormRow MatterFormViewController::addressRow() {
    return {"addressRow", 44, [this](QWidget* row, int w) {
                placeKept(addressTf_, row, QRect(15, 0, w - 30, 43));
                addLine(row, 43, w);
            }, {}};
}

void MatterFormViewController::reloadData() {
    if (!tableView_) {
        return;
    }
    // The rows are built again (on a resize, a photo, a choice) around the kept views: the one being
    // typed in keeps the focus and its cursor, and the form stays where it was scrolled to.
    const uikit::TypingKeeper typing(this);
    // The scroll position is read before the old content goes, and restored at the end.
    const int scrolled = tableView_->verticalScrollBar()->value();
    // The kept views leave the old rows before those go.
    for (const QPointer<QWidget>& kept : kept_) {
        if (kept) {
            kept->hide();
            kept->setParent(this);
        }
    }
    // A row without a height of its own is the photo strip's, which grows with the width.
    const auto heightOf = [](const FormRow& formRow, int w) {
        return formRow.height > 0 ? formRow.height : PhotoStripView::photoSize(w) + 20;
    };
    // Each build creates a new submit button and connects it. The old button is destroyed with the
    // old content, so clicks never connect twice.
    const auto build = [&](int w) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("tableContent"));
        int y = 0;
        for (FormRow& formRow : rows(w)) {
            const int height = heightOf(formRow, w);
            QWidget* row = formRow.tapped ? new TapArea(content, formRow.tapped) : new QWidget(content);
            row->setObjectName(QString::fromLatin1(formRow.name));
            row->setGeometry(0, y, w, height);
            formRow.fill(row, w);
            row->show();
            y += height;
        }
        auto* footer = new QWidget(content);
        footer->setObjectName(QStringLiteral("footer"));
        footer->setGeometry(0, y, w, kFormFooterHeight);
        submitButton_ = addFormButton(footer, QStringLiteral("submitButton"), QStringLiteral("确认提交"), 15, Qt::white,
                                      pressedButtonImage());
        submitButton_->setGeometry((w - 204) / 2, 20, 204, 32);
        submitButton_->setCursor(Qt::PointingHandCursor);
        connect(submitButton_, &QPushButton::clicked, this, &MatterFormViewController::submit);
        footer->show();
        content->resize(w, y + kFormFooterHeight);
        return content;
    };
    // rows() is called twice per reload: once for this height estimate and once in build. The
    // height is summed at the width rowWidthIn gives for no content, and the content is then built
    // at the width it gives for that total height.
    const int height = [&] {
        const int w = rowWidthIn(tableView_, 0);
        int total = kFormFooterHeight;
        for (const FormRow& formRow : rows(w)) {
            total += heightOf(formRow, w);
        }
        return total;
    }();
    QWidget* content = build(rowWidthIn(tableView_, height));
    // takeWidget hands back the old content. Deleting it removes the old rows and the old button.
    delete tableView_->takeWidget();
    tableView_->setWidget(content);
    content->show();
    // If the new content is shorter, QScrollBar clamps the saved value to its new maximum.
    tableView_->verticalScrollBar()->setValue(scrolled);
}

// push takes ownership of the screen. Without a navigation controller the screen is deleted rather
// than left unowned.
void MatterFormViewController::push(uikit::ViewController* screen) {
    screen->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(screen, true);
    } else {
        delete screen;
    }
}

// Clearing the focus runs focusOutEvent, which restores the placeholder on empty text. The form
// then stores that text, so a blank description fails validation.
void MatterFormViewController::endEditing() {
    if (descTv_ && descTv_->hasFocus()) {
        descTv_->clearFocus();
    }
    if (descTv_) {
        form_.setDescription(descTv_->toPlainText());
    }
}

// MatterForm refuses a fourth photo, and then the table is not rebuilt.
void MatterFormViewController::addPhoto(const QImage& photo) {
    if (form_.addPhoto(photo)) {
        reloadData();
    }
}

void MatterFormViewController::deletePhoto(int index) {
    endEditing();
    form_.removePhoto(index);
    reloadData();
}

// A tap while a submission is running is ignored. validate returns alert text for a failed check,
// and nothing when the form may be sent.
void MatterFormViewController::submit() {
    if (isSubmitting()) {
        return;
    }
    endEditing();
    if (const auto alert = validate()) {
        showMessage(*alert);
        return;
    }
    askSubmitting(submitButton_, submitReply_, [this](BusinessManager& managers) { send(managers); });
}

// The alert is shown whether or not the matter was created. Only a created matter pops back to the
// list.
void MatterFormViewController::onSubmitReply(const Notification& notification) {
    const MatterForm::ReplyOutcome outcome =
        MatterForm::onSubmitReply(replyOf(notification));
    if (outcome.created) {
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->popViewController(true);
        }
    }
    showMessage(outcome.alert);
}

}  // namespace briarton
