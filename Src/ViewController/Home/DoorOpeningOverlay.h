#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "Door/openDoor/DoorFeedback.h"
#include "Door/openDoor/OpenDoorController.h"

class QLabel;

namespace briarton {

namespace uikit {
class PictureOverlay;
}

// The launcher's door opening: one attempt at a time with the full-window overlay over it. It is
// owned by the tab screen, not by the launcher item that was tapped, because the launcher is
// rebuilt whenever its row is drawn again while the attempt runs.
//
// The overlay ("open_door_background.png", the icon and the "正在努力开门中..." text) takes every
// touch while it shows, so one tap starts one attempt. The attempt's result turns the icon to
// "open_door_pre.png", shows the result's text and hides the overlay 3 seconds later; so does the
// end of the door link. Every attempt ends with a shown result: the attempt's own deadline gives
// one, and should none come a little after it, the overlay says so itself and goes. Reports that
// arrive once the overlay is gone are dropped. The attempt's alerts show over the window and its
// vibration is a short sound and a pulse of the icon. Main thread only.
class DoorOpeningOverlay : public QObject, private OpenDoorDelegate, private DoorFeedback {
    Q_OBJECT
public:
    // A new attempt whose alerts and vibration go to the feedback; none when no attempt can start.
    using AttemptMaker = std::function<std::unique_ptr<OpenDoorController>(DoorFeedback& feedback)>;

    static constexpr const char* kWorking = "正在努力开门中...";
    static constexpr std::chrono::milliseconds kResultShown{3'000};
    // Past the attempt's own deadline, the overlay gives up by itself.
    static constexpr std::chrono::milliseconds kGuard = OpenDoorTimings{}.deadline + std::chrono::seconds(5);

    explicit DoorOpeningOverlay(AttemptMaker maker, QObject* parent = nullptr);
    ~DoorOpeningOverlay() override;

    // How long a result shows, and how long the overlay waits for one before it gives up.
    void setTimings(std::chrono::milliseconds resultShown, std::chrono::milliseconds guard);

    // Starts an attempt, its bound running from this call (the tap), and puts its overlay over the
    // window that holds the widget; false, and nothing started, while the overlay of an earlier
    // attempt still shows.
    bool start(QWidget* inWindow);
    bool isShown() const { return !openDoorBg_.isNull(); }

    // The overlay's parts while it shows.
    QWidget* openDoorBg() const;
    QLabel* openDoorIcon() const { return openDoorIcon_; }
    QLabel* tips() const { return tips_; }

    // Removes the overlay and ends the attempt; a second call does nothing.
    void hideGuideView();

signals:
    // The attempt's result, as shown.
    void resultShown(const QString& text);

private:
    void openDoorResult(const Dict& result) override;
    void disconnectDevice() override;
    void vibrate() override;
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override;

    void showResult(const QString& text);
    void layOut();

    AttemptMaker maker_;
    std::unique_ptr<OpenDoorController> attempt_;
    QPointer<uikit::PictureOverlay> openDoorBg_;
    QLabel* openDoorIcon_ = nullptr;
    QLabel* tips_ = nullptr;
    QTimer hideTimer_;
    QTimer guardTimer_;
};

}  // namespace briarton
