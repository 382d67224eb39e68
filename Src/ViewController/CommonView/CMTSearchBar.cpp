/*
 * A search bar made of a line edit and a cancel button placed by hand in layoutParts, which runs
 * on every resize and whenever the button is shown or hidden. paintEvent stretches the optional
 * bar and field images behind them. The field's edits, return key and focus-in, and the button's
 * click, are re-emitted as the bar's own signals.
 */
#include "ViewController/CommonView/CMTSearchBar.h"
#include "ViewController/Base/Palette.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace briarton {

namespace {

constexpr int kSearchBarMargin = 8;
constexpr int kFieldHeight = 28;
constexpr int kCancelWidth = 52;

}  // namespace

CMTSearchBar::CMTSearchBar(QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), cancelButton_(new QPushButton(this)) {
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setFrame(false);
    field_->setClearButtonEnabled(true);
    field_->setTextMargins(24, 0, 4, 0);
    QFont font;
    font.setPixelSize(14);
    field_->setFont(font);
    // A transparent field lets fieldBackground_, painted by the bar, show through behind the text.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(css(kInputTextColor)));
    field_->installEventFilter(this);
    // textEdited fires on user edits only, so setText does not emit textDidChange.
    connect(field_, &QLineEdit::textEdited, this, &CMTSearchBar::textDidChange);
    connect(field_, &QLineEdit::returnPressed, this, &CMTSearchBar::searchButtonClicked);

    cancelButton_->setObjectName(QStringLiteral("searchCancelButton"));
    cancelButton_->setFlat(true);
    cancelButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(css(kCancelTextColor)));
    // Stays hidden until setShowsCancelButton(true).
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &CMTSearchBar::cancelButtonClicked);
    setFixedHeight(44);
}

void CMTSearchBar::setBackgroundImage(const QPixmap& image) {
    background_ = image;
    update();
}

void CMTSearchBar::setSearchFileBackgroundImage(const QPixmap& image) {
    fieldBackground_ = image;
    update();
}

void CMTSearchBar::setCancelButtonBackgroundImage(const QPixmap& image) {
    // The title is set on every call; a null image clears the icon rather than keeping an old one.
    cancelButton_->setText(QStringLiteral("取消"));
    cancelButton_->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

void CMTSearchBar::setPlaceholder(const QString& placeholder) { field_->setPlaceholderText(placeholder); }

void CMTSearchBar::setShowsCancelButton(bool shows) {
    showsCancelButton_ = shows;
    cancelButton_->setVisible(shows);
    // The field's width depends on the flag, so the parts are placed again.
    layoutParts();
}

QString CMTSearchBar::text() const { return field_->text(); }
void CMTSearchBar::setText(const QString& text) { field_->setText(text); }
// After this, the next focus-in on the field emits textDidBeginEditing again.
void CMTSearchBar::resignFirstResponder() { field_->clearFocus(); }

bool CMTSearchBar::eventFilter(QObject* watched, QEvent* event) {
    // Only watches for focus-in; the event is still passed on, so the field gets focus as usual.
    if (watched == field_ && event->type() == QEvent::FocusIn) {
        emit textDidBeginEditing();
    }
    return QWidget::eventFilter(watched, event);
}

void CMTSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull()) {
        painter.drawPixmap(rect(), background_);
    }
    if (!fieldBackground_.isNull()) {
        // The field is a child of the bar, so its geometry is already in the bar's coordinates and
        // the image lands right behind it.
        painter.drawPixmap(field_->geometry(), fieldBackground_);
    }
}

void CMTSearchBar::resizeEvent(QResizeEvent*) { layoutParts(); }

void CMTSearchBar::layoutParts() {
    const int cancel = showsCancelButton_ ? kCancelWidth : 0;
    // Example at 320 wide, 44 high with the button shown: the field goes at (8,8), 320-16-52=252
    // wide; the button at x=320-8-52+4=264, 48 wide, leaving a 4-pixel gap after the field. The
    // button is placed even while hidden.
    field_->setGeometry(kSearchBarMargin, (height() - kFieldHeight) / 2, width() - 2 * kSearchBarMargin - cancel, kFieldHeight);
    cancelButton_->setGeometry(width() - kSearchBarMargin - kCancelWidth + 4, (height() - kFieldHeight) / 2, kCancelWidth - 4,
                               kFieldHeight);
    update();
}

}  // namespace briarton
