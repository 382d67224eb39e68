/*
 * Shows a MatterListModel in a table. The source is built from the maker with replies(), and the
 * model wraps that source. Table refresh and load-more triggers go to the model. Each reply
 * updates the model, then the table, and then filler_, which can ask for further pages while the
 * rows end inside the table. A guide image covers the navigation controller when no stored rows
 * exist at load. While it shows, a row tap or a navigation button only removes it. Subclasses make
 * the detail and form screens.
 */
#include "ViewController/Home/ServiceAppointment/MatterListViewController.h"

#include "Foundation/SystemUtils.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/UsageTip.h"

namespace briarton {

namespace {

// Used for each row's height and for the total height that decides the row width.
constexpr int kMatterRowHeight = 55;

QString localTime(const std::optional<Date>& date) {
    return QString::fromStdString(SystemUtils::stringNoUTCDateByFormatString("yyyy-MM-dd HH:mm:ss", date));
}

}  // namespace

// The model holds a reference to the source, so source_ must be built before model_ and outlive
// it.
MatterListViewController::MatterListViewController(SourceMaker makeSource, const Announcement& listReply,
                                                   const Announcement& moreReply)
    : source_(makeSource(replies())),
      model_(std::make_unique<MatterListModel>(*source_)),
      listReply_(listReply),
      moreReply_(moreReply) {}

// The guide may sit on the navigation controller rather than on this list, so it is removed here
// or it would outlive the list.
MatterListViewController::~MatterListViewController() { removeGuide(); }

void MatterListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QString(), QStringLiteral("icon_zengjia.png"),
                                             QStringLiteral("icon_zengjia_down.png"));

    tableView_ = new uikit::TableView(this);
    tableView_->setBackgroundColor(background());
    tableView_->setRowHeight(kMatterRowHeight);
    tableView_->setRefreshEnabled(true);
    tableView_->setLoadMoreEnabled(true);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();
    // filler_ asks the model whether another page may exist before it requests more.
    filler_ = std::make_unique<TableFiller>(tableView_, [this] { return model_->nextPageMayExist(); });

    observe(listReply_, &MatterListViewController::onListReply);
    observe(moreReply_, &MatterListViewController::onMoreReply);

    // load returns true when no stored rows exist, which is the only case that shows the guide.
    if (model_->load()) {
        showGuide();
    }
    reloadData();
}

// Every appearance asks for newer rows: the first page when the list is empty, else a refresh.
void MatterListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    model_->willAppear();
}

void MatterListViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
    // The guide follows its host's size, whether that host is the navigation controller, the
    // window or this list.
    if (guideBg_) {
        guideBg_->setGeometry(guideBg_->parentWidget()->rect());
    }
}

void MatterListViewController::onListReply(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // The refresh spinner stops only when a pull was outstanding.
    if (model_->onListReply(reply)) {
        tableView_->endRefreshing();
    }
    if (replySucceeded(reply)) {
        // The first-use guide stays over the rows that arrive until the resident taps it away.
        reloadData();
        filler_->fill();
    }
}

// The load-more spinner stops on every reply. The table reloads only when rows were added, but
// filler_ runs either way.
void MatterListViewController::onMoreReply(const Notification& notification) {
    const Dict reply = replyOf(notification);
    const std::size_t before = model_->rows().size();
    model_->onMoreReply(reply);
    tableView_->endLoadingMore();
    if (model_->rows().size() != before) {
        reloadData();
    }
    filler_->fill();
}

// firstAppended stays set until the next load, so any reload in between scrolls to the same row
// again.
void MatterListViewController::reloadData() {
    tableView_->reloadData();
    if (const auto first = model_->firstAppended()) {
        // The first new row shows under the last one seen before.
        tableView_->scrollToRowAtIndexPath({0, static_cast<int>(*first)});
    }
}

int MatterListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(model_->rows().size());
}

