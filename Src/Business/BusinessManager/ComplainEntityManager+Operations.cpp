// The one-off requests of the complaint manager: filing either kind of complaint, its detail and
// the list of public places. Only the detail is stored, into the complaint's row; every other reply
// reaches the screens unchanged.
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/PicturesText.h"
#include "Business/Processor/PhotoSubmission.h"
#include "Business/RequestForm.h"

namespace briarton {

using Complain = ComplainEntityProcessor;

// Adds the subscriptions for the one-off requests. Both kinds of complaint answer through kSubmit,
// so one handler serves either.
void ComplainEntityManager::observeOperations() {
    observe(ComplainAnnouncements::kSubmit, &ComplainEntityManager::requestSubmitComplainInfoWithDicRespone);
    observe(ComplainAnnouncements::kPublicAddress, &ComplainEntityManager::requestPubulicAddressWithDicRespone);
    observe(ComplainAnnouncements::kDetail, &ComplainEntityManager::requestComplainDetailWithDicRespone);
}

void ComplainEntityManager::requestSubmitComplainInfo(RequestArgument dic) {
    logRequest("requestSubmitComplainInfo:");
    // The caller's form is passed on untouched.
    addListOperation(processor_, &Complain::requestSubmitComplainInfoWithDic, std::move(dic));
}

void ComplainEntityManager::requestSubmitComplainWorkerInfo(OptionalText complainDepartId,
                                                            OptionalText complianEmployId, OptionalText complainDetail,
                                                            OptionalText contactPhone, std::optional<Dict> fileIds) {
    // Both kinds of complaint call the same processor method; this one builds its form from the
    // worker fields.
    logRequest("requestSubmitComplainWorkerInfo:withComplianEmployId:withEventDetail:withContactPhone:withFileIds:");
    Dict form = RequestForm::eachWhenGiven({{"complainDepartId", complainDepartId},
                                            {"complianEmployId", complianEmployId},
                                            {"complainDetail", complainDetail},
                                            {"contactPhone", contactPhone}});
    // Attached under the photo key only when given and not JSON null; an empty array still goes
    // through.
    if (fileIds && !fileIds->is_null()) {
        form[PhotoSubmission::kPhotosKey] = std::move(*fileIds);
    }
    addListOperation(processor_, &Complain::requestSubmitComplainInfoWithDic, std::move(form));
}

void ComplainEntityManager::requestPubulicAddress() {
    logRequest("requestPubulicAddress");
    // No form is sent: the public-place list takes no parameters.
    addListOperation(processor_, &Complain::requestPubulicAddressWithDic);
}

// Submission replies are relayed unchanged; nothing is stored for a new complaint.
void ComplainEntityManager::requestSubmitComplainInfoWithDicRespone(const Notification& notification) {
    announce(ComplainAnnouncements::kSubmit, notification.userInfo);
}

void ComplainEntityManager::requestPubulicAddressWithDicRespone(const Notification& notification) {
    announce(ComplainAnnouncements::kPublicAddress, notification.userInfo);
}

void ComplainEntityManager::requestComplainDetail(OptionalText flowInstanceId, OptionalText complainType) {
    logRequest("requestComplainDetail:withComplainType:");
    // Keys go in this order, so a missing flowInstanceId sends neither key.
    addListOperation(processor_, &Complain::requestComplainDetailWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId}, {"complainType", complainType}}));
}

void ComplainEntityManager::requestComplainDetailWithDicRespone(const Notification& notification) {
    // storeAndAnnounce receives the saving step as a lambda, so the storing runs inside its flow
    // before the announcement.
    storeAndAnnounce(notification, ComplainAnnouncements::kDetail,
                     [this](const Dict& reply, const RecordScope& scope) { saveComplainDetail(reply, scope); });
}

// Under the list's lock, as the list replies are stored. The first group of fields is set whether
// or not the reply has it; the rest only when present, complainDetail after eventDetail so that it
// wins. The time and the kind stay as the list stored them.
void ComplainEntityManager::saveComplainDetail(const Dict& reply, const RecordScope& scope) {
    using Attr = ComplainEntity::Attr;
    // Not static, unlike a list's table, because attributes are appended per reply below.
    // matterTypeDesc feeds two attributes, matterTypeDesc and typeOrVisittime.
    RowStore<ComplainEntityAccessor> rows{&ComplainEntityAccessor::complainEntityWithID,
                                          &ComplainEntityAccessor::newComplainEntity,
                                          &ComplainEntityAccessor::insertComplainEntity,
                                          "flowInstanceId",
                                          Attr::complainID,
                                          {{Attr::status, "selfStatusCode"},
                                           {Attr::statusName, "selfStatusDesc"},
                                           {Attr::orderID, "billsNo"},
                                           {Attr::matterTypeDesc, "matterTypeDesc"},
                                           {Attr::dutyOffcer, "dutyOffcer"},
                                           {Attr::tips, "tips"},
                                           {Attr::dutyTel, "contactPhone"},
                                           {Attr::appraiseResultDesc, "appraiseResultDesc"},
                                           {Attr::typeOrVisittime, "matterTypeDesc"}}};
    // A copy, so picturesText can be added without touching the reply.
    Dict item = reply;
    // Present means the key exists and is not JSON null.
    const auto present = [&](const char* key) { return reply.contains(key) && !reply.at(key).is_null(); };
    // Example: a reply with eventDetail "leak" and complainDetail null pushes only the eventDetail
    // pair, so desc becomes "leak". With both non-null, two desc pairs are pushed.
    for (const auto& [attribute, key] : {std::pair{Attr::desc, "eventDetail"},
                                        std::pair{Attr::desc, "complainDetail"},
                                        std::pair{Attr::applyAddr, "applyAddr"},
                                        std::pair{Attr::employyNo, "employeeNo"},
                                        std::pair{Attr::complianEmployName, "complianEmployeeName"},
                                        std::pair{Attr::emSmallPicUrl, "emPicUrl"}}) {
        if (present(key)) {
            rows.attributes.push_back({attribute, key});
        }
    }
    // Only an array counts; a pics value of any other type leaves imageServerPath unset by this
    // save. An empty array still goes through picturesText.
    if (const auto pictures = reply.find("pics"); pictures != reply.end() && pictures->is_array()) {
        item["picturesText"] = picturesText(*pictures);
        rows.attributes.push_back({Attr::imageServerPath, "picturesText"});
    }
    // Wrapped in a one-element array so the detail takes the list's row-store path, with its
    // flowInstanceId matched to complainID.
    saveRows(Dict::array({item}), scope, rows);
}

}  // namespace briarton
