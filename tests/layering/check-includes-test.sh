#!/usr/bin/env bash
# The include check on a copy of the tree with one include line added, case by case: the screen
# folders' order holds the lines it must refuse and lets through the ties the product makes, and
# nothing below the screens reaches into a screen folder, whatever the file it names is.
# Usage: check-includes-test.sh SOURCE_ROOT
set -uo pipefail
root="${1:?source root}"
check="$(dirname "$0")/check-includes.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/Src" "$scratch/Src"

failures=0
# file that gets the line | the file it includes | "holds" or the words the check must say
while IFS='|' read -r file included expected; do
    [ -n "$file" ] || continue
    target="$scratch/Src/$file"
    mkdir -p "$(dirname "$target")"
    [ -e "$target" ] && cp "$target" "$target.kept"
    printf '#include "%s"\n' "$included" >>"$target"
    said=$(bash "$check" "$scratch" 2>&1)
    status=$?
    if [ -e "$target.kept" ]; then mv "$target.kept" "$target"; else rm "$target"; fi
    if [ "$expected" = holds ]; then
        [ "$status" -eq 0 ] && continue
        echo "FAIL: $file including $included should hold, but the check says:"
    else
        # Not "echo | grep -q": grep leaves at the first match, and under pipefail the echo that then
        # writes into a closed pipe fails the case now and then.
        [ "$status" -ne 0 ] && grep -qF "Src/$file" <<<"$said" && grep -qF "$expected" <<<"$said" && continue
        echo "FAIL: $file including $included should be refused with \"$expected\"; the check says:"
    fi
    echo "$said" | sed 's/^/    /'
    failures=$((failures + 1))
done <<'CASES'
ViewController/Account/MyRootViewController.cpp|ViewController/Home/News/NewsListViewController.h|the feature folders stand apart (Account includes Home)
ViewController/Home/ActivityListViewController.cpp|ViewController/Service/ServiceViewController.h|the feature folders stand apart (Home includes Service)
ViewController/Home/HomeRootViewController.h|ViewController/Tenement/TenementRootViewController.h|the feature folders stand apart (Home includes Tenement)
ViewController/Service/ServiceViewController.cpp|ViewController/Account/AccountListRootViewController.h|the feature folders stand apart (Service includes Account)
ViewController/Guide/NewGuidePage.cpp|ViewController/Account/LoginRootViewController.h|the feature folders stand apart (Guide includes Account)
ViewController/Service/YellowViewController.cpp|ViewController/Account/InvitationCode.h|the feature folders stand apart (Service includes Account)
ViewController/Service/CallCenterViewController.cpp|ViewController/Account/AccountScreenSupport.h|the feature folders stand apart (Service includes Account)
ViewController/CommonView/PhotoIntake.cpp|ViewController/Home/HomeRootViewController.h|include no feature or router source
ViewController/Base/BaseViewController.cpp|ViewController/Account/LoginRootViewController.h|include no feature or router source
ViewController/TabBar/CMTabBar.cpp|ViewController/Home/HomeRootViewController.h|include no feature or router source
ViewController/Base/PhoneCall.cpp|ViewController/CommonView/AutoDismissView.h|Base stands below CommonView
ViewController/Routing/ModuleScreens.h|ViewController/Service/ServiceViewController.h|include no feature or router source
ViewController/Home/HouseRental/HouseRentalRootViewController.cpp|ViewController/Account/AccountListRootViewController.h|holds
ViewController/Tenement/Bill/BillQuery.cpp|ViewController/Account/CertifiedHouse.h|holds
ViewController/Tenement/TenementRootViewController.cpp|ViewController/Home/HomeRootViewController.h|holds
ViewController/Account/SettingRootViewController.cpp|ViewController/Routing/ModuleScreens.h|holds
ViewController/Routing/PushJump.cpp|ViewController/Tenement/Bill/BillRootViewController.h|holds
ViewController/CommonView/WebViewController.cpp|ViewController/Base/PhoneCall.h|holds
ViewController/Base/BaseViewController.cpp|ViewController/Routing/ModuleScreens.h|holds
ViewController/CommonView/WebPageView.h|ViewController/Home/device/TimerSource.h|include no feature or router source
ViewController/Base/ScreenViews.cpp|ViewController/Home/visitor/Logic/VisitorPassForm.h|include no feature or router source
ViewController/Account/MyRootViewController.cpp|ViewController/Home/visitor/Logic/VisitorPassForm.h|the feature folders stand apart (Account includes Home)
Platform/Qt/AppDoorServices.h|ViewController/Home/openDoor/OpenDoorController.h|below the screens nothing includes a screen folder
Business/Door/AccountDoorAccess.h|ViewController/Home/visitor/Logic/VisitorPassForm.h|below the screens nothing includes a screen folder
Door/device/DHBle.h|ViewController/Home/visitor/Logic/QRCodeGenerator.h|below the screens nothing includes a screen folder
Platform/Qt/UIKit/TableView.cpp|ViewController/Base/ScreenViews.h|below the screens nothing includes a screen folder
Foundation/Log.cpp|ViewController/Base/BaseViewController.h|below the screens nothing includes a screen folder
Door/openDoor/OpenDoorController.cpp|Business/Door/AccountDoorAccess.h|door or pass logic reaches above Foundation
Door/device/DHBle.cpp|Foundation/Dict.h|holds
Business/Door/AccountDoorAccess.h|Door/openDoor/DoorAccessSource.h|holds
Platform/Qt/AppDoorServices.h|Door/device/TimerSource.h|holds
ViewController/CommonView/WebPageView.h|Door/device/TimerSource.h|holds
ViewController/Home/visitor/VisitorRootViewController.cpp|ViewController/Home/visitor/Logic/VisitorPassForm.h|holds
CASES

if [ "$failures" -gt 0 ]; then
    echo "$failures cases of the include check went wrong"
    exit 1
fi
echo "the include check refuses and lets through what it should"
