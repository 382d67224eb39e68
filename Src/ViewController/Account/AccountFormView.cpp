/*
 * Lays out the account forms as a stack of rows inside a translucent widget. Each row is a child
 * widget placed below the previous one at the form's full width, with an optional function that
 * places its contents. addField adds a row holding the input-box image and a styled line edit,
 * with the check-code button when asked, and records the field in reading order. Every added field
 * and every resize lays all rows out again from the top. Free helpers show the forms' alerts, pop
 * a screen once an alert is answered, and push a screen with the bottom bar hidden.
 */
#include "ViewController/Account/AccountFormView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

constexpr int kCodeButtonWidth = 95;

// The row's layout function finds the box again by this object name, so the name must stay.
QLabel* inputBox(QWidget* row) {
    auto* box = new QLabel(row);
    box->setObjectName(QStringLiteral("inputBox"));
    box->setPixmap(uikit::imageNamed(QStringLiteral("login_inputbox_nor.png")));
    box->setScaledContents(true);
    return box;
}

}  // namespace

QFont accountFieldFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

uikit::AlertView* showFormAlert(const FormAlert& alert) {
    // Only "确定" alerts go through showMessage, with their title; any other button text gets an
    // AlertView built here.
    if (alert.button == QStringLiteral("确定")) {
        return showMessage(alert.message, alert.title);
    }
    auto* view = new uikit::AlertView(alert.title, alert.message, nullptr, alert.button);
    // It is shown before it is returned, so the caller can still connect to its buttons.
    view->show();
    return view;
}

void popWhenAnswered(uikit::AlertView* alert, uikit::ViewController* screen) {
    // The screen is the connection's context, so the connection ends if the screen is destroyed
    // first. Any button of the alert pops.
    QObject::connect(alert, &uikit::AlertView::clickedButtonAtIndex, screen, [screen] {
        if (uikit::NavigationController* navigation = screen->navigationController()) {
            navigation->popViewController(true);
        }
    });
}

void pushHidingBottomBar(uikit::ViewController* opener, uikit::ViewController* screen) {
    uikit::NavigationController* navigation = opener->navigationController();
    if (!navigation) {
        // Without a navigation controller the screen is deleted here, so the caller must not touch
        // it after this call.
        delete screen;
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

AccountFormView::AccountFormView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tableView"));
    setAttribute(Qt::WA_TranslucentBackground);
}

QLineEdit* AccountFormView::addField(const QString& objectName, const QString& placeholder, FieldKind kind,
                                     bool withCodeButton) {
    // The row starts with no layout; its layout is set below on rows_.back(), which is this row,
    // once the field and button exist.
    QWidget* row = addRow(kRowHeight, nullptr);
    inputBox(row);
    auto* field = new QLineEdit(row);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(accountFieldFont());
    field->setFrame(false);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: gray; background: transparent; }"));
    switch (kind) {
        case FieldKind::Phone:
            field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            break;
        case FieldKind::Number:
            field->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case FieldKind::Secure:
            // Masked, which also keeps the text out of the clipboard.
            field->setEchoMode(QLineEdit::Password);
            field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
            break;
        case FieldKind::Text:
            break;
    }
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    // codeButton_ keeps only the last field's button when more than one asks for one.
    VerificationCodeButton* button = withCodeButton ? (codeButton_ = new VerificationCodeButton(row)) : nullptr;
    rows_.back().layout = [field, button](QWidget* row, int width) {
        // At width 375 with a button, the box spans 20 to 255, the field 35 to 250 and the button
        // 260 to 355. Without a button, the box spans 20 to 355.
        const int narrowing = button ? 100 : 0;
        row->findChild<QLabel*>(QStringLiteral("inputBox"))->setGeometry(20, 14, width - 40 - narrowing, 40);
        field->setGeometry(35, 14, width - 60 - narrowing, 40);
        if (button) {
            button->setGeometry(35 + width - 60 - narrowing + 10, 13, kCodeButtonWidth, 40);
        }
    };
    fields_.push_back(field);
    // Laying out at once gives the new row its place even before any resize comes.
    layoutRows();
    return field;
}

QWidget* AccountFormView::addRow(int height, std::function<void(QWidget* row, int width)> layout) {
    auto* row = new QWidget(this);
    // Rows are numbered from 0 by their index at the moment they are added.
    row->setObjectName(QStringLiteral("cell 0 %1").arg(rows_.size()));
    rows_.push_back(Row{row, height, std::move(layout)});
    return row;
}

int AccountFormView::contentHeight() const {
    int height = 0;
    for (const Row& row : rows_) {
        height += row.height;
    }
    return height;
}

void AccountFormView::resignFields() {
    for (QLineEdit* field : fields_) {
        field->clearFocus();
    }
}

// A success with no code button shows nothing.
void AccountFormView::answerCodeReply(const Dict& reply, AccountForms::CodeDescription description) {
    const ReplyOutcome outcome = AccountForms::checkCodeReply(reply, description);
    if (outcome.succeeded && codeButton_) {
        codeButton_->startCountdown();
    } else if (!outcome.succeeded) {
        showFormAlert(outcome.alert);
    }
}

void AccountFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRows();
}

void AccountFormView::layoutRows() {
    int y = 0;
    for (Row& row : rows_) {
        // Rows are stacked by their own heights, so the last y equals contentHeight.
        row.widget->setGeometry(0, y, width(), row.height);
        if (row.layout) {
            row.layout(row.widget, width());
        }
        y += row.height;
    }
}

}  // namespace briarton
