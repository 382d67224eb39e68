/*
 * A picker panel around a single-column list backed by a standard item model. configContentArray
 * replaces the rows and selects one, and the selection model's current-row signal keeps
 * selectedValue_ in step as the user moves. The panel's cancel and OK hooks forward to the weakly
 * held delegate, which reads the result; with no delegate they do nothing.
 */
#include "ViewController/CommonView/CommonPickerView.h"

#include <QListView>
#include <QStandardItemModel>

#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

CommonPickerView::CommonPickerView(QWidget* parent)
    : PickerPanel(parent), pickerView_(new QListView(this)), model_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("CommonPickerView"));
    pickerView_->setObjectName(QStringLiteral("pickerView"));
    pickerView_->setModel(model_);
    pickerView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pickerView_->setSelectionMode(QAbstractItemView::SingleSelection);
    pickerView_->setUniformItemSizes(true);
    pickerView_->setFrameShape(QFrame::NoFrame);
    pickerView_->setFont(uikit::systemFontOfSize(20));
    pickerView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One column of 200 points in the middle, rows of 44, the chosen one marked.
    pickerView_->setStyleSheet(QStringLiteral(
        "QListView { background: white; color: black; }"
        "QListView::item { height: %1px; }"
        "QListView::item:selected { background: %2; color: black;"
        " border-top: 1px solid %3; border-bottom: 1px solid %3; }")
                                   .arg(kRowHeight)
                                   .arg(css(kPickerSelectionColor), css(kPickerRuleColor)));
    setPicker(pickerView_);
    setFocusProxy(pickerView_);
    connect(pickerView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index, as when the model is cleared, keeps the last row
                // number rather than resetting it.
                if (current.isValid()) {
                    selectedValue_ = current.row();
                }
            });
}

void CommonPickerView::configContentArray(const QStringList& contentArray, int selectRow) {
    configContentArray(contentArray, selectRow, 0);
}

void CommonPickerView::configContentArray(const QStringList& contentArray, int selectRow, int style) {
    contentArray_ = contentArray;
    // Example: with 3 rows, selectRow 5 or -1 becomes 0; an empty list also gives 0.
    if (selectRow < 0 || selectRow >= contentArray_.size()) {
        selectRow = 0;
    }
    commonPickerViewStyle_ = style;
    customGenderViews();
    // Set before the model is cleared; the invalid index the clear may report is ignored by the
    // handler above, so this value survives.
    selectedValue_ = selectRow;
    model_->clear();
    for (const QString& title : contentArray_) {
        auto* item = new QStandardItem(title);
        item->setTextAlignment(Qt::AlignCenter);
        model_->appendRow(item);
    }
    if (!contentArray_.isEmpty()) {
        const QModelIndex index = model_->index(selectRow, 0);
        // This reports the row as current, which writes the same number to selectedValue_ through
        // the handler.
        pickerView_->setCurrentIndex(index);
        // Brings the chosen row to the middle of the list, even in a long one.
        pickerView_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

QString CommonPickerView::selectString() const {
    // The range check covers the empty list, where selectedValue_ is 0 but there is no row 0.
    return selectedValue_ >= 0 && selectedValue_ < contentArray_.size() ? contentArray_.at(selectedValue_) : QString();
}

void CommonPickerView::btnCancelClick() {
    if (CommonPickerViewDelegate* receiver = delegate()) {
        receiver->didCancelClicked(this);
    }
}

void CommonPickerView::btnOKClick() {
    // Logged before the delegate runs, so the value is recorded even if the delegate hides the
    // panel.
    BRIARTON_LOG_VERBOSE("selectedValue:{}", selectedValue_);
    if (CommonPickerViewDelegate* receiver = delegate()) {
        receiver->didDoneClicked(this);
    }
}

}  // namespace briarton
