#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

private:
    struct Shared;

    void announce(const char* key, Dict value, Dict extra = Dict::object());
    void onCustomArrayUpdateNotification(const Notification& notification);
    void doCustomArrayUpdateNotificationOnCurrentThread(const Dict& userInfo);
    void insertAbsent(const Object& object, std::size_t index);
    void removeWithIDs(const Dict& ids);
    void followOrder(const Dict& ids);
    static Dict idsOf(const Objects& objects);

    NotificationCenter& center_;
    MainLoop& mainLoop_;
    Objects objects_;
    bool isMainThreadArray_;
    // Read by announcing threads while the main thread may set it.
    std::shared_ptr<Shared> shared_;
    Observation observation_;
};

}  // namespace briarton
