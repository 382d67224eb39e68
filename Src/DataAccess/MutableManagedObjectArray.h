#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataAccess/ManagedObject.h"
#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

class MainLoop;

// A list of records that a worker thread fills and the main thread mirrors. Each change of the
// list is announced as MUTABLE_MANAGED_OBJECT_ARRAY_UPDATE by the records' identifiers; a list
// made on the main thread with an equal filter object repeats the changes announced on other
// threads, later and on the main thread, with the main thread's own instances of those records.
//
// Every change is repeated by identifier, never by position: a mirror may hold other records than
// its source (records not yet saved are left out, some changes are not announced), so a position
// is only a hint where to insert. A mirror destroyed before its turn comes is skipped. A sort is
// repeated as the order it produced, never by calling the caller's function later.
//
// The list itself is not locked: each list is used on the thread that made it.
class MutableManagedObjectArray {
public:
    using Object = std::shared_ptr<ManagedObject>;
    using Objects = std::vector<Object>;

    static constexpr const char* kUpdateNotification = "MUTABLE_MANAGED_OBJECT_ARRAY_UPDATE";

    struct SortDescriptor {
        std::string key;
        bool ascending = true;
    };

    MutableManagedObjectArray(NotificationCenter& center, MainLoop& mainLoop, Objects objects = {});
    ~MutableManagedObjectArray();
    MutableManagedObjectArray(const MutableManagedObjectArray&) = delete;
    MutableManagedObjectArray& operator=(const MutableManagedObjectArray&) = delete;

    const Objects& mutableArray() const { return objects_; }
    bool isMainThreadArray() const { return isMainThreadArray_; }

    // Names the family of lists that mirror one another; none stops the mirroring.
    void addNotificationWithObject(std::optional<std::string> filter);

    // Reads.
    std::size_t count() const { return objects_.size(); }
    Object objectAtIndex(std::size_t index) const { return index < objects_.size() ? objects_[index] : nullptr; }
    Object lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
    bool containsObject(const Object& object) const;
    std::optional<std::size_t> indexOfObject(const Object& object) const;
    Objects::const_iterator begin() const { return objects_.begin(); }
    Objects::const_iterator end() const { return objects_.end(); }
    Objects::const_reverse_iterator rbegin() const { return objects_.rbegin(); }
    Objects::const_reverse_iterator rend() const { return objects_.rend(); }
    // A range reaching past the end stops at the end; one starting past it is empty. "Identical"
    // is the very instance; the other look-ups take any instance of the same record.
    std::optional<std::size_t> indexOfObject(const Object& object, std::size_t location, std::size_t length) const;
    std::optional<std::size_t> indexOfObjectIdenticalTo(const Object& object) const;
    std::optional<std::size_t> indexOfObjectIdenticalTo(const Object& object, std::size_t location,
                                                        std::size_t length) const;
    // The first of this list's objects that the other list holds too.
    Object firstObjectCommonWithArray(const Objects& others) const;
    // The same records in the same order.
    bool isEqualToArray(const Objects& others) const;
    Objects subarrayWithRange(std::size_t location, std::size_t length) const;
    // Indexes past the end are left out.
    Objects objectsAtIndexes(const std::vector<std::size_t>& indexes) const;
    Objects arrayByAddingObject(const Object& object) const;
    Objects arrayByAddingObjectsFromArray(const Objects& objects) const;
    Objects filteredArrayUsingPredicate(const std::function<bool(const Object&)>& keep) const;
    Objects sortedArrayUsingFunction(const std::function<bool(const Object&, const Object&)>& lessThan) const;

    // Announced changes.
    void addObject(const Object& object);
    void insertObject(const Object& object, std::size_t index);
    void addObjectsFromArray(const Objects& objects);
    void insertObjects(const Objects& objects, const std::vector<std::size_t>& indexes);
    void setArray(const Objects& objects);
    void sortUsingFunction(const std::function<bool(const Object&, const Object&)>& lessThan);
    void sortUsingDescriptors(const std::vector<SortDescriptor>& descriptors);
    void removeObject(const Object& object);
    void removeObjectAtIndex(std::size_t index);
    void removeObjectsInArray(const Objects& objects);
    void removeObjectsAtIndexes(const std::vector<std::size_t>& indexes);
    void removeLastObject();
    void removeAllObjects();

    // Changes that are not announced.
    void replaceObjectAtIndex(std::size_t index, const Object& object);
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);
    void removeObjectsInRange(std::size_t location, std::size_t length);
    void filterUsingPredicate(const std::function<bool(const Object&)>& keep);
    void sortUsingComparator(const std::function<bool(const Object&, const Object&)>& lessThan);
    void removeObject(const Object& object, std::size_t location, std::size_t length);
    void removeObjectIdenticalTo(const Object& object);
    void removeObjectIdenticalTo(const Object& object, std::size_t location, std::size_t length);
    // Indexes past the end, and repeated ones, remove nothing more.
    void removeObjectsFromIndices(const std::vector<std::size_t>& indices);
    // Puts the objects (none missing) where the range was; the range is cut as above.
    void replaceObjectsInRange(std::size_t location, std::size_t length, const Objects& objects);
    // Each index takes the object at the same place in the list; nothing changes unless the two
    // lists are as long as each other and every index is inside the list.
    void replaceObjectsAtIndexes(const std::vector<std::size_t>& indexes, const Objects& objects);

private:
    struct Shared;

    void announce(const char* key, Dict value, Dict extra = Dict::object());
    void onCustomArrayUpdateNotification(const Notification& notification);
    void doCustomArrayUpdateNotificationOnCurrentThread(const Dict& userInfo);
    void insertAbsent(const Object& object, std::size_t index);
    void removeWithIDs(const Dict& ids);
    void followOrder(const Dict& ids);
    static Dict idsOf(const Objects& objects);
    // The part of the list a range covers, cut at its end.
    std::pair<std::size_t, std::size_t> clamped(std::size_t location, std::size_t length) const;
    template <typename Same>
    std::optional<std::size_t> firstIndex(const Object& object, std::size_t location, std::size_t length,
                                          Same same) const;

    NotificationCenter& center_;
    MainLoop& mainLoop_;
    Objects objects_;
    bool isMainThreadArray_;
    // Read by announcing threads while the main thread may set it.
    std::shared_ptr<Shared> shared_;
    Observation observation_;
};

}  // namespace briarton
