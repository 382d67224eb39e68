#pragma once

#include <optional>

#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// The community's public places as the public-address picker walks them, without its widgets:
// areas (when the community has any, behind a first row "楼栋" that leads to the buildings),
// buildings and their units, up to four levels.
class PublicAddressTree {
public:
    static constexpr int kLevels = 4;

    // A public-address reply: on success its values (the whole server reply as text) give the
    // lists; a failure, an empty list or a text that is no reply leaves them empty.
    void onReply(const Dict& reply);

    bool isHaveErea() const { return isHaveErea_; }
    const Dict& level(int index) const;
    int count(int index) const { return int(level(index).size()); }
    // The row's text: the area's, building's or unit's name, as the level holds.
    QString textAt(int index, int row) const;

    // A tap on the row: the place chosen (the record as the server sent it), or nothing when the
    // row opens the next level or does nothing.
    std::optional<Dict> select(int index, int row);

private:
    Dict levels_[kLevels] = {Dict::array(), Dict::array(), Dict::array(), Dict::array()};
    bool isHaveErea_ = false;
};

}  // namespace briarton
