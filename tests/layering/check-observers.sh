#!/usr/bin/env bash
# Screens hear the managers through one mechanism: the reply desk (ViewController/Base/ReplyDesk),
# which a screen reaches through BaseViewController::observe and ask. An observer added to the
# notification center by hand, or a handle of one kept by a screen, bypasses the desk's check of
# whose reply it is; this fails on each.
# Usage: check-observers.sh SOURCE_ROOT
set -uo pipefail
root="${1:?source root}"
. "$(dirname "$0")/forbid.sh"
forbid "$root/Src/ViewController" '\baddObserver[[:space:]]*\(|\bObservation[[:space:]]+[A-Za-z_]+_?;' \
    '^\./Base/ReplyDesk\.(h|cpp):' \
    'an observer by hand; hear it through the reply desk (observe, ReplyDesk::listen)' 'observers by hand' \
    'every screen hears through the reply desk'
