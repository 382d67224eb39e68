/*
 * A list of records that, once given a filter, announces each of its changes through the
 * notification center. A main-thread list with the same filter replays changes announced from
 * other threads. Changes travel as record identifiers and are resolved again on the main thread,
 * so each list holds its own thread's instances. Shared carries the filter and a pointer back to
 * the list under a mutex, and it outlives the list so that queued main-loop tasks can see the list
 * is gone. Records count as the same when they are the same pointer or have equal non-null
 * identifiers.
 */
#include "DataAccess/MutableManagedObjectArray.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "DataAccess/BaseAccessor.h"
#include "DataAccess/ManagedObjectModel.h"
#include "Foundation/Log.h"
#include "Foundation/MainLoop.h"

namespace briarton {

namespace {

constexpr const char* kArrayFile = "MutableManagedObjectArray";
constexpr const char* kFilterKey = "filtrateObject";
constexpr const char* kSenderKey = "MutableManagedObjectArray";
constexpr const char* kObjectsKey = "objects";
constexpr const char* kOrderKey = "order";

// The operations in the order a mirror looks for them.
constexpr const char* kOperations[] = {
    "addObject",    "insertObject", "addObjectsFromArray", "insertObjects",   "setArray",
    "sortUsingFunction", "sortUsingDescriptors", "removeObject", "removeObjectAtIndex", "removeObjectsInArray",
    "removeObjectsAtIndexes", "removeLastObject", "removeAllObjects"};

// The identifier must be non-null, because its entity is dereferenced; callers check isNull first.
Dict idOf(const ManagedObjectID& id) { return Dict{{"entity", std::string(id.entity()->name())}, {"key", id.key()}}; }

// Needs an object with a string entity and an integer key. The entity name is looked up among the
// model's entities, and an unknown name gives none.
std::optional<ManagedObjectID> idFrom(const Dict& text) {
    if (!text.is_object() || !text.contains("entity") || !text["entity"].is_string() || !text.contains("key") ||
        !text["key"].is_number_integer()) {
        return std::nullopt;
    }
    const std::string name = text["entity"].get<std::string>();
    for (const EntityDescription* entity : ManagedObjectModel::entities()) {
        if (entity->name() == name) {
            return ManagedObjectID(*entity, text["key"].get<std::int64_t>());
        }
    }
    return std::nullopt;
}

// This thread's instance of the record, or none when it cannot be found.
std::shared_ptr<ManagedObject> objectFrom(const Dict& text) {
    const auto id = idFrom(text);
    return id ? BaseAccessor::objectWithID(*id) : nullptr;
}

// A non-array gives an empty list; entries that fail to resolve are skipped.
std::vector<std::shared_ptr<ManagedObject>> objectsFrom(const Dict& list) {
    std::vector<std::shared_ptr<ManagedObject>> objects;
    if (list.is_array()) {
        for (const Dict& text : list) {
            if (auto object = objectFrom(text)) {
                objects.push_back(std::move(object));
            }
        }
    }
    return objects;
}

// Unsaved records match only by pointer, since their identifiers are null. Two nulls match because
// the pointers are equal.
bool sameRecord(const std::shared_ptr<ManagedObject>& a, const std::shared_ptr<ManagedObject>& b) {
    if (a == b) {
        return true;
    }
    const ManagedObjectID idA = a ? a->objectID() : ManagedObjectID();
    return !idA.isNull() && b && idA == b->objectID();
}

// Only a non-negative integer is an index; anything else, for example -1 or a string, gives the
// fallback.
std::size_t indexFrom(const Dict& value, std::size_t fallback) {
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0)
               ? std::size_t(value.get<std::int64_t>())
               : fallback;
}

}  // namespace

// Held by shared_ptr so that tasks posted to the main loop can check through a weak_ptr whether
// the list still exists; the mutex guards filter and array.
struct MutableManagedObjectArray::Shared {
    std::mutex mutex;
    std::optional<std::string> filter;
    MutableManagedObjectArray* array = nullptr;  // null once the list is gone
};

// Records whether the list was built on the main thread; only such a list mirrors others. Nulls
// and repeated records are dropped, keeping the first.
MutableManagedObjectArray::MutableManagedObjectArray(NotificationCenter& center, MainLoop& mainLoop, Objects objects)
    : center_(center), mainLoop_(mainLoop), isMainThreadArray_(mainLoop.isMainThread()),
      shared_(std::make_shared<Shared>()) {
    shared_->array = this;
    for (const Object& object : objects) {
        if (object && !containsObject(object)) {
            objects_.push_back(object);
        }
    }
}

