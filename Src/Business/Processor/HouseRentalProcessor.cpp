/*
 * Forwards the rental requests to the server and posts each raw result under its announcement.
 * Publishing uploads the listing's photos with file type 1005, then sends the form built from the
 * known keys and the uploaded paths. The own-list and public-list requests each have a first-page
 * and a more variant that call the same server request. Only the public first page is tagged
 * before posting.
 */
#include "Business/Processor/HouseRentalProcessor.h"

#include "Business/Announcements/AccountAnnouncements.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

// Keys absent from the input or null are left out, and the photo paths go into fileIds joined by
// commas.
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
    // Any photo that cannot be read, encoded or uploaded ends here with the failure result, and
    // the listing is not sent.
    if (!fileIds) {
        postResult(HouseRentalAnnouncements::kIssue, PhotoSubmission::failureResult());
        return;
    }
    postResult(HouseRentalAnnouncements::kIssue,
               service().requestIssueHouseRentalWithDic(produceRequestDic(dic, *fileIds)));
}

void HouseRentalProcessor::requestIssueMyHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kOwnList, service().requestIssueMyHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestIssueMoreMyHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kOwnMoreList, service().requestIssueMyHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestIssueMyHouseRentalDetailWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kOwnDetail, service().requestIssueMyHouseRentalDetailWithDic(dic));
}

void HouseRentalProcessor::requestUndoMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kUndo, service().requestUndoMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestDeleteMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kDelete, service().requestDeleteMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestRefreshMyHouseRentalWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kRefresh, service().requestRefreshMyHouseRentalWithDic(dic));
}

void HouseRentalProcessor::requestHouseRentalListWithDic(const RequestArgument& dic) {
    // A missing reply becomes an empty object, so the tag is set and a result is posted even when
    // the request failed.
    Dict posted = service().requestHouseRentalListWithDic(dic).value_or(Dict::object());
    // The request tag from AccountAnnouncements marks this reply as the house-rental list. The
    // more variant below posts untagged and posts no user info on a missing reply.
    posted[AccountAnnouncements::kRequestTagKey] = AccountAnnouncements::kHouseRentalListTag;
    postResult(HouseRentalAnnouncements::kPublicList, std::move(posted));
}

void HouseRentalProcessor::requestMoreHouseRentalListWithDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kPublicMoreList, service().requestHouseRentalListWithDic(dic));
}

void HouseRentalProcessor::requestGetRentCommissionSettingDic(const RequestArgument& dic) {
    postResult(HouseRentalAnnouncements::kCommission, service().requestGetRentCommissionSettingDic(dic));
}

}  // namespace briarton
