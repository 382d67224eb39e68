/*
 * Maps a configured item to a PropertyModuleAction from its linkType, its link code and the user
 * type; the place is not read, so both places get the same answer.
 */
#include "ViewController/Tenement/PropertyModuleDispatch.h"

#include "ViewController/Base/ScreenText.h"

namespace briarton {

PropertyModuleAction propertyModuleAction(const Dict& item, const QString& userType, PropertyModulePlace) {
    using Action = PropertyModuleAction;
    // Any linkType but "01", including a missing one, gives the web page without the link being
    // looked at.
    if (screenText(item, "linkType") != QLatin1String("01")) {
        return Action::WebPage;
    }
    const QString link = screenText(item, "link");
    const bool gated = link == QLatin1String("10001") || link == QLatin1String("10002") ||
                       link == QLatin1String("10003") || link == QLatin1String("10019");
    // The gate comes before the four gated screens; user types other than these two fall through
    // to them.
    if (gated && userType == QLatin1String("04")) {
        return Action::AskToAuthenticate;
    }
    if (gated && userType == QLatin1String("05")) {
        return Action::AskToRegister;
    }
    if (link == QLatin1String("10001")) {
        return Action::ComplaintList;
    }
    if (link == QLatin1String("10002")) {
        return Action::ReportList;
    }
    if (link == QLatin1String("10003")) {
        return Action::BillQuery;
    }
    if (link == QLatin1String("20001")) {
        return Action::ServiceModules;
    }
    if (link == QLatin1String("10019")) {
        return Action::DoorOpening;
    }
    if (link == QLatin1String("10005") || link == QLatin1String("10006")) {
        return Action::NotOpenYet;
    }
    return Action::Nothing;
}

}  // namespace briarton
