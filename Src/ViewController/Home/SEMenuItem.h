#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "Foundation/Dict.h"

class QLabel;

namespace briarton {

class SEMenuItem;
class ViewControllerDelegate;

// The grid's side of an item: the item tells it of a tap.
class MenuItemDelegate {
public:
    virtual ~MenuItemDelegate() = default;
    virtual void clickItem(SEMenuItem* item) = 0;
};

// One icon of the launcher grid over one configuration item: the icon (placeholder
// "pic_qie01.png" until the picture arrives) and the title under it. The grid finds the item under
// a tap (where two rows overlap, the lower row's item lies on top) and calls clickItem.
class SEMenuItem : public QWidget {
    Q_OBJECT
public:
    // The title (the item's moduleTitle, or ""), the icon's decoded address (or none), the
    // configuration item; items are never removable.
    static SEMenuItem* initWithTitle(const QString& title, const std::optional<QString>& imageName, Dict menuDic,
                                     double side);

    const Dict& menuDic() const { return menuDic_; }
    QString titleText() const { return titleText_; }
    std::optional<QString> image() const { return image_; }
    bool isRemovable() const { return false; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setDelegate(MenuItemDelegate* delegate) { delegate_ = delegate; }

    // The launcher variant of the dispatch, through the grid.
    void clickItem();

private:
    SEMenuItem(const QString& title, const std::optional<QString>& image, Dict menuDic, double side);

    QString titleText_;
    std::optional<QString> image_;
    Dict menuDic_;
    int tag_ = 0;
    MenuItemDelegate* delegate_ = nullptr;
};

}  // namespace briarton
