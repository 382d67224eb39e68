/*
 * Builds a row of checkable tool buttons, one per item, in an exclusive QButtonGroup whose ids are
 * the item indices. The group's checked id is therefore the selected index, and a click emits
 * valueChanged with that index. The widget's fixed width is the segment width times the item
 * count, and a style sheet draws the tint as each segment's outline and as the fill of the checked
 * one.
 */
#include "Platform/Qt/UIKit/SegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace briarton::uikit {

SegmentedControl::SegmentedControl(const QStringList& items, int segmentWidth, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* segment = new QToolButton(this);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        segment->setText(items.at(i));
        segment->setCheckable(true);
        segment->setFixedSize(segmentWidth, 29);
        // The id equals the position; selectedSegmentIndex and setSelectedSegmentIndex rely on
        // this.
        group_->addButton(segment, i);
        row->addWidget(segment);
    }
    group_->setExclusive(true);
    // Three items of width 60 give a fixed size of 180 by 29.
    setFixedSize(segmentWidth * int(items.size()), 29);
    setTintColor(Qt::white);
    // Only clicks emit the signal: setSelectedSegmentIndex checks a button without clicking it, so
    // it sends no valueChanged.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::valueChanged);
}

// checkedId is -1 until a segment has been selected.
int SegmentedControl::selectedSegmentIndex() const { return group_->checkedId(); }

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index with no button, such as one out of range, is ignored.
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
    }
}

void SegmentedControl::setTintColor(const QColor& colour) {
    const QString tint = colour.name();
    // Checked segments are filled with the tint, and their text is drawn in a fixed colour over
    // it.
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: 1px solid %1;"
                                 " font-size: 13px; } QToolButton:checked { color: rgb(231,85,25); background: %1; }")
                      .arg(tint));
}

}  // namespace briarton::uikit
