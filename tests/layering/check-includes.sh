#!/usr/bin/env bash
# The layering of the code, checked on every include line (see docs/layers.md):
#  - no Qt below the line: the core and the door layer include no Qt header;
#  - each layer includes only itself and the layers below it, in this order:
#      Foundation < door layer < DataAccess < Communication < Business < Platform < screens < AppDelegate
#    where the door layer (Door/: device and openDoor) and the visitor pass logic
#    (ViewController/Home/visitor/Logic) are core code that needs nothing but Foundation;
#  - nothing below the screens (Foundation, the door layer, DataAccess, Communication, Business,
#    Platform) includes a file under ViewController/, not even the pass logic kept there: what a
#    lower layer needs of it moves below the screens;
#  - screens never include Communication or DataAccess: they reach the core through the managers;
#  - the screens' kit (Platform/Qt/UIKit, a library of its own) includes only itself and Foundation;
#  - the screen folders (ViewController/) keep their own order, lowest first:
#      Base and TabBar < CommonView < the feature folders < the routers' sources (Routing/*.cpp)
#    Base (with TabBar, the tab bar container its screens reach) includes no CommonView; Base,
#    TabBar and CommonView include no file of a feature folder, whatever layer that file belongs
#    to (the pass logic under Home is Home's). A router's header (Routing/*.h) hands out screens without naming
#    them: it includes nothing above CommonView, so every screen may include it to open a screen of
#    another feature; only a router's source includes the screens of several features. Feature
#    folders (Account, Home with its subfolders, Service, Tenement, Guide, any new one) include
#    nothing of each other but where the product ties them, named in ties below;
#  - every folder of the libraries below the line (Src/CMakeLists.txt) is one checked here as core,
#    the door library's as the door layer;
#  - no notification name is written as a string literal outside an announcements header.
# Usage: check-includes.sh SOURCE_ROOT. Prints every breach and fails when there is one.
set -uo pipefail
root="${1:?source root}"
cd "$root" || exit 2

failures=0

