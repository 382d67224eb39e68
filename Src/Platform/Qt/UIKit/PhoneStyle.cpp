#include "Platform/Qt/UIKit/PhoneStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QScrollBar>
#include <QStyleFactory>

namespace briarton::uikit {

PhoneStyle::PhoneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_ScrollBar_Transient) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void PhoneStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QScrollBar*>(widget)) {
        // Over the content's edge: a press there belongs to the row under it. The bar stands in a
        // holder of the scroll area's, which lies over the content as well.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (QWidget* holder = widget->parentWidget(); holder && qobject_cast<QAbstractScrollArea*>(holder->parentWidget())) {
            holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
}

void PhoneStyle::useForApplication() {
    QApplication::setStyle(new PhoneStyle);
    // The screens' texts are Chinese; this family has the glyphs wherever the packages are installed.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QApplication::setFont(font);
}

}  // namespace briarton::uikit