QWidget* MatterListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = rowWidthIn(tableView_, static_cast<int>(model_->rows().size()) * kMatterRowHeight);
    // The index is in range because numberOfRowsInSection reports the model's row count.
    const MatterRow& row = model_->rows()[static_cast<std::size_t>(indexPath.row)];
    auto* cell = new QWidget;
    cell->resize(w, kMatterRowHeight);
    addLabel(cell, QRect(10, 10, titleWidth(w), 15), row.title)->setObjectName(QStringLiteral("title"));
    addLabel(cell, QRect(w - 110, 0, 100, kMatterRowHeight), row.statusName,
             {.fontSize = 12, .color = statusColor(row.status), .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .shrinkToFit = true})
        ->setObjectName(QStringLiteral("statusName"));
    addLabel(cell, QRect(10, 35, 200, 14), localTime(row.createDatatime),
             {.fontSize = 12, .color = kSecondaryTextColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("createDatatime"));
    letMouseThrough(cell);
    return cell;
}

void MatterListViewController::deselectRowDelay() {
    if (tableView_) {
        tableView_->deselectSelectedRow(true);
    }
}

void MatterListViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    tableView_->deselectRowAtIndexPath(indexPath);
    didSelectRow(indexPath.row);
}

// A pull while another is outstanding sends nothing more.
void MatterListViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    if (!model_->isRequestNewNews()) {
        model_->pullToRefresh();
    }
}

void MatterListViewController::tableViewDidTriggerLoadMore(uikit::TableView*) {
    const std::size_t before = model_->rows().size();
    // When reachEnd sent a server request, isLoadingHistory is true and the spinner keeps going
    // until onMoreReply ends it.
    model_->reachEnd();
    if (!model_->isLoadingHistory()) {
        // Older rows came from the store at once, or there are none: the load ends here.
        const bool appended = model_->rows().size() != before;
        if (appended) {
            reloadData();
        }
        tableView_->endLoadingMore();
        if (appended) {
            filler_->fill();
        }
    }
}

// While the guide shows, a row tap only dismisses the guide. An index outside the rows is ignored.
void MatterListViewController::didSelectRow(int row) {
    if (guideBg_) {
        removeGuide();
        return;
    }
    if (row < 0 || row >= static_cast<int>(model_->rows().size())) {
        return;
    }
    // Without a navigation controller the detail screen is deleted.
    uikit::ViewController* detail = makeDetail(model_->rows()[static_cast<std::size_t>(row)]);
    detail->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(detail, true);
    } else {
        delete detail;
    }
}

void MatterListViewController::onNavigationLeftButtonClicked(QObject* sender) {
    if (guideBg_) {
        removeGuide();
        return;
    }
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

void MatterListViewController::onNavigationRightButtonClicked(QObject*) {
    if (guideBg_) {
        removeGuide();
        return;
    }
    uikit::ViewController* form = makeForm();
    form->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(form, true);
    } else {
        delete form;
    }
}

// The guide sits on the navigation controller, or else on the window. If neither exists, or the
// window is this list, it sits on this list.
void MatterListViewController::showGuide() {
    // Over the navigation controller, bar included; any tap anywhere or key takes it away.
    QWidget* host = navigationController() ? static_cast<QWidget*>(navigationController()) : window();
    if (!host || host == this) {
        host = this;
    }
    auto* guide = addImage(host, host->rect(), QStringLiteral("no_data_tip.png"));
    guide->setObjectName(QStringLiteral("guideBg"));
    connect(new UsageTip(host, guide), &UsageTip::dismissed, this, &MatterListViewController::removeGuide);
    guideBg_ = guide;
}

// deleteLater defers the deletion, so the guide is hidden at once. Clearing the pointer makes
// guideBg_ test false for the tap handlers.
void MatterListViewController::removeGuide() {
    if (guideBg_) {
        guideBg_->deleteLater();
        guideBg_->hide();
        guideBg_.clear();
    }
}

}  // namespace briarton
