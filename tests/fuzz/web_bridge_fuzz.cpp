// Arbitrary text as a web page's bridge address and as an address the app adds a token to, shares
// or logs, since pages and pushes decide those addresses.
//  - a bridge address is read only under its scheme, its command and argument never hold the
//    separators that end them, and a payment's fields are always an object, read within the reply
//    reader's depth however deep the page nests them (the text form of a file type and the
//    payment's fields walk every level);
//  - a token added to an address never survives its removal for sharing, nor reaches the log;
//  - only http and https addresses with a host are loadable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include <spdlog/spdlog.h>

#include "Foundation/ReplyParser.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebBridge/WebBridgeCommand.h"

namespace {

constexpr const char* kSecret = "Zq7tokenSecret91";
constexpr const char* kOtherSecret = "Hw2tokenSecret58";

[[noreturn]] void fault(const char* what, const std::string& text) {
    fprintf(stderr, "web_bridge_fuzz: %s: %s\n", what, text.c_str());
    __builtin_trap();
}

bool startsWithScheme(std::string_view address) {
    constexpr std::string_view scheme = "xdcj://";
    if (address.size() < scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}

void bridgeAddress(const std::string& address) {
    using namespace briarton::WebBridgeCommand;
    if (const auto parsed = parseAddress(address)) {
        if (!startsWithScheme(address)) {
            fault("a command read from an address of another scheme", address);
        }
        if (parsed->command.find("#/") != std::string::npos || parsed->command.find("://") != std::string::npos ||
            (!parsed->command.empty() && parsed->command.back() == '/')) {
            fault("a command that holds a separator", address);
        }
        if (parsed->argument && (parsed->argument->find("#/") != std::string::npos ||
                                 parsed->argument->find("://") != std::string::npos)) {
            fault("an argument that holds a separator", address);
        }
    }
    const auto payment = [&address](const Action& action) {
        if (const auto* pay = std::get_if<Pay>(&action); pay && pay->fields) {
            if (!pay->fields->is_object() || !briarton::ReplyParser::withinDepth(*pay->fields)) {
                fault("payment fields that are no object, or nest too deep", address);
            }
            (void)briarton::PaymentRequest::fromPage(*pay->fields);
        }
    };
    const Action action = actionForAddress(address);
    payment(action);
    if (!std::holds_alternative<std::monostate>(action) && !parseAddress(address)) {
        fault("an action from an address that is no bridge address", address);
    }
    const Action call = actionForPayCall(1, address);
    payment(call);
    if (const auto* pay = std::get_if<Pay>(&call); pay && pay->fields) {
        (void)scriptTextOf(*pay->fields);
    }
}

// Every call here reads the whole address, and a long one costs milliseconds under the sanitizers
// (each buffer of it is a fresh mapping there): each is made once per input, and one input tries
// one of the keys, which the inputs take in turn by their last byte.
void tokenAddress(const std::string& address) {
    using namespace briarton::WebAddress;
    // With the token taken off, or masked, two different tokens leave the same text.
    const char* key = !address.empty() && address.back() % 2 ? "access_token" : "token";
    const std::string withToken = withParameter(address, key, kSecret);
    const std::string withOther = withParameter(address, key, kOtherSecret);
    if (withToken.find(kSecret) == std::string::npos) {
        fault("the token was not added", address);
    }
    if (withoutTokens(withToken) != withoutTokens(withOther)) {
        fault("a shared address keeps the token", withToken);
    }
    const std::string logged = forLog(withToken);
    if (logged != forLog(withOther)) {
        fault("the log shows the token", withToken);
    }
    if (logged.size() > 2 * briarton::ReplyParser::kLoggedLength) {
        fault("an address logged at any length", address);
    }
    const QUrl loadable = loadableUrl(address);
    if (!loadable.isEmpty() && !isLoadable(loadable)) {
        fault("an address made loadable that is not", address);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        spdlog::set_level(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bridgeAddress(text);
    tokenAddress(text);
    return 0;
}