# The rank of a path under Src/ in the order above; -1 for what no rule covers.
rank_function='
    function rank(p) {
        if (p ~ /^Foundation\//) return 0
        if (p ~ /^(Door|ViewController\/Home\/visitor\/Logic)\//) return 1
        if (p ~ /^DataAccess\//) return 2
        if (p ~ /^Communication\//) return 3
        if (p ~ /^Business\//) return 4
        if (p ~ /^Platform\//) return 5
        if (p ~ /^ViewController\//) return 6
        if (p ~ /^(AppDelegate\.|main\.cpp)/) return 7
        return -1
    }
    # The place of a screen file among the screen folders: "base" (Base, TabBar), "common"
    # (CommonView), "router" (the header of a router), "routing" (the source of a router), or the
    # name of the feature folder; "" for a file of no screen folder.
    function part(p,   folder) {
        if (p !~ /^ViewController\/[^\/]+\//) return ""
        folder = p; sub(/^ViewController\//, "", folder); sub(/\/.*/, "", folder)
        if (folder == "Base" || folder == "TabBar") return "base"
        if (folder == "CommonView") return "common"
        if (folder == "Routing") return p ~ /\.h$/ ? "router" : "routing"
        return folder
    }
    function shared(q) { return q == "base" || q == "common" || q == "router" }'

# The libraries below the line take their folders from Src/CMakeLists.txt; each folder must be one
# the rules here check as core (the door library's as the door layer), or a folder could join a
# library below the line unchecked.
folders_of() {
    awk -v list="$1" '
        $0 ~ "^set\\(" list "([[:space:]]|$)" { on = 1; sub("^set\\(" list, "") }
        on { line = $0; done = sub(/\).*/, "", line); n = split(line, words, /[[:space:]]+/)
             for (i = 1; i <= n; i++) if (words[i] != "") print words[i]
             if (done) on = 0 }' Src/CMakeLists.txt
}
library_breaches=$(
    for list in FOUNDATION_DIRS DOOR_DIRS CORE_DIRS; do
        folders=$(folders_of "$list")
        [ -n "$folders" ] || echo "Src/CMakeLists.txt: no folders found for $list"
        for folder in $folders; do echo "$list $folder"; done
    done | awk "$rank_function"'
        {
            r = rank($2 "/")
            if ($1 == "DOOR_DIRS" && r != 1)
                print "Src/CMakeLists.txt: the door library holds " $2 ", which these rules do not check as the door layer"
            else if (r < 0 || r > 4)
                print "Src/CMakeLists.txt: " $1 " puts " $2 " below the line, where these rules do not check it as core"
        }')
if [ -n "$library_breaches" ]; then
    echo "$library_breaches"
    failures=$((failures + $(echo "$library_breaches" | wc -l)))
fi

# Where the product ties one feature folder to another, as "including folder|included file": the
# house picker of the account screens and the house a form takes from it, for every form that needs
# a house; and the property tab, which is the home tab with its own rows.
ties='Home|ViewController/Account/AccountListRootViewController.h
Home|ViewController/Account/CertifiedHouse.h
Tenement|ViewController/Account/AccountListRootViewController.h
Tenement|ViewController/Account/CertifiedHouse.h
Tenement|ViewController/Home/HomeRootViewController.h'
# One pass over every include line of Src/.
breaches=$(find Src -name '*.h' -o -name '*.cpp' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' |
    awk -v root="$root" -v ties="$ties" "$rank_function"'
    BEGIN {
        n = split(ties, lines, "\n"); for (i = 1; i <= n; i++) tied[lines[i]] = 1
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
        below = path !~ /^ViewController\// && from <= 5
        if (below && included ~ /^ViewController\//)
            print file ":" number ": below the screens nothing includes a screen folder; move what it needs below them: " included
        else if (from == 1 && to > 1)
            print file ":" number ": door or pass logic reaches above Foundation: " included
        else if (to > from)
            print file ":" number ": includes upward: " included
        else if (from == 6 && included ~ /^(Communication|DataAccess)\//)
            print file ":" number ": a screen includes " included "; go through the managers"
        else if (path ~ /^Platform\/Qt\/UIKit\// && included !~ /^(Foundation|Platform\/Qt\/UIKit)\//)
            print file ":" number ": the kit stands on Foundation and Qt alone: " included
        else if (path ~ /^ViewController\// && included ~ /^ViewController\//) {
            a = part(path); b = part(included)
            if (a == "" || b == "" || a == b || a == "routing") next
            if (a == "base" && b == "common")
                print file ":" number ": Base stands below CommonView: " included
            else if (shared(a) && !shared(b))
                print file ":" number ": the shared screen folders and the headers of the routers include no feature or router source: " included
            else if (!shared(a) && !shared(b) && !((a "|" included) in tied))
                print file ":" number ": the feature folders stand apart (" a " includes " b "); share it through Base or CommonView, or open it through Routing: " included
        }
    }')
if [ -n "$breaches" ]; then
    echo "$breaches"
    failures=$((failures + $(echo "$breaches" | wc -l)))
fi

# Notification names: the announcements headers hold them; everything else names them from there.
names=$(grep -rnE --include='*.h' --include='*.cpp' \
             '"(REQUEST|UPLOAD|ISSHOW|APNS)_[A-Z0-9_]*"|"[A-Z][A-Z0-9]*(_[A-Z0-9]+)*_(RESPONSE|UI)"' \
             Src tests bench |
         grep -vE '^[^:]*(Announcements|Notifications)\.h:')
# Every name an announcements header defines (and its "_UI" form), and every constant named
# ...Notification, whatever its spelling: written as text anywhere else, it is a second spelling.
# (The headers' user-info keys are camel case and are not names.)
holders=$(find Src -name '*Announcements.h' -o -name '*Notifications.h' | sort)
defined=$( { grep -hoE '(Announcement [A-Za-z0-9_]+\{|= )"[^"]+"' $holders
             grep -rhoE --include='*.h' --include='*.cpp' '[A-Za-z0-9_]*Notification = "[^"]+"' Src; } |
           sed -E 's/^[^"]*"([^"]+)"$/\1/' | grep -E '^([A-Z][A-Z0-9_]*|k[A-Z][A-Za-z0-9]*)$' | sort -u)
literals=$(echo "$defined" | sed -E 's/.*/"&"\n"&_UI"/')
owners=$(grep -rlE --include='*.h' --include='*.cpp' '[A-Za-z0-9_]*Notification = "[^"]+"' Src)
if [ -n "$defined" ]; then
    spelled=$(grep -rnF --include='*.h' --include='*.cpp' -f <(printf "%s\n" "$literals") Src tests bench |
              grep -vE '^[^:]*(Announcements|Notifications)\.h:' |
              grep -vF -f <(echo "$owners" | sed 's/$/:/'))
    names=$(printf '%s\n%s\n' "$names" "$spelled" | grep -v '^$' | sort -u)
fi
if [ -n "$names" ]; then
    echo "$names" | sed 's/$/  <- a notification name written as text; name it through its announcements header/'
    failures=$((failures + $(echo "$names" | wc -l)))
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures layering breaches"
    exit 1
fi
echo "layering holds"
