/*
 * Runs one door attempt at a time behind a full-window picture overlay. start makes the attempt
 * through the maker, becomes its delegate, builds the overlay with its icon and text, and starts
 * the guard timer. The attempt reports through openDoorResult, disconnectDevice, vibrate and
 * showAlert. showResult swaps the icon and text, marks the overlay as answered and starts the hide
 * timer, whose timeout calls hideGuideView to end the attempt and delete the overlay. A non-null
 * openDoorBg_ is the shown state that start and the reports check.
 */
#include "ViewController/Home/DoorOpeningOverlay.h"

#include <QApplication>
#include <QLabel>
#include <QVariantAnimation>

#include <spdlog/spdlog.h>

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/PictureOverlay.h"
#include "Platform/Qt/UIKit/Window.h"
#include "Platform/Qt/WindowDoorFeedback.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

constexpr int kIconWidth = 100;
constexpr int kIconHeight = 140;

}  // namespace

// Both timers are single-shot: the hide timer ends the overlay kResultShown after a result, and
// the guard timer gives the no-door result when no result arrives within kGuard.
DoorOpeningOverlay::DoorOpeningOverlay(AttemptMaker maker, QObject* parent) : QObject(parent), maker_(std::move(maker)) {
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kResultShown);
    connect(&hideTimer_, &QTimer::timeout, this, &DoorOpeningOverlay::hideGuideView);
    guardTimer_.setSingleShot(true);
    guardTimer_.setInterval(kGuard);
    connect(&guardTimer_, &QTimer::timeout, this, [this] {
        spdlog::warn("door attempt gave no result in time; the overlay ends it");
        // showResult then starts the hide timer, so even an attempt that never reports ends
        // kResultShown later.
        showResult(QString::fromUtf8(OpenDoorController::kNoDoorFound));
    });
}

// The attempt is destroyed first, while the overlay it reports into still exists.
DoorOpeningOverlay::~DoorOpeningOverlay() {
    attempt_.reset();
    delete openDoorBg_.data();
}

void DoorOpeningOverlay::setTimings(std::chrono::milliseconds resultShown, std::chrono::milliseconds guard) {
    hideTimer_.setInterval(resultShown);
    guardTimer_.setInterval(guard);
}

QWidget* DoorOpeningOverlay::openDoorBg() const { return openDoorBg_.data(); }

bool DoorOpeningOverlay::start(QWidget* inWindow) {
    uikit::Window* window = uikit::Window::windowOf(inWindow);
    if (!window) {
        window = uikit::Window::keyWindow();
    }
    // When an overlay already shows, nothing is made, so a second tap neither starts an attempt
    // nor stacks a second overlay.
    if (isShown() || !window) {
        return false;
    }
    // The attempt's bound runs from the tap, not from when the overlay is up.
    attempt_ = maker_ ? maker_(*this) : nullptr;
    if (attempt_) {
        attempt_->setOpenDoorDelegate(this);
    }
    auto* overlay = new uikit::PictureOverlay(window, kDimmingColor, uikit::imageNamed("open_door_background.png"));
    overlay->setObjectName(WindowDoorFeedback::kDoorOverlayName);
    openDoorBg_ = overlay;
    openDoorIcon_ = new QLabel(overlay);
    openDoorIcon_->setObjectName("openDoorIcon");
    openDoorIcon_->setScaledContents(true);
    openDoorIcon_->setPixmap(uikit::imageNamed("open_door_nor.png"));
    tips_ = new uikit::Label(QString::fromUtf8(kWorking), overlay);
    tips_->setObjectName("tips");
    tips_->setAlignment(Qt::AlignCenter);
    // A failure text may be longer than the frame is wide: it takes a second line.
    tips_->setWordWrap(true);
    tips_->setFont(uikit::systemFontOfSize(15));
    tips_->setStyleSheet("color: white; background: transparent; border: 1px solid white; border-radius: 20px; padding: 0 12px;");
    // Each resize of the overlay runs layOut again, so the icon and text stay centred when the
    // window changes size.
    connect(overlay, &uikit::PictureOverlay::resized, this, &DoorOpeningOverlay::layOut);
    window->addOverlay(overlay);
    layOut();

    // The guard starts once the overlay is up, while the attempt has run since it was made.
    guardTimer_.start();
    if (!attempt_) {
        spdlog::warn("no door attempt could start");
        // Shown once the overlay is up, like a result of the procedure.
        QTimer::singleShot(0, this, [this] { showResult(QString::fromUtf8(OpenDoorController::kNoDoorFound)); });
    }
    return true;
}

