#!/usr/bin/env bash
# The layering of the code, checked on every include line (see ARCHITECTURE.md):
#  - no Qt below the line: the core and the door layer include no Qt header;
#  - each layer includes only itself and the layers below it, in this order:
#      Foundation < door layer < DataAccess < Communication < Business < Platform < screens < AppDelegate
#    where the door layer (ViewController/Home/device and openDoor) and the visitor pass logic
#    (ViewController/Home/visitor/Logic) are core code that needs nothing but Foundation;
#  - screens never include Communication or DataAccess: they reach the core through the managers;
#  - no notification name is written as a string literal outside an announcements header.
# Usage: check-includes.sh SOURCE_ROOT. Prints every breach and fails when there is one.
set -uo pipefail
root="${1:?source root}"
cd "$root" || exit 2

failures=0

# One pass over every include line of Src/.
breaches=$(find Src -name '*.h' -o -name '*.cpp' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' |
    awk -v root="$root" '
    function rank(p) {
        if (p ~ /^Foundation\//) return 0
        if (p ~ /^ViewController\/Home\/(device|openDoor|visitor\/Logic)\//) return 1
        if (p ~ /^DataAccess\//) return 2
        if (p ~ /^Communication\//) return 3
        if (p ~ /^Business\//) return 4
        if (p ~ /^Platform\//) return 5
        if (p ~ /^ViewController\//) return 6
        if (p ~ /^(AppDelegate\.|main\.cpp)/) return 7
        return -1
    }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        number = rest; sub(/:.*/, "", number)
        text = substr(rest, length(number) + 2)
        path = file; sub(/^Src\//, "", path)
        from = rank(path)
        if (from < 0) next
        if (text ~ /#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]*|qt[A-Za-z0-9]*)[\/>]/) {
            if (from <= 4) print file ":" number ": Qt below the line: " text
            next
        }
        if (!match(text, /"[^"]+"/)) next
        included = substr(text, RSTART + 1, RLENGTH - 2)
        to = rank(included)
        if (to < 0) next
        if (from == 1 && to > 1)
            print file ":" number ": door or pass logic reaches above Foundation: " included
        else if (to > from)
            print file ":" number ": includes upward: " included
        else if (from == 6 && included ~ /^(Communication|DataAccess)\//)
            print file ":" number ": a screen includes " included "; go through the managers"
    }')
if [ -n "$breaches" ]; then
    echo "$breaches"
    failures=$(echo "$breaches" | wc -l)
fi

# Notification names: the announcements headers hold them; everything else names them from there.
names=$(grep -rnE --include='*.h' --include='*.cpp' \
             '"(REQUEST|UPLOAD|ISSHOW|APNS)_[A-Z0-9_]*"|"[A-Z][A-Z0-9]*(_[A-Z0-9]+)*_(RESPONSE|UI)"' \
             Src tests bench |
         grep -vE '^[^:]*(Announcements|Notifications)\.h:')
if [ -n "$names" ]; then
    echo "$names" | sed 's/$/  <- a notification name written as text; name it through its announcements header/'
    failures=$((failures + $(echo "$names" | wc -l)))
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures layering breaches"
    exit 1
fi
echo "layering holds"
