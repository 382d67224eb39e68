// Arbitrary reply texts through what every request does with a reply before its family reads it:
// the bounded parse, the log's masking of the text and of the dictionary, the cut for the log, and
// the copy of a list's items. Nothing may crash or recurse past the stack, whatever the nesting or
// the types, a parsed reply is never deeper than the parse allows, the parse reads what the JSON
// library reads from the same text within the same depth, value for value and type for type, and
// taking values out of a reply gives what copying them gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Communication/LogRedactor.h"
#include "Communication/ReplyCopy.h"
#include "Communication/ReplyParser.h"
#include "../support/SameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace briarton;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ReplyParser::forLog(text);
    (void)LogRedactor::redactText(text);
    const Dict reply = ReplyParser::parse(text);
    const Dict library = ReplyParser::withinDepth(text) ? Dict::parse(text, nullptr, false) : Dict(Dict::value_t::discarded);
    if (reply.is_discarded() != library.is_discarded() || !test::sameTypes(reply, library) ||
        (!reply.is_discarded() && reply.dump() != library.dump())) {
        __builtin_trap();
    }
    if (reply.is_discarded()) {
        return 0;
    }
    if (!ReplyParser::withinDepth(reply)) {
        __builtin_trap();
    }
    (void)LogRedactor::redactDict(reply);
    Dict result;
    if (reply.is_object()) {
        ReplyCopy::copyPresent(reply, result, "data");
        ReplyCopy::copyWhenHasKey(reply, result, "errorCode");
        ReplyCopy::copyDescriptionWhenHasKey(reply, result, "errorMessage");
        if (reply.contains("data") && reply["data"].is_object()) {
            const Dict list = ReplyCopy::listOf(reply["data"], "list", {"id", "title", "token"});
            if (!list.is_array()) {
                __builtin_trap();
            }
            Dict own = reply["data"];
            const Dict taken = ReplyCopy::takeListOf(own, "list", {"id", "title", "token"});
            if (taken != list || !test::sameTypes(taken, list)) {
                __builtin_trap();
            }
        }
        // Taking members out of the reply's own data gives what copying them gives.
        Dict own = reply;
        Dict copied;
        Dict taken;
        for (const char* key : {"data", "error"}) {
            ReplyCopy::copyPresent(reply, copied, key);
            ReplyCopy::takePresent(own, taken, key);
        }
        ReplyCopy::copyPresent(reply, copied, "errorMessage", ReplyCopy::kResultDesc);
        ReplyCopy::takePresent(own, taken, "errorMessage", ReplyCopy::kResultDesc);
        if (taken != copied || !test::sameTypes(taken, copied)) {
            __builtin_trap();
        }
    }
    (void)result.dump(-1, ' ', false, Dict::error_handler_t::replace);
    return 0;
}
