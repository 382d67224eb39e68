/*
 * Turns a binding's codes into the texts and colours the lists show, and takes a certified-house
 * reply into a form's house list and its chosen house.
 */
#include "ViewController/Account/CertifiedHouse.h"

#include "Foundation/DictionaryExtra.h"

#include "ViewController/Base/ScreenText.h"

namespace briarton {

QString identityTextOfCheckType(const QString& checkType) {
    if (checkType == QLatin1String("01")) {
        return QStringLiteral("业主");
    }
    if (checkType == QLatin1String("02")) {
        return QStringLiteral("业主家属");
    }
    if (checkType == QLatin1String("03")) {
        return QStringLiteral("租客");
    }
    return {};
}

BindingState bindingStateOf(const QString& certificateStatus) {
    // Codes 01 and 03 both show as passed.
    if (certificateStatus == QLatin1String("01") || certificateStatus == QLatin1String("03")) {
        return {QStringLiteral("已通过"), kSecondaryTextColor};
    }
    if (certificateStatus == QLatin1String("02")) {
        return {QStringLiteral("待审核"), kHighlightColor};
    }
    if (certificateStatus == QLatin1String("04")) {
        return {QStringLiteral("未通过"), kSecondaryTextColor};
    }
    return {QString(), kSecondaryTextColor};
}

void takeCertifiedHouses(const Dict& reply, Dict& houseArray, std::optional<Dict>& houseDic) {
    if (!replySucceeded(reply)) {
        return;
    }
    const auto houses = reply.find("objectArray");
    // The key here is lowercase `objectArray`; a successful reply without it still empties the
    // list.
    houseArray = houses != reply.end() && houses->is_array() ? *houses : Dict::array();
    // An empty list leaves the choice unset, and an existing choice is kept even when the new list
    // no longer holds it.
    if (!houseDic && !houseArray.empty()) {
        houseDic = houseArray.front();
    }
}

}  // namespace briarton
