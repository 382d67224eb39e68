/*
 * Each level splits its row strings on its own separator: '-' at the second level, '|' at the
 * third. The base constructor is protected, so only these levels are created. A row tap goes from
 * didSelectRowAtIndexPath to the virtual didSelectRow. The base level picks the row; the second
 * level either picks it or pushes a third level built from the row's third field. pick tells the
 * weak delegate first and then pops to the opener, which is found by its position in the stack.
 */
#include "ViewController/CommonView/SelectTypeListViewController.h"

#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ViewTag.h"

namespace briarton {

SelectTypeListViewController::SelectTypeListViewController(QChar separator, QWidget* parent)
    : BaseViewController(parent), separator_(separator) {}

void SelectTypeListViewController::pushObject(const QStringList& rows) {
    objectArray_ = rows;
    if (tableView_) {
        tableView_->reloadData();
    }
}

void SelectTypeListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("请选择类型"));
    showCustomNavigationBackButton();
    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::SingleLine);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // The table leaves out the bottom 45 px of the screen, here and on every resize.
    tableView_->setGeometry(0, 0, width(), height() - 45);
    tableView_->reloadData();
    tableView_->show();
}

void SelectTypeListViewController::resizeEvent(QResizeEvent*) {
    if (tableView_) {
        tableView_->setGeometry(0, 0, width(), height() - 45);
    }
}

int SelectTypeListViewController::numberOfRowsInSection(uikit::TableView*, int) { return int(objectArray_.size()); }

QWidget* SelectTypeListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // value() gives an empty string for a missing row or field. So "12-Food" with '-' shows
    // "Food", and a row without the separator shows nothing.
    const QStringList fields = objectArray_.value(indexPath.row).split(separator_);
    auto* cell = new QWidget;
    // The label belongs to the new cell, which the table receives.
    auto* label = new uikit::Label(fields.value(1), cell);
    label->setObjectName(QStringLiteral("lbName"));
    uikit::setViewTag(label, kLabelTag);
    label->setGeometry(20, 10, 280, 15);
    label->setFont(uikit::systemFontOfSize(15));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return cell;
}

void SelectTypeListViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    didSelectRow(objectArray_.value(indexPath.row).split(separator_));
}

void SelectTypeListViewController::didSelectRow(const QStringList& fields) { pick(fields); }

uikit::ViewController* SelectTypeListViewController::opener() const {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return nullptr;
    }
    const QList<uikit::ViewController*> stack = navigation->viewControllers();
    // indexOf gives -1 when this screen is not in the stack, which leads to null below.
    const qsizetype self = stack.indexOf(const_cast<SelectTypeListViewController*>(this));
    // The picker sits above its opener; with a shorter stack the screen below it stands in.
    if (stack.size() > kOpenerPosition && self > kOpenerPosition) {
        return stack.at(kOpenerPosition);
    }
    return self > 0 ? stack.at(self - 1) : nullptr;
}

void SelectTypeListViewController::pick(const QStringList& fields) {
    if (SelectTypewDelegate* delegate = delegate_.get()) {
        // Missing fields become empty strings in the dictionary.
        delegate->selectType(Dict{{"key", fields.value(0).toStdString()}, {"value", fields.value(1).toStdString()}});
    }
    uikit::NavigationController* navigation = navigationController();
    // Without an opener the delegate is still told, but the screen stays where it is.
    if (uikit::ViewController* back = opener(); navigation && back) {
        navigation->popToViewController(back, true);
    }
}

SelectTypeSecondViewController::SelectTypeSecondViewController(QWidget* parent)
    : SelectTypeListViewController(QLatin1Char('-'), parent) {
    setObjectName(QStringLiteral("SelectTypeSecondViewController"));
}

void SelectTypeSecondViewController::didSelectRow(const QStringList& fields) {
    if (fields.size() < 3) {
        pick(fields);
        return;
    }
    auto* third = new SelectTypeThirdViewController;
    // E.g. "3-Repairs-31|Pipes?32|Power" gives the third-level rows "31|Pipes" and "32|Power".
    third->pushObject(fields.at(2).split(QLatin1Char('?')));
    // dynamic_cast gives null when the opener does not implement SelectTypewDelegate, and then the
    // third level reports to no one.
    third->setSelectTypeViewDelegate(dynamic_cast<SelectTypewDelegate*>(opener()));
    third->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(third, true);
    } else {
        // Without a navigation controller the unused third level is freed.
        third->deleteLater();
    }
}

SelectTypeThirdViewController::SelectTypeThirdViewController(QWidget* parent)
    : SelectTypeListViewController(QLatin1Char('|'), parent) {
    setObjectName(QStringLiteral("SelectTypeThirdViewController"));
}

}  // namespace briarton
