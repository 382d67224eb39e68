/*
 * Lists the visitor passes kept by the visitor manager. viewDidLoad builds the table and gives the
 * list base the manager's three requests with their two announcements. readRows copies the stored
 * passes into Row values, and each row is drawn as five caption and value lines.
 * addHistoryNewsToDataSource appends extra rows to the local copy only and scrolls to show them.
 */
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"

#include <QLabel>
#include <QScrollBar>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "Business/Announcements/VistorAnnouncements.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/visitor/Logic/VisitorPassState.h"

namespace briarton {

namespace {

const LabelStyle kHistoryCaption{.fontSize = 13, .color = kSecondaryTextColor};
const LabelStyle kHistoryValue{.fontSize = 13, .color = kDarkTextColor};

}  // namespace

VisitorHistoryListViewController::VisitorHistoryListViewController(QWidget* parent)
    : StoredRowsListViewController(parent) {}

VisitorHistoryListViewController::~VisitorHistoryListViewController() = default;

void VisitorHistoryListViewController::viewDidLoad() {
    StoredRowsListViewController::viewDidLoad();
    uikit::TableView* table = addListTable();
    table->setBackgroundColor(Qt::white);
    table->setRowHeight(kRowHeight);
    showCustomNavigationBackButton();
    startList(StoredRowsList::Requests::of(&BusinessManager::vistorEntityManager, &VistorEntityManager::requestVistorList,
                                           &VistorEntityManager::requestRefreshVistorList,
                                           &VistorEntityManager::requestMoreVistorList),
              VistorAnnouncements::kList, VistorAnnouncements::kMoreList);
}

void VisitorHistoryListViewController::readRows() {
    // Clearing first means that without a manager the list is empty rather than stale.
    objectArray_.clear();
    BusinessManager* managers = businessManager();
    if (!managers) {
        return;
    }
    for (const auto& pass : managers->vistorEntityManager().vistorEntitys()) {
        // Missing fields become empty text, but isEffect stays optional so visitorPassClosedText
        // can blank any other value.
        objectArray_.push_back({pass->propertyName().value_or(""), pass->startDate().value_or(""),
                                pass->endDate().value_or(""), pass->canUsedTimes().value_or(""), pass->isEffect()});
    }
}

void VisitorHistoryListViewController::addHistoryNewsToDataSource(const std::vector<Row>& rows) {
    // With an empty list this is −1, and the rows are only reloaded, without scrolling.
    const int lastBefore = static_cast<int>(objectArray_.size()) - 1;
    objectArray_.insert(objectArray_.end(), rows.begin(), rows.end());
    uikit::TableView* table = tableView();
    table->reloadData();
    if (lastBefore < 0) {
        return;
    }
    constexpr int kNextRowShown = 28;
    // The old last row's rectangle is read after the reload, from the new layout.
    const QRect last = table->rectForRowAtIndexPath({0, lastBefore});
    if (last.isValid()) {
        // This puts the old last row's bottom 28 pixels above the viewport's bottom. For example,
        // a bottom of 389 in a 600-high viewport gives −182, which the scroll bar clamps to 0.
        table->verticalScrollBar()->setValue(last.bottom() + 1 + kNextRowShown - table->viewport()->height());
    }
}

int VisitorHistoryListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* VisitorHistoryListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // at() throws for a row outside the list.
    const Row& pass = objectArray_.at(static_cast<std::size_t>(indexPath.row));
    auto* cell = new QWidget;
    // Value labels run to the viewport's right edge, whether or not a scroll bar takes part of the
    // width.
    const int width = tableView()->viewport()->width();
    const struct {
        const char* caption;
        const char* name;
        std::string value;
    } lines[] = {
        {"访问地址 : ", "propertyName", pass.propertyName},
        {"有效期起 : ", "startDate", pass.startDate},
        {"有效期止 : ", "endDate", pass.endDate},
        {"有效次数 : ", "canUsedTimes", pass.canUsedTimes},
        {"是否关闭 : ", "isEffect", visitorPassClosedText(pass.isEffect)},
    };
    // The five lines start at 20, 53, 86, 119 and 152, so the last ends at 172. The separator from
    // 185 to 195 fills the last 10 pixels of the 195-pixel row.
    int y = 20;
    for (const auto& line : lines) {
        // Captions get the field name plus "Caption" as their object name, so they can be told
        // apart from the values.
        addLabel(cell, QRect(10, y, 80, 20), QString::fromUtf8(line.caption), kHistoryCaption)
            ->setObjectName(QString::fromLatin1(line.name) + QStringLiteral("Caption"));
        addLabel(cell, QRect(95, y, width - 95, 20), QString::fromStdString(line.value), kHistoryValue)
            ->setObjectName(QString::fromLatin1(line.name));
        y += 33;
    }
    addFill(cell, QRect(0, 185, width, 10), kSeparatorColor);
    return cell;
}

}  // namespace briarton