void DoorOpeningOverlay::layOut() {
    if (!openDoorBg_) {
        return;
    }
    const int w = openDoorBg_->width();
    const int h = openDoorBg_->height();
    // The icon is centred and lifted 50 above the middle, with the text 20 below it. In a 375 by
    // 667 overlay the icon sits at (137, 213) and the 200 by 44 text at (87, 373).
    const int iconY = (h - kIconHeight) / 2 - 50;
    openDoorIcon_->setGeometry((w - kIconWidth) / 2, iconY, kIconWidth, kIconHeight);
    tips_->setGeometry((w - 200) / 2, iconY + kIconHeight + 20, 200, 44);
}

void DoorOpeningOverlay::openDoorResult(const Dict& result) {
    showResult(QString::fromStdString(textForKey(result, "value").value_or("")));
}

void DoorOpeningOverlay::showResult(const QString& text) {
    // A report after hideGuideView finds no overlay and is dropped, so a late result never brings
    // the overlay back.
    if (!openDoorBg_) {
        return;
    }
    guardTimer_.stop();
    openDoorIcon_->setPixmap(uikit::imageNamed("open_door_pre.png"));
    tips_->setText(text);
    openDoorBg_->setProperty(WindowDoorFeedback::kAnsweredProperty, true);
    // Each result restarts the timer, so the overlay stays up kResultShown after the latest one.
    hideTimer_.start();
    emit resultShown(text);
}

void DoorOpeningOverlay::disconnectDevice() {
    // The end of the door link starts the countdown only when no result has already started it, so
    // it never cuts a shown result short.
    if (openDoorBg_ && !hideTimer_.isActive()) {
        hideTimer_.start();
    }
}

void DoorOpeningOverlay::hideGuideView() {
    hideTimer_.stop();
    guardTimer_.stop();
    // Never from inside the attempt's own report: the timers call this later.
    attempt_.reset();
    if (openDoorBg_) {
        // Hidden first, the overlay gives the keyboard's focus back to where it was.
        openDoorBg_->hide();
        // Deleting the overlay also deletes the icon and text, its children, which is why their
        // raw pointers are cleared next.
        delete openDoorBg_.data();
    }
    openDoorIcon_ = nullptr;
    tips_ = nullptr;
}

void DoorOpeningOverlay::vibrate() {
    QApplication::beep();
    if (!openDoorIcon_) {
        return;
    }
    // A visible pulse: the icon swells by a tenth and settles back.
    auto* pulse = new QVariantAnimation(openDoorIcon_);
    const QRect rest = openDoorIcon_->geometry();
    pulse->setDuration(300);
    pulse->setStartValue(0.0);
    pulse->setKeyValueAt(0.5, 1.0);
    pulse->setEndValue(0.0);
    QPointer<QLabel> icon = openDoorIcon_;
    // The icon is the connection's context, so the connection ends with it. Each step grows the
    // rest rectangle by up to 5% on every side, so a 100 by 140 icon reaches 110 by 154 at the
    // peak.
    connect(pulse, &QVariantAnimation::valueChanged, openDoorIcon_, [icon, rest](const QVariant& value) {
        const int dx = static_cast<int>(rest.width() * 0.05 * value.toDouble());
        const int dy = static_cast<int>(rest.height() * 0.05 * value.toDouble());
        icon->setGeometry(rest.adjusted(-dx, -dy, dx, dy));
    });
    // The animation deletes itself when it stops; as the icon's child, it also goes if the overlay
    // is deleted mid-pulse.
    pulse->start(QAbstractAnimation::DeleteWhenStopped);
}

void DoorOpeningOverlay::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    auto* alert = new uikit::AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                       QString::fromStdString(button));
    if (openDoorBg_) {
        // The alert is shown in the widget that holds the overlay, not in the overlay itself; with
        // no overlay it shows on its own.
        alert->showIn(openDoorBg_->parentWidget());
    } else {
        alert->show();
    }
}

}  // namespace briarton
