#!/usr/bin/env bash
# Every layer that covers a screen is the kit's OverlayBackdrop or lies in one, which takes the keys
# with the touches (docs/screens.md). A layer made by hand takes one of these forms, and leaves the keys
# (or the touches) to the screen beneath; this fails on each:
# - a guard of the touches or the keys of its own: a widget that stops the mouse from reaching its
#   parent, a keyboard cover made apart from the layer, a grab, a modal window;
# - a window of its own over the phone's window: a popup, tool, dialog or frameless window;
# - one of Qt's own popups and dialogs (a menu, a combo box's list, a message box, a file dialog),
#   or a dialog's or menu's loop;
# - a widget raised over its siblings that is given the whole of its host (its rect or size, its
#   width and height) or is put into the window over every screen: a drop-down over a list, a sheet
#   slid up over the window, a picture over a list's navigation;
# - an event filter on the whole application that keeps taps or keys from where they went.
# A line grep cannot see every way a widget comes to lie over another (one made last lies on top
# without a raise, and sizes come through variables), so these are the forms the code has taken.
# Usage: check-layers.sh SOURCE_ROOT
set -uo pipefail
root="${1:?source root}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/forbid.sh"
src="$root/Src"
[ -d "$src" ] || exit 2

# The lines of the sources that match, comments and includes left out.
sources() {
    (cd "$src" && grep -rnE --include='*.h' --include='*.cpp' "$1" . | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|#include)')
}

# The kit's covering layer and what it is made of.
kit='^\./Platform/Qt/UIKit/(OverlayBackdrop|KeyboardCover)\.cpp:'
# A class of the kit's layer's own kind (derived from it) is the covering layer itself.
derived=$(cd "$src" && grep -rlE --include='*.h' 'public[[:space:]]+(uikit::)?OverlayBackdrop\b' . |
    sed -E 's|\.h$||; s|[.[\^$*+?(){}\|]|\\&|g; s|^|^|; s|$|\\.(h\|cpp):|' | paste -sd'|' -)
layers="$kit${derived:+|$derived}"

status=0
judge "$(sources 'WA_NoMousePropagation|new[[:space:]]+(uikit::)?KeyboardCover\b|\b(grabMouse|grabKeyboard|setWindowModality|setModal)[[:space:]]*\(|WA_ShowModal')" \
    '^\./Platform/Qt/UIKit/OverlayBackdrop\.cpp:' \
    'a covering layer by hand; derive from uikit::OverlayBackdrop or lay the widget in one' \
    'covering layers by hand' 'no guard of the touches or keys by hand' || status=1

judge "$(sources 'Qt::(Popup|Tool|Dialog|Sheet|Drawer|SplashScreen|ToolTip|Window|SubWindow|FramelessWindowHint|WindowStaysOnTopHint|X11BypassWindowManagerHint|BypassWindowManagerHint)\b')" \
    '^$' \
    'a window of its own over the phone'"'"'s window; lay the widget in a uikit::OverlayBackdrop' \
    'windows over the window' 'no window of its own over the window' || status=1

# Qt's file dialog is the photo chooser, made a plain widget (Qt::Widget) and laid in the kit's layer
# (PhotoIntake's makeChooser); the start-blocked window waits in a loop of its own before any screen.
judge "$(sources '\b(QDialog|QMenu|QComboBox|QFontComboBox|QMessageBox|QInputDialog|QProgressDialog|QColorDialog|QFontDialog|QFileDialog|QErrorMessage|QWizard|QSplashScreen|QCompleter|QCalendarWidget|QToolTip|QWhatsThis|QDockWidget|QMainWindow|QDateTimeEdit|QDateEdit|QTimeEdit)\b|\b(createStandardContextMenu|showPopup|setCalendarPopup)\b|(\.|->)(exec|popup)[[:space:]]*\(')" \
    '^\./ViewController/CommonView/PhotoIntake\.(h|cpp):[0-9]+:.*\bQFileDialog\b|^\./Platform/Qt/StartBlockedWindow\.cpp:[0-9]+:[[:space:]]*loop\.exec\(\);' \
    "one of Qt's own popups or dialogs; use the kit's alerts, sheets and pickers (showMessage, confirm, BottomSheet)" \
    "Qt popups or dialogs" "no Qt popup or dialog" || status=1

# The window stacks its presented screens and its overlays (each an OverlayBackdrop); the side drawer
# slides its screen aside to show the drawer beside it, covering nothing, and a tap on the screen's
# uncovered edge closes the drawer.
found=$(cd "$src" && find . \( -name '*.h' -o -name '*.cpp' \) | sort | xargs awk -f "$here/layers.awk")
judge "$(echo "$found" | grep -E '^[^:]+:[0-9]+:raised:' | sed -E 's/:raised:/:/')" \
    "$layers|^\./Platform/Qt/UIKit/Window\.cpp:|^\./ViewController/CommonView/SideNavigationController\.cpp:" \
    'a widget laid over a screen by hand; lay it in a uikit::OverlayBackdrop (or BottomSheet)' \
    'layers laid over a screen by hand' 'no widget laid over a screen by hand' || status=1
judge "$(echo "$found" | grep -E '^[^:]+:[0-9]+:filter:' | sed -E 's/:filter:/:/')" \
    "$layers|^\./ViewController/CommonView/SideNavigationController\.cpp:" \
    "taps or keys kept by a filter on the whole application; a covering layer takes what it covers" \
    'application filters that keep taps or keys' 'no application filter keeps taps or keys' || status=1

exit $status
