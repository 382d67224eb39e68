/*
 * Builds the complaint detail page on top of MatterDetailViewController by supplying the
 * complaint's ids, kind and page layout. A complaint arrives in one of two ways. From the list,
 * pushEntity stores it and asks for its detail at once. From a push, serviceID and complainType
 * are set first, and viewDidLoad asks. After each successful reply, refetchRecord reloads
 * currentEntity_ from the complaint manager, and the base calls buildHeader to lay out the whole
 * page. The page stacks the order head, the type row, a white block (optional staff card, photos,
 * description), the reporter from the logged-in account, and the appraisal button.
 */
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"

#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/SystemUtils.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {
// A caption too wide for its column ("上门时间 :  ") is drawn a little smaller, never cut.
const LabelStyle kGreyTitle{
    .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter, .shrinkToFit = true};
// Compared with shownComplainType in buildHeader. This kind swaps the type text for "工作人员" and
// adds the staff card.
constexpr const char* kStaffComplaint = "03";
}  // namespace

ComplainDetailViewController::ComplainDetailViewController()
    : MatterDetailViewController(ComplainAnnouncements::kDetail) {}

// The entity is stored before requesting, because recordId falls back to the entity's complainID
// when no push id is set.
void ComplainDetailViewController::pushEntity(std::shared_ptr<ComplainEntity> complaint) {
    currentEntity_ = std::move(complaint);
    requestDetail();
}

void ComplainDetailViewController::viewDidLoad() {
    MatterDetailViewController::viewDidLoad();
    setTitle(QStringLiteral("投诉详情"));
    // Only the push route asks here: it needs both an id and a kind and no stored entity.
    // pushEntity has already asked for a list-opened complaint.
    if (!serviceID().isEmpty() && !complainType_.isEmpty() && !currentEntity_) {
        requestDetail();
    }
}

QString ComplainDetailViewController::storedRecordId() const {
    return currentEntity_ ? screenText(currentEntity_->complainID()) : QString();
}

QString ComplainDetailViewController::orderId() const {
    return currentEntity_ ? screenText(currentEntity_->orderID()) : QString();
}

// A kind given by a push overrides the stored one, even when a stored entity exists.
QString ComplainDetailViewController::shownComplainType() const {
    if (!complainType_.isEmpty()) {
        return complainType_;
    }
    return currentEntity_ ? screenText(currentEntity_->complainType()) : QString();
}

// An empty kind goes to the manager as nullopt, not as an empty string.
void ComplainDetailViewController::sendDetailRequest(BusinessManager& managers, const QString& id) {
    const QString kind = shownComplainType();
    managers.complainEntityManager().requestComplainDetail(
        id.toStdString(), kind.isEmpty() ? std::nullopt : std::optional(kind.toStdString()));
}

// Looks the record up by recordId, so a push id takes precedence over the stored complaint's own
// id.
void ComplainDetailViewController::refetchRecord() {
    if (BusinessManager* managers = businessManager()) {
        currentEntity_ = managers->complainEntityManager().complainEntityWithID(recordId().toStdString());
    }
}

