#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The text of an invitation QR code: percent-encoded UTF-8 as a whole, which decodes to items
// "key:value" separated by ",". Returns one single-pair record per item that has a ":", in the
// order of the text; a value ends at the item's next ":". A text whose escapes are broken or do not
// decode as UTF-8 gives no records.
Dict invitationRecords(const std::string& symbolText);

// The records hold the item invokeCode:1004, which marks a house invitation.
bool isHouseInvitation(const Dict& records);

}  // namespace briarton
