/*
 * Per-thread stack of record scopes: each OperationScope installs its scope and restores the
 * previous one when destroyed.
 */
#include "Business/OperationScope.h"

namespace briarton {

namespace {
thread_local const FixedRecordScope* currentScope = nullptr;
}  // namespace

OperationScope::OperationScope(const FixedRecordScope& scope) : previous_(currentScope) { currentScope = &scope; }

OperationScope::~OperationScope() { currentScope = previous_; }

// Null when no scope is installed on this thread.
const FixedRecordScope* OperationScope::current() { return currentScope; }

}  // namespace briarton
