/*
 * A bottom-sheet month picker: a toolbar with "取消" and "确认" over month-mode date wheels, made
 * hidden and set to the current month. The buttons and the Escape and Return keys all end in the
 * cancelled or confirmed signals, and confirmed carries date(), so its day is always the first.
 * Showing, hiding and the shown state go through uikit::BottomSheet, against the owner given at
 * construction.
 */
#include "ViewController/Tenement/Bill/MonthPickerSheet.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/DateWheels.h"
#include "Platform/Qt/UIKit/FocusedButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// The bar's two buttons share one look: flat, borderless, 17-point dark text, with 12 pixels of
// padding on each side.
QPushButton* monthBarButton(const QString& title, const char* name, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setFont(uikit::systemFontOfSize(17));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; padding: 0 12px; border: none; }").arg(css(kDarkTextColor)));
    return button;
}

}  // namespace

// The owner is the parent and, kept in owner_, the widget that showSheet presents against.
MonthPickerSheet::MonthPickerSheet(QWidget* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("monthPicker"));
    setAutoFillBackground(true);
    setPalette(QPalette(kSheetBackgroundColor));

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("monthToolbar"));
    toolbar->setAutoFillBackground(true);
    toolbar->setPalette(QPalette(kSeparatorColor));
    toolbar->setFixedHeight(kToolbarHeight);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* cancel = monthBarButton(QStringLiteral("取消"), "btnCancel", toolbar);
    auto* ok = monthBarButton(QStringLiteral("确认"), "btnOK", toolbar);
    bar->addWidget(cancel);
    bar->addStretch();
    bar->addWidget(ok);

    wheels_ = new uikit::DateWheels(this);
    wheels_->setObjectName(QStringLiteral("monthWheels"));
    wheels_->setMode(uikit::DateWheels::Mode::Month);
    // Months before January 1900 cannot be picked.
    wheels_->setMinimumDate(QDate(1900, 1, 1));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(wheels_, 1);
    // The keys go to the wheels once it shows.
    setFocusProxy(wheels_);

    connect(cancel, &QPushButton::clicked, this, [this] { emit cancelled(); });
    connect(ok, &QPushButton::clicked, this, [this] { emit confirmed(date()); });
    // Starts on this month; date() drops the day.
    setDate(QDate::currentDate());
    hide();
}

// Day 17 of month 3 on the wheels reads back as day 1 of month 3 of the same year.
QDate MonthPickerSheet::date() const {
    const QDate chosen = wheels_->date();
    return QDate(chosen.year(), chosen.month(), 1);
}

void MonthPickerSheet::setDate(const QDate& date) { wheels_->setDate(date); }

void MonthPickerSheet::showSheet() { uikit::BottomSheet::present(this, owner_); }

void MonthPickerSheet::hideSheet() { uikit::BottomSheet::dismiss(this); }

bool MonthPickerSheet::isShown() const { return uikit::BottomSheet::isPresented(this); }

QSize MonthPickerSheet::sizeHint() const {
    const QWidget* host = parentWidget();
    // Height 256 + 40 = 296; the width follows the parent, so the sheet spans it, or is its own
    // width when it has no parent.
    return QSize(host ? host->width() : width(), kPickerHeight + kToolbarHeight);
}

void MonthPickerSheet::keyPressEvent(QKeyEvent* event) {
    // Escape and Return are taken here and go no further; every other key goes on to QWidget.
    switch (event->key()) {
    case Qt::Key_Escape:
        emit cancelled();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The button reached by Tab answers for itself, as a dialog's does.
        if (QAbstractButton* focused = uikit::focusedButtonIn(this)) {
            focused->click();
        } else {
            emit confirmed(date());
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace briarton
