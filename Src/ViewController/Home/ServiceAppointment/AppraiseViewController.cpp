#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableRow.h"
#include "Platform/Qt/UIKit/ViewTag.h"

namespace briarton {

namespace {

constexpr const char* kAppraiseResponseUI = "REQUEST_ALL_APPRAISE_RESPONSE_UI";
constexpr const char* kDictionaryResponseUI = "REQUEST_DICTIOANARY_LIST_RESPONSE_UI";
constexpr const char* kAppraisalLevels = "10003";
constexpr int kLevelRowHeight = 55;
constexpr int kTextRowHeight = 100;
constexpr int kTextViewTop = 14;
constexpr int kTextViewHeight = 100;
constexpr int kFooterHeight = 90;

const QString kPrompt = QStringLiteral("评价描述");

QString qtextOf(const Dict& dictionary, const char* key) {
    return QString::fromStdString(textForKey(dictionary, key).value_or(""));
}

void showAlert(const QString& message) {
    (new uikit::AlertView(QString(), message, nullptr, QStringLiteral("确定")))->show();
}

// The levels in the stored text of a dictionary reply: the list at data → newDataList, or none.
std::optional<Dict> levelsInDictionaryText(const std::string& text) {
    const Dict reply = Dict::parse(text, nullptr, false);
    if (!reply.is_object()) {
        return std::nullopt;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) {
        return std::nullopt;
    }
    const auto list = data->find("newDataList");
    if (list == data->end() || !list->is_array()) {
        return std::nullopt;
    }
    return *list;
}

}  // namespace

// The appraisal text: it shows the prompt "评价描述" while it is empty and not being edited, and a
// typed return ends the editing instead of starting a new line.
class AppraisalTextView : public QPlainTextEdit {
public:
    explicit AppraisalTextView(QWidget* parent) : QPlainTextEdit(kPrompt, parent) {
        setObjectName(QStringLiteral("appraiseText"));
        QFont font(QStringLiteral("Helvetica"));
        font.setBold(true);
        font.setPixelSize(16);
        setFont(font);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: rgb(127, 127, 127); }"));
        setTabChangesFocus(true);
    }

    bool showsPrompt() const { return toPlainText() == kPrompt; }
    // What the user wrote: empty while the prompt shows.
    QString appraisal() const { return showsPrompt() ? QString() : toPlainText(); }

    std::function<void()> didBeginEditing;

    void endEditing() {
        clearFocus();
        finishEditing();
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        if (showsPrompt()) {
            clear();
        }
        if (didBeginEditing) {
            didBeginEditing();
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        finishEditing();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            endEditing();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    void finishEditing() {
        if (toPlainText().isEmpty()) {
            setPlainText(kPrompt);
        }
    }
};

AppraiseViewController::~AppraiseViewController() {
    // An appraisal still outstanding must not leave the user behind a progress overlay.
    if (overlayHost_) {
        uikit::ProgressOverlay::hideFrom(overlayHost_);
    }
}

void AppraiseViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();

    tableView_ = new QScrollArea(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setStyleSheet(QStringLiteral("QScrollArea, #tableContent { background: transparent; }"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tableContent"));
    tableView_->setWidget(content);
    tableView_->setGeometry(rect());

    appraiseText_ = new AppraisalTextView(content);
    // A desktop has no on-screen keyboard to make room for; the text is scrolled into view instead.
    appraiseText_->didBeginEditing = [this] { tableView_->ensureWidgetVisible(appraiseText_); };

    auto* footer = new QWidget(content);
    footer->setObjectName(QStringLiteral("tableFooter"));
    auto* button = new QPushButton(QStringLiteral("确定"), footer);
    button->setObjectName(QStringLiteral("submitAppraiseButton"));
    button->setFont(uikit::systemFontOfSize(20));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(83, 83, 83); border-image: url(:/images/Login_button.svg); }"
        "QPushButton:pressed { border-image: url(:/images/Login_button.svg); }"));
    connect(button, &QPushButton::clicked, this, &AppraiseViewController::submitAppraiseBtn);

    setTitle(QStringLiteral("评价"));
    showCustomNavigationBackButton();
    NotificationCenter& center = defaultNotificationCenter();
    appraiseObservation_ =
        center.addObserver(kAppraiseResponseUI, [this](const Notification& n) { onRequestAppraiseResponse_UI(n); });
    dictionaryObservation_ =
        center.addObserver(kDictionaryResponseUI, [this](const Notification& n) { onRequestDictionaryResponse_UI(n); });
    // A refresh asked for before the view loaded may have been stored while nobody was listening.
    loadLevelsFromStore();
    reloadData();
    tableView_->show();
}

void AppraiseViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        reloadData();
    }
}

QPlainTextEdit* AppraiseViewController::appraiseText() const { return appraiseText_; }

void AppraiseViewController::pushEntity(const QString& serviceId) {
    serviceId_ = serviceId;
    loadLevelsFromStore();
    if (BusinessManager::hasSharedManager()) {
        BusinessManager::sharedManager().systemConfigManager().requestDictionaryWithType(kAppraisalLevels);
    }
}

