#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The flattened module text: the further-modules configuration (the programs of the yellow-page
// entry screen and their modules) written as one line of text, which the configuration cache keeps
// and the service-module screen reads back.
//
// Grammar (every program is written, with or without a picture or modules, so that a plain split
// reads the text back whole):
//
//   text    = [ program *( "," program ) ]          ; no programs: the empty text
//   program = "programeName=" value "/" "smallPicUrl=" value "/" items
//   items   = [ item *( "#" item ) ]                ; no modules: the empty text
//   item    = [ pair *( "|" pair ) ]
//   pair    = key "=" value
//
// - A program always has exactly three "/"-pieces: its name, its picture (the empty value when the
//   reply has none) and its item list, which is the third piece.
// - An item holds, in this order, the keys sortId, moduleTitle, yellowSmallPicUrl, linkType, link
//   and seqNo that the module has; a key the module lacks is left out.
// - A value is the field's text (a number in decimal, a null as the empty text) with "%" and the
//   five separators written as %25 (%), %2C (,), %2F (/), %23 (#), %7C (|) and %3D (=), so no
//   value can be taken for a separator. Every other character stands as it is.
//
// Reading: split at ","; split each program at "/" and take the third piece as the items; split
// the items at "#" (an empty item list means no modules) and each item at "|"; split each pair at
// its first "=" and percent-decode the value once. A value that the server sent percent-encoded
// (the picture addresses) comes back out of that decoding still percent-encoded, as it came.
namespace ModuleText {

// The text of the reply's data member dataList; the empty text when it is absent, null or empty.
std::string write(const Dict& data);

}  // namespace ModuleText

}  // namespace briarton