MutableManagedObjectArray::~MutableManagedObjectArray() {
    // The observation is dropped first so no handler can reach this list. Then the back-pointer is
    // cleared so queued main-loop tasks skip it.
    observation_.reset();  // no handler runs after this
    std::lock_guard lock(shared_->mutex);
    shared_->array = nullptr;
}

// Replaces any earlier observation. A filter of none stops listening, though changes are still
// announced, just without a filter key.
void MutableManagedObjectArray::addNotificationWithObject(std::optional<std::string> filter) {
    observation_.reset();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->filter = filter;
    }
    if (filter) {
        observation_ = center_.addObserver(kUpdateNotification,
                                           [this](const Notification& n) { onCustomArrayUpdateNotification(n); });
    }
}

bool MutableManagedObjectArray::containsObject(const Object& object) const { return indexOfObject(object).has_value(); }

std::optional<std::size_t> MutableManagedObjectArray::indexOfObject(const Object& object) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (sameRecord(objects_[i], object)) {
            return i;
        }
    }
    return std::nullopt;
}

// Null and unsaved records are left out, since they have no identifier another thread could
// resolve.
Dict MutableManagedObjectArray::idsOf(const Objects& objects) {
    Dict ids = Dict::array();
    for (const Object& object : objects) {
        const ManagedObjectID id = object ? object->objectID() : ManagedObjectID();
        if (!id.isNull()) {
            ids.push_back(idOf(id));
        }
    }
    return ids;
}

// The operation key is written over extra, and the filter is copied under the lock. The sender is
// this list's address, so its own handler can ignore what it posted.
void MutableManagedObjectArray::announce(const char* key, Dict value, Dict extra) {
    Dict userInfo = std::move(extra);
    userInfo[key] = std::move(value);
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->filter) {
            userInfo[kFilterKey] = *shared_->filter;
        }
    }
    userInfo[kSenderKey] = reinterpret_cast<std::uintptr_t>(this);
    center_.post(kUpdateNotification, std::make_shared<const Dict>(std::move(userInfo)));
}

// Announced changes.

void MutableManagedObjectArray::addObject(const Object& object) {
    // Unsaved records are added locally but not announced; they have no identifier to send.
    if (!object || containsObject(object)) {
        return;
    }
    objects_.push_back(object);
    if (!object->objectID().isNull()) {
        announce("addObject", idOf(object->objectID()));
    }
}

void MutableManagedObjectArray::insertObject(const Object& object, std::size_t index) {
    // An index equal to the size appends; a larger one is ignored.
    if (!object || containsObject(object) || index > objects_.size()) {
        return;
    }
    objects_.insert(objects_.begin() + std::ptrdiff_t(index), object);
    if (!object->objectID().isNull()) {
        announce("insertObject", idOf(object->objectID()), Dict{{"atIndex", index}});
    }
}

// Announces even when nothing was added, with an empty identifier list.
void MutableManagedObjectArray::addObjectsFromArray(const Objects& objects) {
    Objects added;
    for (const Object& object : objects) {
        if (object && !containsObject(object)) {
            objects_.push_back(object);
            added.push_back(object);
        }
    }
    announce("addObjectsFromArray", idsOf(added));
}

// Each index applies to the list as it stands after the earlier insertions. Only accepted records
// and their indexes are announced. Mismatched sizes change nothing.
void MutableManagedObjectArray::insertObjects(const Objects& objects, const std::vector<std::size_t>& indexes) {
    if (objects.empty() || objects.size() != indexes.size()) {
        return;
    }
    Objects inserted;
    Dict at = Dict::array();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] && !containsObject(objects[i]) && indexes[i] <= objects_.size()) {
            objects_.insert(objects_.begin() + std::ptrdiff_t(indexes[i]), objects[i]);
            inserted.push_back(objects[i]);
            at.push_back(indexes[i]);
        }
    }
    announce("insertObjects", idsOf(inserted), Dict{{"indexes", at}});
}

void MutableManagedObjectArray::setArray(const Objects& objects) {
    objects_.clear();
    for (const Object& object : objects) {
        if (object && !containsObject(object)) {
            objects_.push_back(object);
        }
    }
    // The announced order is the list after nulls and repeats were collapsed.
    announce("setArray", idsOf(objects_));
}

