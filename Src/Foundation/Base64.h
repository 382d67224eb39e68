#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace briarton::Base64 {

// Standard Base64 with padding, no line breaks.
std::string encode(std::string_view bytes);
// The bytes of a padded Base64 text; nothing when the text is not one (wrong length, a character
// outside the alphabet, padding in the middle).
std::optional<std::string> decode(std::string_view text);

}  // namespace briarton::Base64
