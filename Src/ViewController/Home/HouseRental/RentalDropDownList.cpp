/*
 * Shows a fixed list of choices as white, full-width rows built from {key, value} records once the
 * view has loaded. A tap hands the chosen record to the callback set through chooseWith, and the
 * Cancel key emits cancelled instead. The two subclasses differ only in their name and choices:
 * rent prices and room numbers.
 */
#include "ViewController/Home/HouseRental/RentalDropDownList.h"

#include <QKeyEvent>

#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

// Only a reference to the choices is kept, so the vector passed in must outlive this list.
RentalDropDownList::RentalDropDownList(const char* name, const std::vector<RentalTexts::Choice>& choices,
                                       QWidget* parent)
    : uikit::ViewController(parent), choices_(choices) {
    setObjectName(QString::fromLatin1(name));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// The records are built here from choices_, so dataArray stays empty until the view loads.
void RentalDropDownList::viewDidLoad() {
    for (const RentalTexts::Choice& choice : choices_) {
        dataArray_.push_back({{"key", choice.key}, {"value", choice.value}});
    }
    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("dropDownTable"));
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRowHeight(kRowHeight);
    // A 44-high blank footer leaves space below the last row.
    auto* footer = new QWidget;
    footer->setFixedHeight(44);
    tableView_->setTableFooterView(footer);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setGeometry(rect());
    tableView_->reloadData();
    tableView_->show();
}

void RentalDropDownList::resizeEvent(QResizeEvent* event) {
    uikit::ViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

// The Cancel key sequence (Escape) emits cancelled without any choice; every other key goes to the
// base class.
void RentalDropDownList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        emit cancelled();
        return;
    }
    uikit::ViewController::keyPressEvent(event);
}

int RentalDropDownList::numberOfRowsInSection(uikit::TableView*, int) { return static_cast<int>(dataArray_.size()); }

// Text sits 20 points in from each side, and the separator image fills the last point of the
// 50-high row.
QWidget* RentalDropDownList::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    auto* cell = new QWidget;
    const int w = width();
    addLabel(cell, QRect(20, 16, w - 40, 18), screenText(dataArray_[indexPath.row], "value"),
             {.fontSize = 18})
        ->setObjectName(QStringLiteral("choice"));
    addImage(cell, QRectF(0, 49, w, 1), QStringLiteral("common_line610px.png"));
    letMouseThrough(cell);
    return cell;
}

// The row is deselected first; with no callback set the tap only deselects.
void RentalDropDownList::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    if (choose_) {
        choose_(dataArray_[indexPath.row]);
    }
}

SelectHallViewController::SelectHallViewController(QWidget* parent)
    : RentalDropDownList("SelectHallViewController", RentalTexts::priceChoices(), parent) {}

SelectRentalViewController::SelectRentalViewController(QWidget* parent)
    : RentalDropDownList("SelectRentalViewController", RentalTexts::roomChoices(), parent) {}

}  // namespace briarton
