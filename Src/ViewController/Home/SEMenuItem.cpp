/*
 * Builds one launcher icon: a square `side` wide and high, holding a scaled picture with its
 * elided title beneath. The item and both labels are transparent to mouse events, so taps fall
 * through to the grid's container, which finds the item and calls clickItem. clickItem hands the
 * item to the delegate the grid sets; until one is set, a tap does nothing.
 */
#include "ViewController/Home/SEMenuItem.h"

#include <QLabel>

#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/HomePictures.h"

namespace briarton {

SEMenuItem* SEMenuItem::initWithTitle(const QString& title, const std::optional<QString>& imageName, Dict menuDic,
                                      double side) {
    return new SEMenuItem(title, imageName, std::move(menuDic), side);
}

SEMenuItem::SEMenuItem(const QString& title, const std::optional<QString>& image, Dict menuDic, double side)
    : titleText_(title), image_(image), menuDic_(std::move(menuDic)) {
    setObjectName("SEMenuItem");
    resize(static_cast<int>(side), static_cast<int>(side));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Everything is laid out in fifths of the side. For example, side 80 gives b 16: the icon sits
    // at (16, 10) and is 43 square, and the title sits at y 60, 80 wide and 14 high.
    const double b = side / 5;
    auto* icon = new QLabel(this);
    icon->setObjectName("menuIcon");
    icon->setScaledContents(true);
    icon->setGeometry(QRectF(b, 10, 3 * b - 5, 3 * b - 5).toRect());
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    showDecodedPicture(icon, image_.value_or(QString()), "pic_qie01.png");
    auto* label = new uikit::Label(this);
    label->setObjectName("menuTitle");
    label->setGeometry(QRectF(0, 3 * b + 12, 5 * b, 14).toRect());
    label->setFont(uikit::systemFontOfSize(12));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet("color: black; background: transparent;");
    // A title wider than the label is cut at the right with an ellipsis, so it stays on one line.
    label->setText(label->fontMetrics().elidedText(title, Qt::ElideRight, label->width()));
    label->setToolTip(title);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SEMenuItem::clickItem() {
    if (delegate_) {
        delegate_->clickItem(this);
    }
}

}  // namespace briarton