void AppraiseViewController::loadLevelsFromStore() {
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    const auto row = BusinessManager::sharedManager().systemConfigManager().systemConfigWithKey(kAppraisalLevels);
    if (!row || !row->value()) {
        return;
    }
    if (auto levels = levelsInDictionaryText(*row->value())) {
        objectArray_ = std::move(*levels);
    }
}

void AppraiseViewController::onRequestDictionaryResponse_UI(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    // Any dictionary's reply reaches every screen; only a new version of some dictionary is worth
    // a look, and the stored levels tell whether it was this one.
    if (textForKey(reply, "ResultCode") != "0" || textForKey(reply, "isNew") != "1") {
        return;
    }
    loadLevelsFromStore();
    if (tableView_) {
        reloadData();
    }
}

int AppraiseViewController::numberOfRows() const { return static_cast<int>(objectArray_.size()) + 1; }

int AppraiseViewController::heightForRow(int row) const {
    return row < numberOfRows() - 1 ? kLevelRowHeight : kTextRowHeight;
}

QAbstractButton* AppraiseViewController::levelBox(int row) const {
    if (!tableView_ || row < 0 || row >= numberOfRows() - 1) {
        return nullptr;
    }
    return qobject_cast<QAbstractButton*>(uikit::viewWithTag(tableView_->widget(), row + 1));
}

void AppraiseViewController::reloadData() {
    QWidget* content = tableView_->widget();
    const int w = tableView_->viewport()->width() > 0 ? tableView_->viewport()->width() : width();
    delete content->findChild<QWidget*>(QStringLiteral("tableRows"), Qt::FindDirectChildrenOnly);

    auto* rows = new QWidget(content);
    rows->setObjectName(QStringLiteral("tableRows"));
    int y = 0;
    for (int row = 0; row < numberOfRows(); ++row) {
        auto* cell = new uikit::TableRow(rows, [this] { endEditing(); });
        cell->setObjectName(QStringLiteral("cell %1 %2").arg(0).arg(row));
        cell->setGeometry(0, y, w, heightForRow(row));
        if (row < numberOfRows() - 1) {
            const Dict& level = objectArray_.at(row);
            auto* box = new uikit::CheckBoxView(qtextOf(level, "value"), cell);
            box->setGeometry(20, 15, w - 40, 27);
            uikit::setViewTag(box, row + 1);
            // A rebuilt list keeps showing the user's choice.
            box->setChecked(!checkId_.isEmpty() && qtextOf(level, "code") == checkId_);
            connect(box, &uikit::CheckBoxView::clicked, this, [this, box] { checkZXBoxViewChangedState(box); });
        } else {
            // The text view lies over its row rather than in it, so that rebuilding the rows leaves
            // the user's editing alone. It reaches 14 points below the row, above the footer's button.
            appraiseText_->setGeometry(20, y + kTextViewTop, w - 40, kTextViewHeight);
        }
        y += cell->height();
    }
    rows->setGeometry(0, 0, w, y);
    rows->show();

    auto* footer = content->findChild<QWidget*>(QStringLiteral("tableFooter"), Qt::FindDirectChildrenOnly);
    footer->setGeometry(0, y, w, kFooterHeight);
    footer->findChild<QPushButton*>()->setGeometry(20, 40, w - 40, 45);
    appraiseText_->raise();
    content->resize(w, y + kFooterHeight);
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

QWidget* AppraiseViewController::overlayHost() {
    uikit::NavigationController* navigation = navigationController();
    return navigation ? static_cast<QWidget*>(navigation) : this;
}

void AppraiseViewController::submitAppraiseBtn() {
    endEditing();
    if (checkId_.isEmpty()) {
        showAlert(QStringLiteral("请选择满意度"));
        return;
    }
    awaitingAppraisal_ = true;
    overlayHost_ = overlayHost();
    uikit::ProgressOverlay::showOn(overlayHost_);
    if (BusinessManager::hasSharedManager()) {
        BusinessManager::sharedManager().reportEntityManager().requestSubmitAppraise(
            serviceId_.toStdString(), checkId_.toStdString(),
            appraiseText_ ? appraiseText_->appraisal().toStdString() : std::string());
    }
}

void AppraiseViewController::onRequestAppraiseResponse_UI(const Notification& notification) {
    // Every appraisal screen hears every appraisal reply; one that sent nothing must not write its
    // own report's status from another's answer.
    if (!std::exchange(awaitingAppraisal_, false)) {
        return;
    }
    if (overlayHost_) {
        uikit::ProgressOverlay::hideFrom(overlayHost_);
        overlayHost_.clear();
    }
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    if (textForKey(reply, "ResultCode") != "0" || textForKey(reply, "createResult") != "0") {
        showAlert(qtextOf(reply, "ResultDesc"));
        return;
    }
    storeNewReportStatus(reply);
    showAlert(QStringLiteral("谢谢你的评价"));
    // Back to the second screen: the list when the detail was opened from it, else the detail.
    if (uikit::NavigationController* navigation = navigationController()) {
        const auto stack = navigation->viewControllers();
        if (stack.size() > 1) {
            navigation->popToViewController(stack.at(1), true);
        }
    }
}

void AppraiseViewController::storeNewReportStatus(const Dict& reply) const {
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    // Complaints are appraised through the same request but are no repair reports: for them no
    // row is found and nothing changes.
    const ReportEntityManager& reports = BusinessManager::sharedManager().reportEntityManager();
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