void MutableManagedObjectArray::sortUsingFunction(const std::function<bool(const Object&, const Object&)>& lessThan) {
    std::stable_sort(objects_.begin(), objects_.end(), lessThan);
    // The announcement carries the resulting order of identifiers, because a comparison function
    // cannot be sent.
    announce("sortUsingFunction", "", Dict{{kOrderKey, idsOf(objects_)}});
}

// Descriptors name attributes. A descriptor whose key either entity lacks is skipped for that
// pair. Values compare with the variant's operators, which order first by alternative. The sort is
// stable, so full ties keep their order.
void MutableManagedObjectArray::sortUsingDescriptors(const std::vector<SortDescriptor>& descriptors) {
    std::stable_sort(objects_.begin(), objects_.end(), [&descriptors](const Object& a, const Object& b) {
        for (const SortDescriptor& descriptor : descriptors) {
            const auto indexA = a->entity().indexOf(descriptor.key);
            const auto indexB = b->entity().indexOf(descriptor.key);
            if (!indexA || !indexB) {
                continue;
            }
            const Value& valueA = a->valueAt(*indexA);
            const Value& valueB = b->valueAt(*indexB);
            if (valueA != valueB) {
                return descriptor.ascending ? valueA < valueB : valueB < valueA;
            }
        }
        return false;
    });
    Dict described = Dict::array();
    for (const SortDescriptor& descriptor : descriptors) {
        described.push_back({{"key", descriptor.key}, {"ascending", descriptor.ascending}});
    }
    announce("sortUsingDescriptors", "", Dict{{"sortDescriptors", described}, {kOrderKey, idsOf(objects_)}});
}

void MutableManagedObjectArray::removeObject(const Object& object) {
    const auto index = indexOfObject(object);
    if (!index) {
        return;
    }
    // The record's identifier is announced before the list changes.
    if (!object->objectID().isNull()) {
        announce("removeObject", idOf(object->objectID()));
    }
    objects_.erase(objects_.begin() + std::ptrdiff_t(*index));
}

void MutableManagedObjectArray::removeObjectAtIndex(std::size_t index) {
    if (index >= objects_.size()) {
        return;
    }
    // Announced before erasing, because the identifier is read from the element about to go.
    announce("removeObjectAtIndex", index, Dict{{kObjectsKey, idsOf({objects_[index]})}});
    objects_.erase(objects_.begin() + std::ptrdiff_t(index));
}

void MutableManagedObjectArray::removeObjectsInArray(const Objects& objects) {
    // Announces every given record's identifier, even those not in this list. Removal matches by
    // sameRecord.
    announce("removeObjectsInArray", idsOf(objects));
    std::erase_if(objects_, [&objects](const Object& mine) {
        return std::any_of(objects.begin(), objects.end(), [&mine](const Object& gone) { return sameRecord(mine, gone); });
    });
}

// Out-of-range indexes are skipped. Removal matches the gathered pointers, so a repeated index
// removes its record once.
void MutableManagedObjectArray::removeObjectsAtIndexes(const std::vector<std::size_t>& indexes) {
    Objects gone;
    Dict valid = Dict::array();
    for (std::size_t index : indexes) {
        if (index < objects_.size()) {
            gone.push_back(objects_[index]);
            valid.push_back(index);
        }
    }
    announce("removeObjectsAtIndexes", valid, Dict{{kObjectsKey, idsOf(gone)}});
    std::erase_if(objects_, [&gone](const Object& mine) {
        return std::any_of(gone.begin(), gone.end(), [&mine](const Object& g) { return g == mine; });
    });
}

void MutableManagedObjectArray::removeLastObject() {
    if (objects_.empty()) {
        return;
    }
    announce("removeLastObject", "", Dict{{kObjectsKey, idsOf({objects_.back()})}});
    objects_.pop_back();
}

void MutableManagedObjectArray::removeAllObjects() {
    // Announced before clearing, in line with the other removals.
    announce("removeAllObjects", "");
    objects_.clear();
}

// Changes that are not announced.

void MutableManagedObjectArray::replaceObjectAtIndex(std::size_t index, const Object& object) {
    if (index < objects_.size() && object) {
        objects_[index] = object;
    }
}

void MutableManagedObjectArray::exchangeObjectAtIndex(std::size_t first, std::size_t second) {
    if (first < objects_.size() && second < objects_.size()) {
        std::swap(objects_[first], objects_[second]);
    }
}

