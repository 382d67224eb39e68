#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// One binding of the current user to a house, as the server sends it: a dictionary of `checkId`,
// `houseId` (what the screens that need a house send), `houseDetail` (the text shown), `checkType`,
// `isDefault` and `certificateStatus`. These are the texts the lists show for its two codes.

// The user's identity in the house: "业主", "业主家属", "租客", or nothing for another code.
QString identityTextOfCheckType(const QString& checkType);

// The state of a binding and its colour: passed ("01", "03"), waiting for review ("02", in the
// highlight colour), refused ("04"); another code shows nothing.
struct BindingState {
    QString text;
    QColor color;
};
BindingState bindingStateOf(const QString& certificateStatus);

// A certified-house list reply as a form that needs a house takes it, whichever screen asked for
// it: on success its list becomes the houses offered, and its first house the choice while there
// is none. A choice made already stays. A failed reply changes nothing.
void takeCertifiedHouses(const Dict& reply, Dict& houseArray, std::optional<Dict>& houseDic);

}  // namespace briarton
