#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/WidthFollowingView.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/DictionaryEntries.h"
#include "ViewController/CommonView/PromptTextView.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

constexpr const char* kAppraisalLevels = "10003";
constexpr int kLevelRowHeight = 55;
constexpr int kTextRowHeight = 100;
constexpr int kTextViewTop = 14;
constexpr int kTextViewHeight = 100;
constexpr int kAppraiseFooterHeight = 90;

const QString kPrompt = QStringLiteral("评价描述");

QString qtextOf(const Dict& dictionary, const char* key) {
    return QString::fromStdString(textForKey(dictionary, key).value_or(""));
}

}  // namespace

// The appraisal text, under the prompt "评价描述".
class AppraisalTextView : public PromptTextView {
public:
    explicit AppraisalTextView(QWidget* parent) : PromptTextView(kPrompt, parent) {
        setObjectName(QStringLiteral("appraiseText"));
        QFont font(QStringLiteral("Helvetica"));
        font.setBold(true);
        font.setPixelSize(16);
        setFont(font);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: %1; }").arg(css(kPlaceholderColor)));
    }

    QString appraisal() const { return writtenText(); }
};

AppraiseViewController::~AppraiseViewController() = default;

void AppraiseViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();

    tableView_ = new uikit::TableView(this);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRowsFollowWidth(true);
    tableView_->setGeometry(rect());

    // The text view lies over its row rather than in it, so that rebuilding the rows leaves the
    // user's editing alone.
    appraiseText_ = new AppraisalTextView(tableView_->widget());
    // A desktop has no on-screen keyboard to make room for; the text is scrolled into view instead.
    appraiseText_->didBeginEditing = [this] { tableView_->ensureWidgetVisible(appraiseText_); };

    auto* footer = new uikit::WidthFollowingView(rowWidth());
    footer->setObjectName(QStringLiteral("tableFooter"));
    footer->setFixedHeight(kAppraiseFooterHeight);
    auto* button = footer->place(addFormButton(footer, QStringLiteral("submitAppraiseButton"), QStringLiteral("确定"), 20,
                                               Qt::white, QStringLiteral("Login_button.svg")),
                                 [](int w) { return QRect(20, 40, w - 40, 45); });
    connect(button, &QPushButton::clicked, this, &AppraiseViewController::submitAppraiseBtn);
    tableView_->setTableFooterView(footer);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);

    setTitle(QStringLiteral("评价"));
    showCustomNavigationBackButton();
    observe(ReportAnnouncements::kAppraise, &AppraiseViewController::onRequestAppraiseResponse_UI);
    observe(ConfigAnnouncements::kDictionary, &AppraiseViewController::onRequestDictionaryResponse_UI);
    // A refresh asked for before the view loaded may have been stored while nobody was listening.
    loadLevelsFromStore();
    reloadData();
    tableView_->show();
}

void AppraiseViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The rows and the footer follow the width by themselves, and the text lies over its row: nothing
    // is built again, and the text being typed keeps its focus and its cursor.
    if (tableView_) {
        tableView_->setGeometry(rect());
        placeAppraiseText();
    }
}

QPlainTextEdit* AppraiseViewController::appraiseText() const { return appraiseText_; }

void AppraiseViewController::pushEntity(const QString& serviceId) {
    serviceId_ = serviceId;
    loadLevelsFromStore();
    ask(ConfigAnnouncements::kDictionary,
        [](BusinessManager& managers) { managers.systemConfigManager().requestDictionaryWithType(kAppraisalLevels); });
}

void AppraiseViewController::loadLevelsFromStore() {
    if (auto levels = storedDictionaryEntries(kAppraisalLevels)) {
        objectArray_ = std::move(*levels);
    }
}

void AppraiseViewController::onRequestDictionaryResponse_UI(const Notification& notification) {
    // Only a new version of the levels is worth a look.
    if (!replySucceeded(notification) || textForKey(replyOf(notification), "isNew") != "1") {
        return;
    }
    loadLevelsFromStore();
    if (tableView_) {
        reloadData();
    }
}

int AppraiseViewController::numberOfRows() const { return static_cast<int>(objectArray_.size()) + 1; }

int AppraiseViewController::rowWidth() const {
    // From the table's own frame: its viewport takes the frame's size only once the table is shown,
    // and levels read from the store are laid out before that.
    const int contentHeight = (numberOfRows() - 1) * kLevelRowHeight + kTextRowHeight + kAppraiseFooterHeight;
    return rowWidthIn(tableView_, contentHeight);
}

int AppraiseViewController::heightForRow(int row) const {
    return row < numberOfRows() - 1 ? kLevelRowHeight : kTextRowHeight;
}

