#include "ViewController/CommonView/WebBridge/WebBridgeCommand.h"

#include <algorithm>
#include <cctype>

#include "Foundation/ReplyParser.h"

namespace briarton::WebBridgeCommand {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A page's argument is outside input, read as a server reply is: within the reply reader's depth
// (copying, writing out or turning a value into its text recurses once per level, and an argument
// nested thousands deep would overflow the stack there) and within kLongestArgument.
std::optional<Dict> parseObject(std::string_view text) {
    if (text.size() > kLongestArgument) {
        return std::nullopt;
    }
    Dict parsed = ReplyParser::parse(text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<Parsed> parseAddress(std::string_view address) {
    const std::size_t separator = address.find("://");
    if (separator == std::string_view::npos || !sameLetters(address.substr(0, separator), kScheme)) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(separator + 3);
    rest = rest.substr(0, rest.find("://"));
    Parsed parsed;
    const std::size_t mark = rest.find("#/");
    parsed.command = std::string(rest.substr(0, mark));
    if (mark != std::string_view::npos) {
        std::string_view argument = rest.substr(mark + 2);
        parsed.argument = std::string(argument.substr(0, argument.find("#/")));
    }
    // An address with an authority may end its command with a slash ("xdcj://wxPay/#/...").
    while (!parsed.command.empty() && parsed.command.back() == '/') {
        parsed.command.pop_back();
    }
    return parsed;
}

Action actionForAddress(std::string_view decodedAddress) {
    const auto parsed = parseAddress(decodedAddress);
    if (!parsed || !parsed->argument) {
        return std::monostate{};
    }
    if (sameLetters(parsed->command, kTakePhoto)) {
        const auto object = parseObject(*parsed->argument);
        if (!object || !object->contains("index") || !object->contains("fileType")) {
            return BadPhotoArgument{};
        }
        return TakePhoto{scriptTextOf(object->at("fileType"))};
    }
    if (sameLetters(parsed->command, kPay)) {
        return Pay{parseObject(*parsed->argument)};
    }
    return std::monostate{};
}

Action actionForTakePhotoCall(int argumentCount, const std::string& fileType) {
    if (argumentCount < 2) {
        return std::monostate{};
    }
    // The file type goes to the server with the photo: no longer than any other page argument.
    if (fileType.size() > kLongestArgument) {
        return BadPhotoArgument{};
    }
    return TakePhoto{fileType};
}

Action actionForPayCall(int argumentCount, const std::string& jsonText) {
    if (argumentCount < 1) {
        return std::monostate{};
    }
    return Pay{parseObject(jsonText)};
}

std::string scriptTextOf(const Dict& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_object()) {
        return "[object Object]";
    }
    if (value.is_array()) {
        std::string text;
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += (i ? "," : "") + (value[i].is_null() ? std::string() : scriptTextOf(value[i]));
        }
        return text;
    }
    return value.dump();
}

}  // namespace briarton::WebBridgeCommand
