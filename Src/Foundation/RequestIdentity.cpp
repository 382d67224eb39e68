/*
 * Keeps each thread's request identity in a thread-local and hands out new ones from one
 * process-wide atomic counter.
 */
#include "Foundation/RequestIdentity.h"

#include <atomic>

namespace briarton {

namespace {
thread_local RequestIdentity::Id tCurrent = 0;
std::atomic<RequestIdentity::Id> gLast{0};
}  // namespace

RequestIdentity::Id RequestIdentity::current() { return tCurrent; }

RequestIdentity::Id RequestIdentity::next() { return gLast.fetch_add(1, std::memory_order_relaxed) + 1; }

RequestIdentity::Scope::Scope(Id id) : previous_(tCurrent) { tCurrent = id; }

// Restoring the saved identity rather than zero lets scopes nest on one thread.
RequestIdentity::Scope::~Scope() { tCurrent = previous_; }

}  // namespace briarton
