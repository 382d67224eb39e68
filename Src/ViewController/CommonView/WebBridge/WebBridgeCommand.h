#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Dict.h"

namespace briarton {

// The commands a page sends the application, as navigations to "xdcj://COMMAND#/ARGUMENT" (the
// address with its percent escapes decoded) or as calls of the script functions clickTakePhoto and
// wxPay. Only the decision lives here: what a command asks for, or which alert it earns.
namespace WebBridgeCommand {

inline constexpr const char* kScheme = "xdcj";
inline constexpr const char* kTakePhoto = "clickTakePhoto";
inline constexpr const char* kPay = "wxPay";
// The longest argument text a command is read from; an honest one (a payment's seven fields, a
// photo's index and file type) is a few hundred bytes. A longer one is malformed, as is one nested
// deeper than the server replies may be.
inline constexpr std::size_t kLongestArgument = 64 * 1024;

// The command and its argument text of an "xdcj" address; nothing for any other address. The
// argument ends at the next "#/" and the address at the next "://", as pages have always been
// read, so a JSON argument holding either is cut.
struct Parsed {
    std::string command;
    std::optional<std::string> argument;
};
std::optional<Parsed> parseAddress(std::string_view decodedAddress);

// A photo request: the page's index (unused) and the file type handed on to the upload.
struct TakePhoto {
    std::string fileType;
};
// A payment request: the page's JSON object, or nothing when the argument did not parse as one.
struct Pay {
    std::optional<Dict> fields;
};
// A photo command whose argument lacks index or fileType: the alert "参数异常".
struct BadPhotoArgument {};
using Action = std::variant<std::monostate, TakePhoto, Pay, BadPhotoArgument>;

// What an "xdcj" address asks for. A command without an argument, or an unknown one, asks for
// nothing. Commands are matched without regard to case: the browser may lower-case the part of an
// address that looks like a host.
Action actionForAddress(std::string_view decodedAddress);

// The script function forms. clickTakePhoto needs two arguments, wxPay one; the page's values
// arrive as their script text forms (String(x)). A file type longer than kLongestArgument is
// malformed, as a photo command's argument would be.
Action actionForTakePhotoCall(int argumentCount, const std::string& fileType);
Action actionForPayCall(int argumentCount, const std::string& jsonText);

// The text form a page's value has in script (String(x)) for a JSON value the page sent.
std::string scriptTextOf(const Dict& value);

}  // namespace WebBridgeCommand

}  // namespace briarton
