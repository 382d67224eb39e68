#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Business/AbstractManager.h"
#include "Business/OperationScope.h"
#include "Business/SessionRecordScope.h"
#include "DataAccess/EntityDescription.h"
#include "DataAccess/RecordScope.h"
#include "Foundation/Dict.h"

namespace briarton {

// What sets one paged list apart: its announcements, its two paging marks and where a reply
// carries them.
struct PagedListNames {
    const char* manager;        // the source file, for the log
    const Announcement* list;   // first-page and refresh replies
    const Announcement* more;   // next-page replies
    const char* refreshMarkKey;  // the SystemConfig keys of the marks
    const char* moreMarkKey;
    const char* replyRefreshKey;  // the reply keys of the marks
    const char* replyMoreKey;
};

// One attribute of a stored row and the item key it is read from.
struct ItemAttribute {
    enum class Kind { Text, Date };
    std::size_t attribute;
    const char* itemKey;
    Kind kind = Kind::Text;
};

// A server list kept in the store and paged with two marks (refresh and more) kept as SystemConfig
// rows. A reply is stored (marks, then one row per item, found again by its id) before it is
// announced to the screens, whatever its ResultCode.
//
// Marks and rows are filed under the account and community that were current when the request was
// made, not when its reply arrives: a reply that crosses a login or a community switch still lands
// where it was asked for. The getters of the screens read the current session's rows.
class PagedListManager : public AbstractManager {
public:
    // Stores the reply's marks under the scope; a missing or empty mark keeps the stored one.
    void saveListTagWithResponseDictionary(const Dict& reply, const RecordScope& scope);
    // Stores the items under the scope: one row per item id, updated in place.
    virtual void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) = 0;

protected:
    PagedListManager(BusinessContext& context, PagedListNames names);

    // The scope of the current session, for the accessors behind the screens' getters.
    const RecordScope& sessionScope() const { return sessionScope_; }

    void logRequest(const char* method) const;

    // The value of a stored mark of the current session: nothing without a row, an empty optional
    // inside when the row has no value.
    std::optional<std::optional<std::string>> storedMark(const char* key) const;

    // Queues processor->selector(argument) carrying the session's scope as it is now.
    template <class Processor>
    void addListOperation(std::shared_ptr<Processor> processor, BusinessOperation::Selector<Processor> selector,
                          RequestArgument argument = std::nullopt) {
        OperationScope::addOperation(operationQueue(), OperationScope::of(session_), std::move(processor), selector,
                                     std::move(argument));
    }

    // The three requests of every list.
    template <class Processor>
    void requestFirstPage(const std::shared_ptr<Processor>& processor, BusinessOperation::Selector<Processor> list) {
        addListOperation(processor, list);
    }
    template <class Processor>
    void requestRefresh(const std::shared_ptr<Processor>& processor, BusinessOperation::Selector<Processor> list) {
        const auto mark = storedMark(names_.refreshMarkKey);
        addListOperation(processor, list, mark ? std::optional<Dict>(markForm("refreshTime", *mark)) : std::nullopt);
    }
    template <class Processor>
    void requestNextPage(const std::shared_ptr<Processor>& processor, BusinessOperation::Selector<Processor> more) {
        addListOperation(processor, more, markForm("moreTime", storedMark(names_.moreMarkKey).value_or(std::nullopt)));
    }

    // The reply handlers: store a successful reply, then announce it.
    void handleListReply(const Notification& notification) { handleReply(notification, *names_.list); }
    void handleMoreReply(const Notification& notification) { handleReply(notification, *names_.more); }

    // Stores a successful reply with the writer, under the scope of the request that it answers,
    // then announces every reply.
    using ReplyWriter = std::function<void(const Dict& reply, const RecordScope& scope)>;
    void storeAndAnnounce(const Notification& notification, const Announcement& announcement, const ReplyWriter& write);

    // The row step of the handler, for an accessor of Entity that is built over a scope.
    template <class Accessor>
    struct RowStore {
        using Record = typename Accessor::Record;
        Record (Accessor::*find)(std::optional<std::string>) const;
        Record (Accessor::*make)() const;
        bool (Accessor::*insert)(const Record&) const;
        const char* idKey;
        std::size_t idAttribute;
        std::vector<ItemAttribute> attributes;
    };

    // Holding the list's lock for the whole loop, so that two replies of one list never give an id
    // a second row. Saves once per item: an item that fails to save does not hold back the others.
    template <class Accessor>
    void saveRows(const Dict& items, const RecordScope& scope, const RowStore<Accessor>& how) {
        using Entity = typename Accessor::Record::element_type;
        if (!items.is_array()) {
            return;
        }
        const Accessor accessor(scope);
        std::lock_guard lock(listLock_);
        for (const Dict& item : items) {
            const std::optional<std::string> id = itemText(item, how.idKey);
            if (!id) {
                logItemWithoutId(how.idKey);
                continue;
            }
            auto record = (accessor.*how.find)(id);
            if (!record) {
                record = (accessor.*how.make)();
                record->setValueAt(how.idAttribute, *id);
                if (!(accessor.*how.insert)(record)) {
                    continue;
                }
            }
            record->setValueAt(Entity::Attr::systemAccountID, toValue(scope.systemAccountID()));
            record->setValueAt(Entity::Attr::communityID, toValue(scope.communityID()));
            for (const ItemAttribute& attribute : how.attributes) {
                record->setValueAt(attribute.attribute, itemValue(item, attribute));
            }
            if (!accessor.save()) {
                logItemNotStored(how.idKey, *id);
            }
        }
    }

private:
    void handleReply(const Notification& notification, const Announcement& announcement);
    static Dict markForm(const char* requestKey, const std::optional<std::string>& mark);
    // The item's member as text: texts as they are, numbers in decimal; nothing otherwise.
    static std::optional<std::string> itemText(const Dict& item, const char* key);
    // A list item the store refused: the screens still get it with the reply.
    void logItemNotStored(const char* idKey, const std::string& id) const;
    static Value itemValue(const Dict& item, const ItemAttribute& attribute);
    void logItemWithoutId(const char* idKey) const;

    const PagedListNames names_;
    const Session& session_;
    SessionRecordScope sessionScope_;
    std::mutex listLock_;
};

}  // namespace briarton
