#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Reads the flattened module text that the configuration cache keeps for the service-module screen
// (written by ModuleText::write) back into its programs, in order: each an object with the program's
// keys (programeName, smallPicUrl, as written) and `objectArray`, its items in order, each an
// object of the item's keys.
//
// The text is split at ",", a program at "/", the item list at "#", an item at "|" and a pair at its
// first "="; a value ends at a second "=" and is percent-decoded once. Besides the three-piece
// programs of the writer it reads the older two-piece form of a program without a picture
// ("programeName=B/sortId=3|..."): a piece whose key is programeName or smallPicUrl belongs to the
// program and the other piece is its item list. Pieces without "=" and empty pieces are skipped; an
// empty text has no programs.
Dict parseServiceConfigText(const std::string& text);

}  // namespace briarton
