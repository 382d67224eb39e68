/*
 * A repair report's detail screen, filling in the hooks of MatterDetailViewController: the detail
 * request, the stored report's ids, reloading the report after a reply, and a header drawn from
 * ReportEntity fields. The report comes from pushEntity (the list) or, when opened only by id,
 * from refetchRecord once the manager holds it. buildHeader places every row at fixed pixel
 * offsets and returns the header's total height.
 */
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"

#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {
// A caption too wide for its column ("上门时间 :  ") is drawn a little smaller, never cut.
const LabelStyle kReportGreyTitle{
    .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter, .shrinkToFit = true};
}  // namespace

// The base watches this announcement for detail replies.
ReportDetailViewController::ReportDetailViewController()
    : MatterDetailViewController(ReportAnnouncements::kDetail) {}

void ReportDetailViewController::pushEntity(std::shared_ptr<ReportEntity> report) {
    // The list calls this right after construction, before viewDidLoad; viewDidLoad then finds the
    // report and does not ask a second time.
    currentEntity_ = std::move(report);
    requestDetail();
}

void ReportDetailViewController::viewDidLoad() {
    MatterDetailViewController::viewDidLoad();
    setTitle(QStringLiteral("报修详情"));
    // Opened with only an id: the detail is asked for here.
    if (!serviceID().isEmpty() && !currentEntity_) {
        requestDetail();
    }
}

QString ReportDetailViewController::storedRecordId() const {
    return currentEntity_ ? screenText(currentEntity_->reportID()) : QString();
}

QString ReportDetailViewController::orderId() const {
    return currentEntity_ ? screenText(currentEntity_->orderID()) : QString();
}

void ReportDetailViewController::sendDetailRequest(BusinessManager& managers, const QString& id) {
    managers.reportEntityManager().requestReportDetail(id.toStdString());
}

void ReportDetailViewController::refetchRecord() {
    if (BusinessManager* managers = businessManager()) {
        // Replaces the report with the manager's one for recordId(); if the manager has none it
        // becomes null, and the header shows empty texts.
        currentEntity_ = managers->reportEntityManager().reportEntityWithID(recordId().toStdString());
    }
}

int ReportDetailViewController::buildHeader(QWidget* header, int w) {
    const ReportEntity* report = currentEntity_.get();
    // Calls a ReportEntity getter through its member pointer; with no report every field is an
    // empty text.
    const auto text = [report](auto getter) { return report ? screenText((report->*getter)()) : QString(); };

    addOrderHead(header, w, QStringLiteral("报修单号:"), report ? report->createDatatime() : std::nullopt,
                 text(&ReportEntity::tips));
    // The order head takes y 0–97; this separator sits at y 98 and the block starts at y 99.
    addFill(header, QRect(0, 98, w, 1), kSeparatorColor);

    QWidget* block = addFill(header, QRect(0, 99, w, 0), Qt::white);
    block->setObjectName(QStringLiteral("detailBlock"));
    // The block stays tall while its rows are added and is cut to blockHeight at the end.
    block->resize(w, 10000);
    addLabel(block, QRect(10, 0, 70, 44), QStringLiteral("上门时间 :  "), kReportGreyTitle);
    addLabel(block, QRect(85, 0, w - 95, 44), text(&ReportEntity::visitTime), {.shrinkToFit = true})->setObjectName(QStringLiteral("visitTime"));
    addFill(block, QRect(0, 44, w, 1), kSeparatorColor);
    addLabel(block, QRect(10, 45, 70, 44), QStringLiteral("类型 :  "), kReportGreyTitle);
    addLabel(block, QRect(85, 45, w - 95, 44), text(&ReportEntity::matterTypeDesc))
        ->setObjectName(QStringLiteral("matterTypeDesc"));
    addFill(block, QRect(0, 89, w, 1), kSeparatorColor);

    const QString pictures = text(&ReportEntity::imageServerPath);
    int y = 105;
    if (!photosOfImageServerPath(pictures).empty()) {
        // Example, w = 375: s = 105, the separator below the photos lands at int(63 + 120) = 183
        // and the description at y = 199. Without photos it starts at 105.
        const float s = (static_cast<float>(w) - 60.0f) / 3.0f;
        addPhotoRow(block, 105, pictures, "pic.png");
        addFill(block, QRect(0, static_cast<int>(0.6f * s + 120), w, 1), kSeparatorColor);
        y = static_cast<int>(0.6f * s + 136);
    }
    const QString desc = text(&ReportEntity::desc);
    const int h = heightOfText(desc, 15, w - 95);
    addLabel(block, QRect(10, y, 100, 15), QStringLiteral("详细说明 :  "), {.color = kSecondaryTextColor});
    addLabel(block, QRect(85, y, w - 95, h), desc, {.alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("desc"));
    // A description shorter than two characters still gets 30 px; otherwise the block ends 15 px
    // below the text. Example: y = 105, h = 36 gives 156.
    const int blockHeight = desc.size() < 2 ? y + 30 : y + 15 + h;
    block->resize(w, blockHeight);

    // A 10 px gap band separates the block from the reporter panel, whose 132 px hold three 44 px
    // rows.
    const int reporterTop = 99 + blockHeight + 10;
    addFill(header, QRect(0, 99 + blockHeight, w, 10), kGapBandColor);
    QWidget* reporter = addFill(header, QRect(0, reporterTop, w, 132), Qt::white);
    const struct {
        const char* title;
        QString value;
        const char* name;
        bool copyable;
    } rows[] = {{"报修人 :  ", text(&ReportEntity::dutyOffcer), "dutyOffcer", false},
                {"联系电话 :  ", text(&ReportEntity::dutyTel), "dutyTel", true},
                {"上门地址 :  ", text(&ReportEntity::applyAddr), "applyAddr", true}};
    for (int i = 0; i < 3; ++i) {
        addLabel(reporter, QRect(10, 44 * i, 70, 44), QString::fromUtf8(rows[i].title), kReportGreyTitle);
        addLabel(reporter, QRect(85, 44 * i, w - 95, 44), rows[i].value, {.copyable = rows[i].copyable})
            ->setObjectName(QString::fromLatin1(rows[i].name));
        // Separators run above rows 1 and 2 only, as the gap band already bounds row 0.
        if (i > 0) {
            addFill(reporter, QRect(0, 44 * i, w, 1), kSeparatorColor);
        }
    }
    int height = reporterTop + 132 + 20;
    // Status "03" adds the appraise button under the panel and 60 px of height; otherwise the
    // header ends 20 px below the panel.
    if (report && report->status() == "03") {
        addAppraiseButton(header, reporterTop + 132 + 20, w);
        height += 60;
    }
    return height;
}

}  // namespace briarton
