#include "ViewController/CommonView/ListRowTap.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"

namespace briarton {

uikit::NavigationController* navigationForRowTap(const uikit::ViewController& list, int row, std::size_t rowCount) {
    uikit::NavigationController* navigation = list.navigationController();
    if (row < 0 || static_cast<std::size_t>(row) >= rowCount || !navigation ||
        navigation->topViewController() != &list) {
        return nullptr;
    }
    return navigation;
}

std::string currentLoginToken() {
    return BusinessManager::hasSharedManager()
               ? BusinessManager::sharedManager().systemAccountManager().curLoginAccountToken()
               : std::string();
}

}  // namespace briarton