// The end is clipped to the size. For example, location 3 with length 10 on five records erases
// indexes 3 and 4.
void MutableManagedObjectArray::removeObjectsInRange(std::size_t location, std::size_t length) {
    if (location < objects_.size()) {
        const std::size_t end = std::min(objects_.size(), location + length);
        objects_.erase(objects_.begin() + std::ptrdiff_t(location), objects_.begin() + std::ptrdiff_t(end));
    }
}

// Both ends are clipped without overflow. For example, location 7 on five records gives (5, 5), an
// empty range, and location 2 with length SIZE_MAX gives (2, 5).
std::pair<std::size_t, std::size_t> MutableManagedObjectArray::clamped(std::size_t location,
                                                                      std::size_t length) const {
    const std::size_t begin = std::min(location, objects_.size());
    return {begin, begin + std::min(length, objects_.size() - begin)};
}

template <typename Same>
std::optional<std::size_t> MutableManagedObjectArray::firstIndex(const Object& object, std::size_t location,
                                                                 std::size_t length, Same same) const {
    const auto [begin, end] = clamped(location, length);
    for (std::size_t i = begin; i < end; ++i) {
        if (same(objects_[i], object)) {
            return i;
        }
    }
    return std::nullopt;
}

namespace {
// Pointer identity; a null never matches, not even another null.
bool identical(const std::shared_ptr<ManagedObject>& a, const std::shared_ptr<ManagedObject>& b) {
    return a && a == b;
}
bool isPresent(const std::shared_ptr<ManagedObject>& object) { return object != nullptr; }
}  // namespace

std::optional<std::size_t> MutableManagedObjectArray::indexOfObject(const Object& object, std::size_t location,
                                                                    std::size_t length) const {
    return firstIndex(object, location, length, sameRecord);
}

std::optional<std::size_t> MutableManagedObjectArray::indexOfObjectIdenticalTo(const Object& object) const {
    return firstIndex(object, 0, objects_.size(), identical);
}

std::optional<std::size_t> MutableManagedObjectArray::indexOfObjectIdenticalTo(const Object& object,
                                                                               std::size_t location,
                                                                               std::size_t length) const {
    return firstIndex(object, location, length, identical);
}

// Returns the first shared record in this list's order, or null.
MutableManagedObjectArray::Object MutableManagedObjectArray::firstObjectCommonWithArray(const Objects& others) const {
    for (const Object& object : objects_) {
        if (std::any_of(others.begin(), others.end(),
                        [&object](const Object& other) { return sameRecord(object, other); })) {
            return object;
        }
    }
    return nullptr;
}

// True only when both lists have the same length and each position holds the same record.
bool MutableManagedObjectArray::isEqualToArray(const Objects& others) const {
    return std::equal(objects_.begin(), objects_.end(), others.begin(), others.end(), sameRecord);
}

MutableManagedObjectArray::Objects MutableManagedObjectArray::subarrayWithRange(std::size_t location,
                                                                                std::size_t length) const {
    const auto [begin, end] = clamped(location, length);
    return Objects(objects_.begin() + std::ptrdiff_t(begin), objects_.begin() + std::ptrdiff_t(end));
}

// Keeps the order of indexes, repeats a record for a repeated index and skips out-of-range
// indexes.
MutableManagedObjectArray::Objects MutableManagedObjectArray::objectsAtIndexes(
    const std::vector<std::size_t>& indexes) const {
    Objects picked;
    for (std::size_t index : indexes) {
        if (index < objects_.size()) {
            picked.push_back(objects_[index]);
        }
    }
    return picked;
}

MutableManagedObjectArray::Objects MutableManagedObjectArray::arrayByAddingObject(const Object& object) const {
    return arrayByAddingObjectsFromArray({object});
}

// Nulls are dropped, but records already present are not checked for, so the copy can hold a
// record twice.
MutableManagedObjectArray::Objects MutableManagedObjectArray::arrayByAddingObjectsFromArray(
    const Objects& objects) const {
    Objects joined = objects_;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(joined), isPresent);
    return joined;
}

MutableManagedObjectArray::Objects MutableManagedObjectArray::filteredArrayUsingPredicate(
    const std::function<bool(const Object&)>& keep) const {
    Objects kept;
    std::copy_if(objects_.begin(), objects_.end(), std::back_inserter(kept), keep);
    return kept;
}

MutableManagedObjectArray::Objects MutableManagedObjectArray::sortedArrayUsingFunction(
    const std::function<bool(const Object&, const Object&)>& lessThan) const {
    Objects sorted = objects_;
    std::stable_sort(sorted.begin(), sorted.end(), lessThan);
    return sorted;
}

