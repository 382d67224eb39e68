/*
 * Builds the row that both binding lists draw, and looks up rows in their grouped replies. Each
 * level is checked before it is indexed, so a malformed or short reply gives no row instead of
 * throwing.
 */
#include "ViewController/Account/BindingRows.h"

#include <QWidget>

#include "ViewController/Account/CertifiedHouse.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

QWidget* makeBindingRow(int width, int height, bool lastOfSection, const QString& mainText, const QString& checkType,
                        const QString& certificateStatus) {
    auto* row = new QWidget;
    // With height 44 the row is 44 high, or 54 with the 10-point band below it.
    row->resize(width, bindingRowHeight(height, lastOfSection));
    addFill(row, QRect(10, 0, width - 20, 1), kSeparatorColor);
    // Labels start at y 1, under the separator at y 0, and stop at `height`, above the band.
    addLabel(row, QRect(25, 1, 145, height - 1), mainText, {.fontSize = 12})->setObjectName(QStringLiteral("mainText"));
    addLabel(row, QRect(175, 1, 70, height - 1), identityTextOfCheckType(checkType),
             {.fontSize = 12, .color = kSecondaryTextColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("checkType"));
    const BindingState state = bindingStateOf(certificateStatus);
    addLabel(row, QRect(240, 1, width - 250, height - 1), state.text,
             {.fontSize = 12, .color = state.color, .alignment = Qt::AlignRight | Qt::AlignVCenter, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("certificateStatus"));
    if (lastOfSection) {
        addFill(row, QRect(0, height, width, 10), kGapBandColor);
    }
    letMouseThrough(row);
    return row;
}

int bindingCountIn(const Dict& groups, int section, const char* rowsKey) {
    // Each of these counts as no rows: groups that are not an array, a negative or too large
    // section, a group that is not an object, or rows that are missing or not an array.
    if (!groups.is_array() || section < 0 || section >= int(groups.size())) {
        return 0;
    }
    const Dict& group = groups.at(section);
    if (!group.is_object()) {
        return 0;
    }
    const Dict& rows = group.value(rowsKey, Dict::array());
    return rows.is_array() ? int(rows.size()) : 0;
}

const Dict* bindingIn(const Dict& groups, int section, int row, const char* rowsKey) {
    // The count check keeps every at() below in range, since a count above zero means groups,
    // group and rows are all valid.
    if (row < 0 || row >= bindingCountIn(groups, section, rowsKey)) {
        return nullptr;
    }
    return &groups.at(section).at(rowsKey).at(row);
}

}  // namespace briarton