QAbstractButton* AppraiseViewController::levelBox(int row) const {
    if (!tableView_ || row < 0 || row >= numberOfRows() - 1) {
        return nullptr;
    }
    QWidget* cell = tableView_->cellForRowAtIndexPath({0, row});
    return cell ? cell->findChild<QAbstractButton*>() : nullptr;
}

int AppraiseViewController::numberOfRowsInSection(uikit::TableView*, int) { return numberOfRows(); }

int AppraiseViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    return heightForRow(indexPath.row);
}

QWidget* AppraiseViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    auto* cell = new uikit::WidthFollowingView(rowWidth());
    if (indexPath.row < numberOfRows() - 1) {
        const Dict& level = objectArray_.at(indexPath.row);
        auto* box = cell->place(new uikit::CheckBoxView(qtextOf(level, "value"), cell),
                                [](int w) { return QRect(20, 15, w - 40, 27); });
        uikit::setViewTag(box, indexPath.row + 1);
        // A rebuilt list keeps showing the user's choice.
        box->setChecked(!checkId_.isEmpty() && qtextOf(level, "code") == checkId_);
        connect(box, &uikit::CheckBoxView::clicked, this, [this, box] { checkZXBoxViewChangedState(box); });
    }
    return cell;
}

void AppraiseViewController::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    endEditing();
}

void AppraiseViewController::reloadData() {
    tableView_->reloadData();
    placeAppraiseText();
}

void AppraiseViewController::placeAppraiseText() {
    // The text reaches 14 points below its row, above the footer's button.
    const QRect textRow = tableView_->rectForRowAtIndexPath({0, numberOfRows() - 1});
    appraiseText_->setGeometry(20, textRow.y() + kTextViewTop, rowWidth() - 40, kTextViewHeight);
    appraiseText_->raise();
}

void AppraiseViewController::checkZXBoxViewChangedState(QAbstractButton* changed) {
    const int levels = static_cast<int>(objectArray_.size());
    if (levels == 0) {
        return;
    }
    const int changedTag = uikit::viewTag(changed);
    // The levels exclude each other, and a tap on the ticked one keeps it ticked.
    for (int tag = 1; tag <= levels; ++tag) {
        if (tag == changedTag) {
            changed->setChecked(true);
            checkId_ = qtextOf(objectArray_.at(tag - 1), "code");
        } else if (QAbstractButton* other = levelBox(tag - 1)) {
            other->setChecked(false);
        }
    }
}

void AppraiseViewController::endEditing() {
    if (appraiseText_) {
        appraiseText_->endEditing();
    }
}

void AppraiseViewController::submitAppraiseBtn() {
    if (isSubmitting()) {
        return;
    }
    endEditing();
    if (checkId_.isEmpty()) {
        showMessage(QStringLiteral("请选择满意度"));
        return;
    }
    const std::string appraisal = appraiseText_ ? appraiseText_->appraisal().toStdString() : std::string();
    askSubmitting(findChild<QWidget*>(QStringLiteral("submitAppraiseButton")), ReportAnnouncements::kAppraise,
                  [this, &appraisal](BusinessManager& managers) {
        managers.reportEntityManager().requestSubmitAppraise(serviceId_.toStdString(), checkId_.toStdString(),
                                                             appraisal);
    });
}

void AppraiseViewController::onRequestAppraiseResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply, "createResult")) {
        showMessage(resultText(reply));
        return;
    }
    storeNewReportStatus(reply);
    showMessage(QStringLiteral("谢谢你的评价"));
    // Back to the second screen: the list when the detail was opened from it, else the detail.
    if (uikit::NavigationController* navigation = navigationController()) {
        const auto stack = navigation->viewControllers();
        if (stack.size() > 1) {
            navigation->popToViewController(stack.at(1), true);
        }
    }
}

void AppraiseViewController::storeNewReportStatus(const Dict& reply) const {
    BusinessManager* managers = businessManager();
    if (!managers) {
        return;
    }
    // Complaints are appraised through the same request but are no repair reports: for them no
    // row is found and nothing changes.
    const ReportEntityManager& reports = managers->reportEntityManager();
    if (const auto report = reports.reportEntityWithID(serviceId_.toStdString())) {
        // A reply that leaves out the new status must not blank the one stored.
        if (const auto status = textForKey(reply, "statusCode")) {
            report->setStatus(*status);
        }
        if (const auto statusName = textForKey(reply, "statusDesc")) {
            report->setStatusName(*statusName);
        }
    }
    if (!reports.save()) {
        spdlog::error("the appraised report's new status was not saved");
    }
}

}  // namespace briarton
