/*
 * Builds the script text a web screen runs in its page. stringLiteral turns any byte text into a
 * double-quoted literal. photoResultJson makes the photo result's JSON text from the upload reply
 * and the Base64 photo. afterTakePhoto and wxPayCallBack pass their argument through stringLiteral
 * into a call statement, so server and photo text reach the page only as string values.
 */
#include "ViewController/CommonView/WebBridge/PageScript.h"

#include <cstdio>


namespace briarton::PageScript {

std::string stringLiteral(std::string_view text) {
    std::string literal = "\"";
    literal.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so bytes 0x80 and up compare as 128 to 255: the UTF-8 test and the control
        // test below rely on it.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': literal += "\\\""; continue;
        case '\\': literal += "\\\\"; continue;
        case '\'': literal += "\\'"; continue;
        case '<': literal += "\\u003c"; continue;
        case '>': literal += "\\u003e"; continue;
        case '\n': literal += "\\n"; continue;
        case '\r': literal += "\\r"; continue;
        case '\t': literal += "\\t"; continue;
        default: break;
        }
        // U+2028 and U+2029 end a line inside older script engines' literals.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            literal += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            literal += escaped;
            continue;
        }
        literal += static_cast<char>(c);
    }
    literal += '"';
    return literal;
}

std::string photoResultJson(const Dict& uploadReply, const std::string& base64) {
    // A JSON null counts as absent, as does every key of a reply that is not an object.
    const auto value = [&uploadReply](const char* key) -> const Dict* {
        if (!uploadReply.is_object()) {
            return nullptr;
        }
        const auto found = uploadReply.find(key);
        return found == uploadReply.end() || found->is_null() ? nullptr : &*found;
    };
    Dict result = Dict::object();
    if (const Dict* status = value("uploadResult")) {
        result["status"] = *status;
        result["data"] = base64;
        if (const Dict* fileId = value("imageServerPath")) {
            result["fileId"] = *fileId;
        }
    }
    // Compact text; invalid UTF-8 inside a value is replaced with U+FFFD instead of throwing.
    return result.dump(-1, ' ', false, Dict::error_handler_t::replace);
}

std::string afterTakePhoto(const std::string& json) { return "afterTakePhoto(" + stringLiteral(json) + ");"; }

std::string wxPayCallBack(const std::string& retcode) { return "wxPayCallBack(" + stringLiteral(retcode) + ");"; }

}  // namespace briarton::PageScript
