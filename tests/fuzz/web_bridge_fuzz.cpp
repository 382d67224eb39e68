// Arbitrary text as a web page's bridge address and as an address the app adds a token to, shares
// or logs, since pages and pushes decide those addresses.
//  - a bridge address is read only under its scheme, its command and argument never hold the
//    separators that end them, and a payment's fields are always an object;
//  - a token added to an address never survives its removal for sharing, nor reaches the log;
//  - only http and https addresses with a host are loadable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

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
    const Action action = actionForAddress(address);
    if (const auto* pay = std::get_if<Pay>(&action)) {
        if (pay->fields && !pay->fields->is_object()) {
            fault("payment fields that are no object", address);
        }
    }
    if (!std::holds_alternative<std::monostate>(action) && !parseAddress(address)) {
        fault("an action from an address that is no bridge address", address);
    }
    const Action call = actionForPayCall(1, address);
    if (const auto* pay = std::get_if<Pay>(&call); pay && pay->fields) {
        (void)scriptTextOf(*pay->fields);
    }
}

void tokenAddress(const std::string& address) {
    using namespace briarton::WebAddress;
    // With the token taken off, or masked, two different tokens leave the same text.
    for (const char* key : {"token", "access_token"}) {
        const std::string withToken = withParameter(address, key, kSecret);
        const std::string withOther = withParameter(address, key, kOtherSecret);
        if (withToken.find(kSecret) == std::string::npos) {
            fault("the token was not added", address);
        }
        if (withoutTokens(withToken) != withoutTokens(withOther)) {
            fault("a shared address keeps the token", withToken);
        }
        if (forLog(withToken) != forLog(withOther)) {
            fault("the log shows the token", withToken);
        }
    }
    const QUrl loadable = loadableUrl(address);
    if (!loadable.isEmpty() && !isLoadable(loadable)) {
        fault("an address made loadable that is not", address);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bridgeAddress(text);
    tokenAddress(text);
    return 0;
}