// Removes only the first matching record within the clipped range.
void MutableManagedObjectArray::removeObject(const Object& object, std::size_t location, std::size_t length) {
    if (const auto index = indexOfObject(object, location, length)) {
        objects_.erase(objects_.begin() + std::ptrdiff_t(*index));
    }
}

void MutableManagedObjectArray::removeObjectIdenticalTo(const Object& object) {
    removeObjectIdenticalTo(object, 0, objects_.size());
}

void MutableManagedObjectArray::removeObjectIdenticalTo(const Object& object, std::size_t location,
                                                        std::size_t length) {
    if (const auto index = indexOfObjectIdenticalTo(object, location, length)) {
        objects_.erase(objects_.begin() + std::ptrdiff_t(*index));
    }
}

// Marks first and rebuilds afterwards, so earlier removals never shift later indexes; repeated or
// out-of-range indexes do nothing extra.
void MutableManagedObjectArray::removeObjectsFromIndices(const std::vector<std::size_t>& indices) {
    std::vector<bool> gone(objects_.size(), false);
    for (std::size_t index : indices) {
        if (index < gone.size()) {
            gone[index] = true;
        }
    }
    Objects kept;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!gone[i]) {
            kept.push_back(objects_[i]);
        }
    }
    objects_ = std::move(kept);
}

// Nulls in the replacement are dropped. The replacement may be longer or shorter than the clipped
// range it replaces.
void MutableManagedObjectArray::replaceObjectsInRange(std::size_t location, std::size_t length,
                                                      const Objects& objects) {
    const auto [begin, end] = clamped(location, length);
    Objects present;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(present), isPresent);
    objects_.erase(objects_.begin() + std::ptrdiff_t(begin), objects_.begin() + std::ptrdiff_t(end));
    objects_.insert(objects_.begin() + std::ptrdiff_t(begin), present.begin(), present.end());
}

void MutableManagedObjectArray::replaceObjectsAtIndexes(const std::vector<std::size_t>& indexes,
                                                        const Objects& objects) {
    // All or nothing: the sizes must match, every index must be in range and every record must be
    // non-null.
    const bool fits = indexes.size() == objects.size() &&
                      std::all_of(indexes.begin(), indexes.end(),
                                  [this](std::size_t i) { return i < objects_.size(); }) &&
                      std::all_of(objects.begin(), objects.end(), isPresent);
    if (!fits) {
        return;
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        objects_[indexes[i]] = objects[i];
    }
}

void MutableManagedObjectArray::filterUsingPredicate(const std::function<bool(const Object&)>& keep) {
    std::erase_if(objects_, [&keep](const Object& object) { return !keep(object); });
}

void MutableManagedObjectArray::sortUsingComparator(const std::function<bool(const Object&, const Object&)>& lessThan) {
    std::stable_sort(objects_.begin(), objects_.end(), lessThan);
}

// Mirroring.

void MutableManagedObjectArray::onCustomArrayUpdateNotification(const Notification& notification) {
    // Runs on the announcing thread.
    if (mainLoop_.isMainThread() || !isMainThreadArray_ || !notification.userInfo) {
        return;
    }
    const Dict& userInfo = *notification.userInfo;
    {
        std::lock_guard lock(shared_->mutex);
        const auto filter = userInfo.find(kFilterKey);
        // The announcement must carry exactly this list's filter, read under the lock, since
        // addNotificationWithObject can change it.
        if (!shared_->filter || filter == userInfo.end() || *filter != Dict(*shared_->filter)) {
            return;
        }
    }
    const auto sender = userInfo.find(kSenderKey);
    // A list ignores its own announcements.
    if (sender != userInfo.end() && *sender == Dict(reinterpret_cast<std::uintptr_t>(this))) {
        return;
    }
    // The task captures the payload's shared pointer to keep it alive. It reaches the list only
    // through the weak Shared, so a list destroyed in the meantime is skipped.
    mainLoop_.post([weak = std::weak_ptr<Shared>(shared_), userInfo = notification.userInfo] {
        const auto shared = weak.lock();
        if (!shared) {
            return;
        }
        MutableManagedObjectArray* array = nullptr;
        {
            std::lock_guard lock(shared->mutex);
            array = shared->array;
        }
        // Main thread: the list is destroyed only here, so it lives through the call.
        if (array) {
            array->doCustomArrayUpdateNotificationOnCurrentThread(*userInfo);
        }
    });
}

