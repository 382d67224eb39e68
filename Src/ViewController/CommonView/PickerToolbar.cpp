/*
 * Builds the dark cancel and done bar, and the white panel that places it over a subclass's
 * picker. The panel positions both children by hand in resizeEvent and sends the bar's clicks and
 * the Escape and Return keys to the subclass's btnCancelClick and btnOKClick.
 */
#include "ViewController/CommonView/PickerToolbar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "Platform/Qt/UIKit/FocusedButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// Both buttons share one look: bold 17-point text in the bar's colours, with the pressed colour
// while held.
QPushButton* barButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    QFont font = uikit::systemFontOfSize(17);
    font.setBold(true);  // the bar's done style
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 12px; }"
                                         "QPushButton:pressed { color: %2; }")
                              .arg(css(kPickerBarTextColor), css(kPickerBarPressedTextColor)));
    return button;
}

}  // namespace

PickerToolbar::PickerToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toolbar { background: black; }"));
    cancel_ = barButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    done_ = barButton(QStringLiteral("确认"), this);
    done_->setObjectName(QStringLiteral("doneButton"));
    // Tag 10 lets code find the done button by its view tag.
    uikit::setViewTag(done_, kDoneTag);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(cancel_);
    // The stretch pushes "取消" to the left end and "确认" to the right end.
    layout->addStretch();
    layout->addWidget(done_);
    connect(cancel_, &QPushButton::clicked, this, &PickerToolbar::cancelClicked);
    connect(done_, &QPushButton::clicked, this, &PickerToolbar::doneClicked);
}

PickerPanel::PickerPanel(QWidget* parent) : QWidget(parent), toolbar_(new PickerToolbar(this)) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PickerPanel, .PickerPanel { background: white; }"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Takes the parent's width, or 320 without a parent, and is always kHeight (256) high.
    resize(parent ? parent->width() : 320, kHeight);
    // The lambdas call the pure virtuals through this, so the subclass's overrides answer.
    connect(toolbar_, &PickerToolbar::cancelClicked, this, [this] { btnCancelClick(); });
    connect(toolbar_, &PickerToolbar::doneClicked, this, [this] { btnOKClick(); });
}

QSize PickerPanel::sizeHint() const {
    const QWidget* host = parentWidget();
    // Follows the host's width at the time it is asked.
    return QSize(host ? host->width() : width(), kHeight);
}

void PickerPanel::setPicker(QWidget* picker) {
    picker_ = picker;
    // The handler ignores its event, so calling it with null places the new picker at once.
    resizeEvent(nullptr);
}

void PickerPanel::resizeEvent(QResizeEvent*) {
    toolbar_->setGeometry(0, 0, width(), PickerToolbar::kHeight);
    if (picker_) {
        // The picker sits just below the 40-point toolbar and is 216 high.
        picker_->setGeometry(0, PickerToolbar::kHeight, width(), kPickerHeight);
    }
}

void PickerPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape always cancels, wherever the focus is.
        btnCancelClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button reached by Tab answers for itself, as a dialog's does: Return on "取消" takes nothing.
        if (QAbstractButton* focused = uikit::focusedButtonIn(this)) {
            focused->click();
        } else {
            btnOKClick();
        }
        return;
    default:
        // Other keys get QWidget's default handling.
        QWidget::keyPressEvent(event);
    }
}

}  // namespace briarton
