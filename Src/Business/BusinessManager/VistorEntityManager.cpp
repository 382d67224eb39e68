/*
 * Runs the visitor-pass list, its refresh, its paging and the issuing of a pass through
 * PagedListManager's helpers. It also maps each list item from the server to a stored VistorEntity
 * row. Requests go to the processor; replies come back as notifications observed in the
 * constructor. The list replies are handed to the base class's handlers, and the invitation reply
 * is announced unchanged. The stored passes are read and written through an accessor bound to the
 * session's scope.
 */
#include "Business/BusinessManager/VistorEntityManager.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {
// Names given to the base class: the log name, the first-page and next-page announcements, two
// stored timestamp keys, and the names refreshTime and moreTime.
constexpr PagedListNames kVistorEntityNames{"VistorEntityManager",
                                &VistorAnnouncements::kList,
                                &VistorAnnouncements::kMoreList,
                                "KEY_VISTOR_LIST_TIMESTAMP_REFRESH",
                                "KEY_VISTOR_LIST_TIMESTAMP_MORE",
                                "refreshTime",
                                "moreTime"};
}  // namespace

VistorEntityManager::VistorEntityManager(BusinessContext& context)
    : PagedListManager(context, kVistorEntityNames),
      processor_(std::make_shared<VistorEntityProcessor>(context.service, context.center)),
      accessor_(sessionScope()) {
    observe(VistorAnnouncements::kInvitation, &VistorEntityManager::requestVistorInvitationWithDicRespone);
    // The list observers use the same announcement pointers that were given to the base class, so
    // each name is written in one place.
    observe(*kVistorEntityNames.list, &VistorEntityManager::requestVistorListWithDicRespone);
    observe(*kVistorEntityNames.more, &VistorEntityManager::requestVistorMoreListWithDicRespone);
}

void VistorEntityManager::requestVistorList() {
    logRequest("requestVistorList");
    // The first page and the refresh use the same processor method; only the next page uses
    // requestMoreVistorListWithDic.
    requestFirstPage(processor_, &VistorEntityProcessor::requestVistorListWithDic);
}

void VistorEntityManager::requestRefreshVistorList() {
    logRequest("requestRefreshVistorList");
    requestRefresh(processor_, &VistorEntityProcessor::requestVistorListWithDic);
}

void VistorEntityManager::requestMoreVistorList() {
    logRequest("requestMoreVistorList");
    requestNextPage(processor_, &VistorEntityProcessor::requestMoreVistorListWithDic);
}

void VistorEntityManager::requestVistorInvitation(Dict dic) {
    logRequest("requestVistorInvitation");
    // The caller's form is moved into the queued operation unchanged.
    addListOperation(processor_, &VistorEntityProcessor::requestVistorInvitationWithDic, std::move(dic));
}

void VistorEntityManager::requestVistorInvitationWithDicRespone(const Notification& notification) {
    // Nothing is stored here; the new pass reaches the store with the next list reply.
    announce(VistorAnnouncements::kInvitation,
                                     notification.userInfo);
}

void VistorEntityManager::saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) {
    using Kind = ItemAttribute::Kind;
    using Attr = VistorEntity::Attr;
    // Built once and shared by every call: the lookup, creation and insertion methods, and the
    // item field inviteId, which becomes the row's serviceID. The listed attributes are copied
    // field by field, and createTime is read as a date.
    static const RowStore<VistorEntityAccessor> rows{&VistorEntityAccessor::vistorEntityWithID,
                                                     &VistorEntityAccessor::newVistorEntity,
                                                     &VistorEntityAccessor::insertVistorEntity,
                                                     "inviteId",
                                                     Attr::serviceID,
                                                     {{Attr::propertyName, "propertyName"},
                                                      {Attr::startDate, "startDate"},
                                                      {Attr::endDate, "endDate"},
                                                      {Attr::canUsedTimes, "canUsedTimes"},
                                                      {Attr::isEffect, "isEffect"},
                                                      {Attr::createTime, "createTime", Kind::Date}}};
    // Rows are written under the scope passed in, not necessarily the current session's.
    saveRows(items, scope, rows);
}

}  // namespace briarton
