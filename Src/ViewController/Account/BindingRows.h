#pragma once

#include <QString>

#include "Foundation/Dict.h"

class QWidget;

namespace briarton {

// The row the binding lists share (the user's authentication list and the accounts under a
// house): the main text at x 25, the identity at x 175 and the state right-aligned, under a line;
// the last row of a section ends in a 10-point grey band. The row is `height` high, plus 10 when
// it is the last of its section.
QWidget* makeBindingRow(int width, int height, bool lastOfSection, const QString& mainText, const QString& checkType,
                        const QString& certificateStatus);

// The height of such a row.
inline int bindingRowHeight(int height, bool lastOfSection) { return lastOfSection ? height + 10 : height; }

// Both lists come as groups (houses, communities), each with its rows in the array under
// `rowsKey`: the number of rows of a group, none for a section out of range or a group without
// that array, and a row, none out of range.
int bindingCountIn(const Dict& groups, int section, const char* rowsKey);
const Dict* bindingIn(const Dict& groups, int section, int row, const char* rowsKey);

}  // namespace briarton
