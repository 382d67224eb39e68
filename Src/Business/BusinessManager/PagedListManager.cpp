/*
 * Shared steps of every paged list: reading a stored paging mark, turning it into a request form,
 * and storing a successful reply under the account and community of its request before announcing
 * it. The base writer stores the refresh and more marks, then passes ObjectArray to the subclass's
 * row saver; mark writes and row saves take the same list lock.
 */
#include "Business/BusinessManager/PagedListManager.h"

#include "Communication/Session.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"
#include "Foundation/StringExtra.h"

namespace briarton {

PagedListManager::PagedListManager(BusinessContext& context, PagedListNames names)
    : AbstractManager(context), names_(names), session_(context.session), sessionScope_(context.session) {}

void PagedListManager::logRequest(const char* method) const { BRIARTON_LOG_VERBOSE("{} {}", names_.manager, method); }

// Two levels of optional: without a row the outer one is empty, so requestRefresh sends no form at
// all; a row without a value gives an empty inner one.
std::optional<std::optional<std::string>> PagedListManager::storedMark(const char* key) const {
    const SystemConfigAccessor configs(sessionScope_);
    const auto row = configs.systemConfigWithKey(std::string(key));
    if (!row) {
        return std::nullopt;
    }
    return row->value();
}

// With no mark the form is an empty object, so the next-page request still goes out, only without
// its key.
Dict PagedListManager::markForm(const char* requestKey, const std::optional<std::string>& mark) {
    Dict form = Dict::object();
    if (mark) {
        form[requestKey] = *mark;
    }
    return form;
}

void PagedListManager::handleReply(const Notification& notification, const Announcement& announcement) {
    storeAndAnnounce(notification, announcement, [this](const Dict& reply, const RecordScope& scope) {
        saveListTagWithResponseDictionary(reply, scope);
        if (const auto items = reply.find("ObjectArray"); items != reply.end()) {
            saveEntityListWithServerDictionaryArray(*items, scope);
        }
    });
}

void PagedListManager::storeAndAnnounce(const Notification& notification, const Announcement& announcement,
                                        const ReplyWriter& write) {
    const UserInfo& reply = notification.userInfo;
    // Only a ResultCode equal to the text "0" counts as success; a missing code or the number 0
    // does not, and such replies are announced without being stored.
    if (reply && reply->is_object() && reply->value("ResultCode", Dict()) == Dict("0")) {
        // A reply posted outside an operation is filed under the session as it is.
        const FixedRecordScope scope =
            OperationScope::current() ? *OperationScope::current() : OperationScope::of(session_);
        write(*reply, scope);
    }
    // Announced after the write, so screens that read the store on the announcement find the new
    // rows.
    announce(announcement, reply);
}

void PagedListManager::saveListTagWithResponseDictionary(const Dict& reply, const RecordScope& scope) {
    const SystemConfigAccessor configs(scope);
    // Under the list's lock: two first replies at once would otherwise both create a mark row.
    std::lock_guard lock(listLock_);
    // Refresh mark first, then more; for example a reply with TimestampRefresh "5" and an empty
    // TimestampMore moves only the refresh mark.
    for (const auto& [replyKey, markKey] : {std::pair{names_.replyRefreshKey, names_.refreshMarkKey},
                                            std::pair{names_.replyMoreKey, names_.moreMarkKey}}) {
        const std::optional<std::string> mark = itemText(reply, replyKey);
        if (!mark || mark->empty()) {
            continue;
        }
        configs.systemConfigWithKeyOrNew(markKey)->setValue(*mark);
    }
    if (!configs.save()) {
        spdlog::warn("the list marks were not kept: the next request asks from the marks before");
    }
}

std::optional<std::string> PagedListManager::itemText(const Dict& item, const char* key) {
    return textOrNumberForKey(item, key);
}

// A missing member yields an empty Value, which saveRows still writes, so it clears the attribute;
// Date items are read through StringExtra::dateValue.
Value PagedListManager::itemValue(const Dict& item, const ItemAttribute& attribute) {
    const std::optional<std::string> text = itemText(item, attribute.itemKey);
    if (!text) {
        return Value();
    }
    if (attribute.kind == ItemAttribute::Kind::Date) {
        return toValue(StringExtra::dateValue(*text));
    }
    return Value(*text);
}

void PagedListManager::logItemWithoutId(const char* idKey) const {
    SPDLOG_WARN("{} list item without {} skipped", names_.manager, idKey);
}

void PagedListManager::logItemNotStored(const char* idKey, const std::string& id) const {
    SPDLOG_WARN("{} list item {} {} was not stored; the screens get it with the reply", names_.manager, idKey, id);
}

}  // namespace briarton
