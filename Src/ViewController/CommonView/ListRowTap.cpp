/*
 * Helps list screens: a row tap gets the list's navigation controller only while the row exists
 * and the list is on top, and the login token is read through the business layer.
 */
#include "ViewController/CommonView/ListRowTap.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ReplyDesk.h"

namespace briarton {

uikit::NavigationController* navigationForRowTap(const uikit::ViewController& list, int row, std::size_t rowCount) {
    uikit::NavigationController* navigation = list.navigationController();
    // A negative row fails before the size_t cast, so -1 never wraps to a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= rowCount || !navigation ||
        navigation->topViewController() != &list) {
        return nullptr;
    }
    return navigation;
}

std::string currentLoginToken() {
    BusinessManager* managers = businessManager();
    return managers ? managers->systemAccountManager().curLoginAccountToken() : std::string();
}

}  // namespace briarton
