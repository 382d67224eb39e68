/*
 * Creates the boxed controls of the account forms on a given parent: a styled group box, a
 * one-line field and a tick box. Each helper creates the widget as a child of that parent, sets
 * its frame, font and look, shows it and returns it, and the parent owns it through Qt's
 * parent-child rule.
 */
#include "ViewController/Account/FormFields.h"

#include <QLineEdit>
#include <QWidget>

#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// Shared by the box and the field. %1 and %2 are filled once, during static initialisation, from
// the palette's border and text colours.
const QString kBoxStyle = QStringLiteral("background: white; border: 1px solid %1; border-radius: 3px; color: %2;")
                              .arg(css(kCardBorderColor), css(kDarkTextColor));

}  // namespace

QWidget* addFormBox(QWidget* parent, const QRect& frame) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("formBox"));
    // Without WA_StyledBackground, a plain QWidget ignores the style sheet's background and
    // border, so the box would not be drawn.
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule on the box itself; without it, every child widget would take
    // on the border and the white background.
    box->setStyleSheet(QStringLiteral("#formBox {") + kBoxStyle + QStringLiteral("}"));
    box->setGeometry(frame);
    // A child created after its parent is already visible stays hidden until show() is called, and
    // the same holds for the other two helpers.
    box->show();
    return box;
}

QLineEdit* addBoxedLineEdit(QWidget* parent, const QRect& frame, const QString& placeholder) {
    auto* field = new QLineEdit(parent);
    field->setGeometry(frame);
    // The QLineEdit selector limits the rule to the field; padding-left moves both the text and
    // the placeholder 10 px in from the border.
    field->setStyleSheet(QStringLiteral("QLineEdit {") + kBoxStyle + QStringLiteral(" padding-left: 10px; }"));
    field->setFont(uikit::systemFontOfSize(15));
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->show();
    return field;
}

uikit::CheckBoxView* addCheckBox(QWidget* parent, const QRect& frame, const QString& text) {
    auto* box = new uikit::CheckBoxView(text, parent);
    box->setGeometry(frame);
    box->setFont(uikit::systemFontOfSize(15));
    // The text's colour through the palette: a style sheet's clear background would clear the
    // unticked box too, which then shows nothing until ticked. A check box draws no background.
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, kDarkTextColor);
    box->setPalette(palette);
    box->setCursor(Qt::PointingHandCursor);
    box->show();
    return box;
}

}  // namespace briarton
