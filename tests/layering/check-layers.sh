#!/usr/bin/env bash
# Every layer that covers a screen is the kit's OverlayBackdrop or lies in one, which takes the keys
# with the touches (docs/screens.md). A guard of the touches made by hand (a widget that stops the
# mouse from reaching its parent) or a keyboard cover made apart from the layer leaves the other half
# out; this fails on each.
# Usage: check-layers.sh SOURCE_ROOT
set -uo pipefail
root="${1:?source root}"
. "$(dirname "$0")/forbid.sh"
forbid "$root/Src" 'WA_NoMousePropagation|new[[:space:]]+(uikit::)?KeyboardCover\b' \
    '^\./Platform/Qt/UIKit/OverlayBackdrop\.cpp:' \
    'a covering layer by hand; derive from uikit::OverlayBackdrop or lay the widget in one' \
    'covering layers by hand' 'every covering layer is an OverlayBackdrop'
