#pragma once

#include <string>
#include <string_view>

#include "Foundation/Dict.h"

namespace briarton::PageScript {

// A script string literal that evaluates to exactly the given text, whatever it holds: quotes,
// backslashes, line breaks, U+2028 and U+2029, and "<" (so "</script>" cannot end a script
// element) are escaped. Text from the server or a photo reaches a page only through this.
std::string stringLiteral(std::string_view text);

// The photo result for the page, in this order and stopping at the first absent value: status
// (the upload reply's uploadResult), data (the photo as Base64), fileId (the reply's
// imageServerPath). A reply without uploadResult gives "{}".
std::string photoResultJson(const Dict& uploadReply, const std::string& base64);

// The page's callbacks, their argument handed over as a literal.
std::string afterTakePhoto(const std::string& json);
std::string wxPayCallBack(const std::string& retcode);

}  // namespace briarton::PageScript
