#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"

#include <QLabel>
#include <QScrollBar>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "Business/Announcements/VistorAnnouncements.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Home/visitor/Logic/VisitorPassState.h"

namespace briarton {

namespace {

QLabel* historyRowLabel(QWidget* parent, const QString& name, const QString& text, QRect frame, const QColor& colour) {
    auto* label = new uikit::Label(text, parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(uikit::systemFontOfSize(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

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
    objectArray_.clear();
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    for (const auto& pass : BusinessManager::sharedManager().vistorEntityManager().vistorEntitys()) {
        objectArray_.push_back({pass->propertyName().value_or(""), pass->startDate().value_or(""),
                                pass->endDate().value_or(""), pass->canUsedTimes().value_or(""), pass->isEffect()});
    }
}

void VisitorHistoryListViewController::addHistoryNewsToDataSource(const std::vector<Row>& rows) {
    const int lastBefore = static_cast<int>(objectArray_.size()) - 1;
    objectArray_.insert(objectArray_.end(), rows.begin(), rows.end());
    uikit::TableView* table = tableView();
    table->reloadData();
    if (lastBefore < 0) {
        return;
    }
    constexpr int kNextRowShown = 28;
    const QRect last = table->rectForRowAtIndexPath({0, lastBefore});
    if (last.isValid()) {
        table->verticalScrollBar()->setValue(last.bottom() + 1 + kNextRowShown - table->viewport()->height());
    }
}

int VisitorHistoryListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* VisitorHistoryListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Row& pass = objectArray_.at(static_cast<std::size_t>(indexPath.row));
    auto* cell = new QWidget;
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
    int y = 20;
    for (const auto& line : lines) {
        historyRowLabel(cell, QString::fromLatin1(line.name) + QStringLiteral("Caption"), QString::fromUtf8(line.caption),
                 QRect(10, y, 80, 20), QColor(153, 153, 153));
        historyRowLabel(cell, QString::fromLatin1(line.name), QString::fromStdString(line.value),
                 QRect(95, y, width - 95, 20), QColor(83, 83, 83));
        y += 33;
    }
    auto* band = new QWidget(cell);
    band->setGeometry(0, 185, width, 10);
    band->setStyleSheet(QStringLiteral("background: rgb(227, 227, 227);"));
    return cell;
}

}  // namespace briarton
