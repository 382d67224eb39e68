/*
 * Keeps one shared link source; setModuleLinkSource replaces it, and references already handed out
 * see the new one.
 */
#include "ViewController/Home/ModuleLinkSource.h"

namespace briarton {

namespace {
ModuleLinkSource& current() {
    static ModuleLinkSource source;
    return source;
}
}  // namespace

void setModuleLinkSource(ModuleLinkSource source) { current() = std::move(source); }

const ModuleLinkSource& moduleLinkSource() { return current(); }

}  // namespace briarton
