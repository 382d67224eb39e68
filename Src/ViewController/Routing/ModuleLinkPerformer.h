#pragma once

#include <QPointer>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"

class QWidget;

namespace briarton {

class DoorOpeningOverlay;
class ViewControllerDelegate;

// Carries out the dispatch of a tap on a configuration item for its owner (a tab screen, a
// launcher item, an ad page): sends the statistic, pushes the screen through the owner's
// ViewControllerDelegate, shows the alerts, answers the gate's prompts and starts the door overlay.
// The decision itself is dispatchModuleLink's.
class ModuleLinkPerformer {
public:
    // jumpToindex: where the house-binding form stands in the navigation stack when the gate opens
    // it (1 over a tab screen).
    ModuleLinkPerformer(ViewControllerDelegate* pusher, DoorOpeningOverlay* door, int jumpToindex = 1);
    ~ModuleLinkPerformer();

    void setViewControllerDelegate(ViewControllerDelegate* pusher) { pusher_ = pusher; }
    void setDoorOpener(DoorOpeningOverlay* door);

    // What the tap decided, as done; host is a widget in the window that alerts and the door
    // overlay cover.
    DispatchAction perform(DispatchVariant variant, const Dict& item, QWidget* host);

    // A gate prompt (of permissionJudge), answered by this performer.
    void showPrompt(const DispatchAction& prompt, QWidget* host);

    // The context of a tap now: the current account's user type, the login token, the configured
    // web base and token rule.
    static DispatchContext currentContext();
    // The statistic a tap sends, through the configuration manager.
    static void sendStatistic(const DispatchStatistic& statistic);

private:
    // "确定" on the gate's prompt of that tag.
    void answerPrompt(int tag);

    ViewControllerDelegate* pusher_;
    QPointer<DoorOpeningOverlay> door_;
    int jumpToindex_;
    QPointer<uikit::AlertView> prompt_;
};

}  // namespace briarton
