/*
 * Stores the title, image and tag given at construction; the selected image and the badge start
 * empty.
 */
#include "Platform/Qt/UIKit/TabBarItem.h"

namespace briarton::uikit {

TabBarItem::TabBarItem(const QString& title, const QPixmap& image, int tag, QObject* parent)
    : QObject(parent), title_(title), image_(image), tag_(tag) {}

}  // namespace briarton::uikit
