#include "ViewController/Tenement/Bill/MonthPickerSheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>

#include "Platform/Qt/UIKit/DateWheels.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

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
    wheels_->setMinimumDate(QDate(1900, 1, 1));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(wheels_, 1);

    connect(cancel, &QPushButton::clicked, this, [this] { emit cancelled(); });
    connect(ok, &QPushButton::clicked, this, [this] { emit confirmed(date()); });
    setDate(QDate::currentDate());
    hide();
}

QDate MonthPickerSheet::date() const {
    const QDate chosen = wheels_->date();
    return QDate(chosen.year(), chosen.month(), 1);
}

void MonthPickerSheet::setDate(const QDate& date) { wheels_->setDate(date); }

void MonthPickerSheet::showSheet() {
    if (shown_) {
        return;
    }
    shown_ = true;
    focusReturn_.remember(this);
    // Above every screen of the window, as long as the owner lives.
    QWidget* top = owner_->window();
    setParent(top);
    top->installEventFilter(this);
    place(false);
    show();
    raise();
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(150);
    slide->setEndValue(QPoint(0, top->height() - height()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MonthPickerSheet::hideSheet() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    focusReturn_.giveBack(this);
    QWidget* top = parentWidget();
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(400);
    slide->setEndValue(QPoint(0, top ? top->height() : y() + height()));
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        if (!shown_) {
            hide();
        }
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MonthPickerSheet::place(bool onScreen) {
    QWidget* top = parentWidget();
    const int h = kPickerHeight + kToolbarHeight;
    setGeometry(0, onScreen ? top->height() - h : top->height(), top->width(), h);
}

bool MonthPickerSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && shown_) {
        place(true);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace briarton
