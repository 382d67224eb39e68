#include "Business/Processor/HouseRentalProcessor.h"

#include "Business/AccountNotifications.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

Dict HouseRentalProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    return PhotoSubmission::produceRequestDic(
        dic,
        {"rentType", "rentInfoId", "houseId", "rentFree", "guarantyType", "layoutRooms", "layoutHalls",
         "layoutToilets", "area", "floor", "totalFloor", "faceDirection", "houseType", "decorationType", "electricIds",
         "remark", "contactPerson", "contactPhone", "coRentDesc", "coRentSex"},
        fileIds);
}

void HouseRentalProcessor::requestIssueHouseRentalWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    if (!fileIds) {
        postResult(kIssueName, PhotoSubmission::failureResult());
        return;
    }
    postResult(kIssueName, service().requestIssueHouseRentalWithDic(produceRequestDic(dic, *fileIds)));
}

void HouseRentalProcessor::requestIssueMyHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(kOwnListName, service().requestIssueMyHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestIssueMoreMyHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(kOwnMoreListName, service().requestIssueMyHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestIssueMyHouseRentalDetailWithDic(const RequestArgument& dic) {
    postResult(kOwnDetailName, service().requestIssueMyHouseRentalDetailWithDic(dic));
}

void HouseRentalProcessor::requestUndoMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(kUndoName, service().requestUndoMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestDeleteMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(kDeleteName, service().requestDeleteMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestRefreshMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(kRefreshName, service().requestRefreshMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestHouseRentalListWithDic(const RequestArgument& dic) {
    Dict posted = service().requestHouseRentalListWithDic(dic).value_or(Dict::object());
    posted[AccountNotifications::kRequestTagKey] = AccountNotifications::kHouseRentalListTag;
    postResult(kPublicListName, std::move(posted));
}

void HouseRentalProcessor::requestMoreHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(kPublicMoreListName, service().requestHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestGetRentCommissionSettingDic(const RequestArgument& dic) {
    postResult(kCommissionName, service().requestGetRentCommissionSettingDic(dic));
}

}  // namespace briarton