// The index is clipped to the size; nulls and records already present are ignored.
void MutableManagedObjectArray::insertAbsent(const Object& object, std::size_t index) {
    if (object && !containsObject(object)) {
        objects_.insert(objects_.begin() + std::ptrdiff_t(std::min(index, objects_.size())), object);
    }
}

// Unresolvable entries are skipped. Unsaved records have null identifiers and never match, since
// idFrom gives only identifiers with an entity.
void MutableManagedObjectArray::removeWithIDs(const Dict& ids) {
    std::vector<ManagedObjectID> gone;
    if (ids.is_array()) {
        for (const Dict& text : ids) {
            if (auto id = idFrom(text)) {
                gone.push_back(*id);
            }
        }
    }
    std::erase_if(objects_, [&gone](const Object& mine) {
        return mine && std::find(gone.begin(), gone.end(), mine->objectID()) != gone.end();
    });
}

// Each identifier is ranked by its first appearance; a repeat keeps its earlier rank. For example,
// [B, A] ranks B 0 and A 1, so the list [A, C, B] becomes [B, A, C]. The list never holds null, so
// a-> and b-> are valid.
void MutableManagedObjectArray::followOrder(const Dict& ids) {
    std::unordered_map<ManagedObjectID, std::size_t> rank;
    if (ids.is_array()) {
        for (const Dict& text : ids) {
            if (auto id = idFrom(text)) {
                rank.emplace(*id, rank.size());
            }
        }
    }
    // Records the source did not list keep their order after those it did.
    std::stable_sort(objects_.begin(), objects_.end(), [&rank](const Object& a, const Object& b) {
        const auto ra = rank.find(a->objectID());
        const auto rb = rank.find(b->objectID());
        const std::size_t last = rank.size();
        return (ra == rank.end() ? last : ra->second) < (rb == rank.end() ? last : rb->second);
    });
}

// Logs only the payload's keys, never its values. The operation is the first key found in
// kOperations order. Records are found again by identifier, so entries this thread cannot resolve
// are skipped.
void MutableManagedObjectArray::doCustomArrayUpdateNotificationOnCurrentThread(const Dict& userInfo) {
    std::string keys;
    for (const auto& [key, value] : userInfo.items()) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    BRIARTON_LOG_VERBOSE("{} {} :{}", kArrayFile, "doCustomArrayUpdateNotificationOnCurrentThread", keys);

    const char* operation = nullptr;
    for (const char* candidate : kOperations) {
        if (userInfo.contains(candidate)) {
            operation = candidate;
            break;
        }
    }
    if (!operation) {
        return;
    }
    const std::string op = operation;
    const Dict& value = userInfo[op];
    const Dict none = Dict::array();
    // A missing key reads as an empty array, so absent extras make each branch do nothing or fall
    // back.
    const auto member = [&userInfo, &none](const char* key) -> const Dict& {
        const auto it = userInfo.find(key);
        return it == userInfo.end() ? none : *it;
    };
    // Repeated changes are not announced again: the inner list is changed directly.
    if (op == "addObject") {
        insertAbsent(objectFrom(value), objects_.size());
    } else if (op == "insertObject") {
        insertAbsent(objectFrom(value), indexFrom(member("atIndex"), objects_.size()));
    } else if (op == "addObjectsFromArray") {
        for (const Object& object : objectsFrom(value)) {
            insertAbsent(object, objects_.size());
        }
    } else if (op == "insertObjects") {
        const Dict& indexes = member("indexes");
        std::size_t i = 0;
        for (const Dict& text : value.is_array() ? value : none) {
            // A missing or short index list appends the remaining records.
            const Dict& at = indexes.is_array() && i < indexes.size() ? indexes[i] : Dict();
            insertAbsent(objectFrom(text), indexFrom(at, objects_.size()));
            ++i;
        }
    } else if (op == "setArray") {
        objects_.clear();
        for (const Object& object : objectsFrom(value)) {
            insertAbsent(object, objects_.size());
        }
    } else if (op == "sortUsingFunction" || op == "sortUsingDescriptors") {
        followOrder(member(kOrderKey));
    } else if (op == "removeObject") {
        removeWithIDs(Dict::array({value}));
    } else if (op == "removeObjectsInArray") {
        removeWithIDs(value);
    } else if (op == "removeObjectAtIndex" || op == "removeObjectsAtIndexes" || op == "removeLastObject") {
        removeWithIDs(member(kObjectsKey));
    } else if (op == "removeAllObjects") {
        objects_.clear();
    }
}

}  // namespace briarton