// Positions are absolute in header coordinates, and the returned height is the sum of every
// section. The base uses it to size the scroll area's widget.
int ComplainDetailViewController::buildHeader(QWidget* header, int w) {
    const ComplainEntity* complaint = currentEntity_.get();
    // Calls the getter through the member pointer. With no complaint loaded every field reads as
    // an empty string, so the page still builds.
    const auto text = [complaint](auto getter) { return complaint ? screenText((complaint->*getter)()) : QString(); };
    const bool aboutStaff = shownComplainType() == QLatin1String(kStaffComplaint);

    addOrderHead(header, w, QStringLiteral("投诉单号:"), complaint ? complaint->createDatatime() : std::nullopt,
                 text(&ComplainEntity::tips));
    // The type row fills y 98..142, right under the order head, which ends at 98.
    addLabel(header, QRect(10, 98, 70, 44), QStringLiteral("类型 :  "), kGreyTitle);
    addLabel(header, QRect(85, 98, w - 95, 44),
             aboutStaff ? QStringLiteral("工作人员") : text(&ComplainEntity::matterTypeDesc))
        ->setObjectName(QStringLiteral("matterTypeDesc"));
    addFill(header, QRect(0, 142, w, 1), kSeparatorColor);

    QWidget* block = addFill(header, QRect(0, 143, w, 10000), Qt::white);
    block->setObjectName(QStringLiteral("detailBlock"));
    int y0 = 0;
    if (aboutStaff) {
        addLabel(block, QRect(10, 15, 100, 15), QStringLiteral("被投诉人信息:"), kGreyTitle);
        auto* staffPicture = addImage(block, QRectF(120, 15, 50, 60), QStringLiteral("pic_ren.png"));
        staffPicture->setObjectName(QStringLiteral("staffPicture"));
        // The "pic_ren.png" placeholder stays when there is no complaint or no picture address.
        showPicture(staffPicture, complaint ? complaint->emSmallPicUrl() : std::nullopt, "pic_ren.png");
        addLabel(block, QRect(180, 20, w - 190, 15), text(&ComplainEntity::complianEmployName))
            ->setObjectName(QStringLiteral("complianEmployName"));
        addLabel(block, QRect(180, 50, w - 190, 15), text(&ComplainEntity::employyNo))
            ->setObjectName(QStringLiteral("employyNo"));
        addFill(block, QRect(0, 90, w, 1), kSeparatorColor);
        // Content below the staff card starts at 106, 16 below its separator at 90.
        y0 = 106;
    }
    const QString pictures = text(&ComplainEntity::imageServerPath);
    int y = y0;
    if (!photosOfImageServerPath(pictures).empty()) {
        // s is the photo width, and photos are 0.6 * s tall. With w 360, s is 100, the separator
        // lands at y0 + 75 and the description at y0 + 91.
        const float s = (static_cast<float>(w) - 60.0f) / 3.0f;
        addPhotoRow(block, y0, pictures, "pic.png");
        addFill(block, QRect(0, static_cast<int>(y0 + 0.6f * s + 15), w, 1), kSeparatorColor);
        y = static_cast<int>(y0 + 0.6f * s + 31);
    }
    const QString desc = text(&ComplainEntity::desc);
    const int h = heightOfText(desc, 15, w - 90);
    addLabel(block, QRect(10, y, 70, 15), QStringLiteral("详细说明:"), {.color = kSecondaryTextColor});
    addLabel(block, QRect(80, y, w - 90, h), desc, {.alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("desc"));
    // A description under 2 characters gets a fixed 30-point block. Otherwise the block ends 15
    // below the text: empty text at y 0 gives a height of 30.
    const int blockHeight = desc.size() < 2 ? y + 30 : y + 15 + h;
    block->resize(w, blockHeight);

    // The reporter is the user who is logged in: the list holds only the user's own complaints.
    QString name;
    QString phone;
    if (BusinessManager* managers = businessManager()) {
        const SystemAccountManager& accounts = managers->systemAccountManager();
        phone = screenText(accounts.curLoginAccountUserID());
        if (const auto account = currentAccount(*managers)) {
            const QString username = screenText(account->username());
            name = username.isEmpty() ? screenText(account->nickName()) : username;
        }
    }
    const QString address = text(&ComplainEntity::applyAddr);
    // The reporter section sits 15 below the block. A height of 88 is two 44-point rows; 149 adds
    // the address row at 89..133 and 16 more below its separator.
    const int reporterTop = 143 + blockHeight + 15;
    const int reporterHeight = address.isEmpty() ? 88 : 149;
    QWidget* reporter = addFill(header, QRect(0, reporterTop, w, reporterHeight), Qt::white);
    addLabel(reporter, QRect(10, 0, 70, 44), QStringLiteral("反馈人:"), kGreyTitle);
    addLabel(reporter, QRect(80, 0, w - 90, 44), name)->setObjectName(QStringLiteral("reporterName"));
    addFill(reporter, QRect(0, 44, w, 1), kSeparatorColor);
    addLabel(reporter, QRect(10, 44, 70, 44), QStringLiteral("联系电话:"), kGreyTitle);
    addLabel(reporter, QRect(80, 44, w - 90, 44), phone, {.copyable = true})->setObjectName(QStringLiteral("reporterPhone"));
    if (!address.isEmpty()) {
        addFill(reporter, QRect(0, 88, w, 1), kSeparatorColor);
        addLabel(reporter, QRect(10, 89, 70, 44), QStringLiteral("地址 :  "), kGreyTitle);
        addLabel(reporter, QRect(85, 89, w - 95, 44), address, {.copyable = true})->setObjectName(QStringLiteral("applyAddr"));
        addFill(reporter, QRect(0, 133, w, 1), kSeparatorColor);
    }
    // Leaves a 20-point bottom margin. The appraisal button, shown only for the status "03", is 45
    // tall; the added 75 includes 30 of space below it.
    int height = reporterTop + reporterHeight + 20;
    if (complaint && complaint->status() == "03") {
        addAppraiseButton(header, reporterTop + reporterHeight + 20, w);
        height += 75;
    }
    return height;
}

}  // namespace briarton
