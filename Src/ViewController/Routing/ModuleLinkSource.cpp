/*
 * Keeps the one process-wide ModuleLinkSource in a function-local static, replaced whole by
 * setModuleLinkSource and read by reference through moduleLinkSource.
 */
#include "ViewController/Routing/ModuleLinkSource.h"

namespace briarton {

namespace {
ModuleLinkSource& currentModuleLinkSource() {
    static ModuleLinkSource source;
    return source;
}
}  // namespace

void setModuleLinkSource(ModuleLinkSource source) { currentModuleLinkSource() = std::move(source); }

const ModuleLinkSource& moduleLinkSource() { return currentModuleLinkSource(); }

}  // namespace briarton
