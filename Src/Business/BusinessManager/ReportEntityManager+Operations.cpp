// The one-off requests of the repair-report manager: filing a report, its detail, its processing
// path and its appraisal. Only the detail is stored, into the report's row; every other reply
// reaches the screens unchanged.
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/PicturesText.h"
#include "Business/RequestForm.h"
#include "Business/Processor/PhotoSubmission.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/StringExtra.h"

namespace briarton {

using Report = ReportEntityProcessor;

void ReportEntityManager::observeOperations() {
    observe(ReportAnnouncements::kSubmit, &ReportEntityManager::requestSubmitReportInfoWithDicRespone);
    observe(ReportAnnouncements::kStatusPath, &ReportEntityManager::requestStatusPathWithDicRespone);
    observe(ReportAnnouncements::kAppraise, &ReportEntityManager::requestSubmitAppraiseWithDicRespone);
    observe(ReportAnnouncements::kDetail, &ReportEntityManager::requestReportDetailWithDicRespone);
}

void ReportEntityManager::requestSubmitReportInfo(OptionalText expireSolveStart, OptionalText expireSolveEnd,
                                                  OptionalText eventDetail, OptionalText matterType,
                                                  OptionalText contactPhone, OptionalText houseId,
                                                  std::optional<Dict> fileIds) {
    logRequest("requestSubmitReportInfo:withEndTime:withEventDetail:withMatterType:withContactPhone:withHouseId:"
               "withFileIds:");
    Dict form = RequestForm::eachWhenGiven({{"expireSolveStart", expireSolveStart},
                                            {"expireSolveEnd", expireSolveEnd},
                                            {"eventDetail", eventDetail},
                                            {"matterType", matterType},
                                            {"contactPhone", contactPhone},
                                            {"houseId", houseId}});
    if (fileIds && !fileIds->is_null()) {
        form[PhotoSubmission::kPhotosKey] = std::move(*fileIds);
    }
    addListOperation(processor_, &Report::requestSubmitReportInfoWithDic, std::move(form));
}

void ReportEntityManager::requestStatusPath(OptionalText flowInstanceId) {
    logRequest("requestStatusPath:");
    addListOperation(processor_, &Report::requestStatusPathWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId}}));
}

void ReportEntityManager::requestSubmitAppraise(OptionalText flowInstanceId, OptionalText appraiseResult,
                                                OptionalText appriaseDetail) {
    logRequest("requestSubmitAppraise:withAppraiseResult:withAppriaseDetail:");
    addListOperation(processor_, &Report::requestSubmitAppraiseWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId},
                                                   {"appraiseResult", appraiseResult},
                                                   {"appriaseDetail", appriaseDetail}}));
}

void ReportEntityManager::requestSubmitReportInfoWithDicRespone(const Notification& notification) {
    announce(ReportAnnouncements::kSubmit, notification.userInfo);
}

void ReportEntityManager::requestStatusPathWithDicRespone(const Notification& notification) {
    announce(ReportAnnouncements::kStatusPath, notification.userInfo);
}

void ReportEntityManager::requestSubmitAppraiseWithDicRespone(const Notification& notification) {
    announce(ReportAnnouncements::kAppraise, notification.userInfo);
}

void ReportEntityManager::requestReportDetail(OptionalText flowInstanceId) {
    logRequest("requestReportDetail:");
    addListOperation(processor_, &Report::requestReportDetailWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId}}));
}

void ReportEntityManager::requestReportDetailWithDicRespone(const Notification& notification) {
    storeAndAnnounce(notification, ReportAnnouncements::kDetail,
                     [this](const Dict& reply, const RecordScope& scope) { saveReportDetail(reply, scope); });
}

// Under the list's lock, as the list replies are stored, so a detail and a list reply of a new
// report never give it two rows. A missing field clears its attribute, but for the time and the
// pictures: a reply without a time keeps the report's place in the list, one without pictures
// keeps the stored ones.
void ReportEntityManager::saveReportDetail(const Dict& reply, const RecordScope& scope) {
    using Attr = ReportEntity::Attr;
    RowStore<ReportEntityAccessor> rows{&ReportEntityAccessor::reportEntityWithID,
                                        &ReportEntityAccessor::newReportEntity,
                                        &ReportEntityAccessor::insertReportEntity,
                                        "flowInstanceId",
                                        Attr::reportID,
                                        {{Attr::orderID, "billsNo"},
                                         {Attr::locationType, "locationType"},
                                         {Attr::visitTime, "expireTime"},
                                         {Attr::matterTypeDesc, "matterTypeDesc"},
                                         {Attr::desc, "eventDetail"},
                                         {Attr::dutyOffcer, "applyName"},
                                         {Attr::applyAddr, "applyAddr"},
                                         {Attr::dutyTel, "contactPhone"},
                                         {Attr::status, "selfStatusCode"},
                                         {Attr::statusName, "selfStatusDesc"},
                                         {Attr::tips, "tips"}}};
    Dict item = reply;
    // A time that is missing or unreadable keeps the stored one, and with it the report's place in
    // its list.
    if (const auto time = textForKey(reply, "applyTime"); time && StringExtra::dateValue(*time)) {
        rows.attributes.push_back({Attr::createDatatime, "applyTime", ItemAttribute::Kind::Date});
    }
    if (const auto pictures = reply.find("pics"); pictures != reply.end() && pictures->is_array()) {
        item["picturesText"] = picturesText(*pictures);
        rows.attributes.push_back({Attr::imageServerPath, "picturesText"});
    }
    saveRows(Dict::array({item}), scope, rows);
}

}  // namespace briarton
