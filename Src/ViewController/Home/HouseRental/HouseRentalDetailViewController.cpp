/*
 * Shows one rental listing as a single page built by hand and set as the table's header, with no
 * table rows. At load, the screen asks for the listing detail and the commission setting and draws
 * an empty page straight away. Each reply, and each resize, runs initHeaderView again, which
 * builds a new page band by band. Each builder takes a top y and returns where the next band
 * starts. On the owner's own listing, the status in the reply decides whether the edit button and
 * a revoke or withdraw button are shown. Returning from the edit form asks for the detail again,
 * and a successful undo pops the screen.
 */
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"

#include <QLabel>
#include <QPushButton>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// An empty string gives no names: QString::split on "" would give one empty name. For example,
// "a,b" gives two names.
QStringList namesOf(const std::string& joined) {
    if (joined.empty()) {
        return {};
    }
    return QString::fromStdString(joined).split(QLatin1Char(','));
}

// The light band between two parts of the page.
void addBand(QWidget* page, int top, int width) { addFill(page, QRect(0, top, width, 10), kGapBandColor); }

}  // namespace

HouseRentalDetailViewController::HouseRentalDetailViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("HouseRentalDetailViewController"));
}

void HouseRentalDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    m_tableView = new uikit::TableView(this);
    m_tableView->setObjectName(QStringLiteral("m_tableView"));
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setGeometry(rect());
    m_tableView->show();

    observe(HouseRentalAnnouncements::kOwnDetail, &HouseRentalDetailViewController::onRequestIssueMyHouseRentalDetailResponse_UI);
    observe(HouseRentalAnnouncements::kCommission, &HouseRentalDetailViewController::onRequestGetRentCommissionSettingResponse_UI);
    observe(HouseRentalAnnouncements::kUndo, &HouseRentalDetailViewController::onRequestUndoMyHouseRentalResponse_UI);
    ask(HouseRentalAnnouncements::kCommission, [this](BusinessManager& managers) {
        // isMyHouseDetail_ must be set before the view loads, because it picks the commission kind
        // sent here: "01" when true, "02" otherwise.
        managers.houseRentalManager().requestGetRentCommissionSetting(isMyHouseDetail_ ? "01" : "02");
    });
    // The page is drawn at once with empty data, then again when each reply arrives.
    requestDetail();
    initHeaderView();
}

void HouseRentalDetailViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Back from the edit form: the listing may have changed.
    if (std::exchange(editOpened_, false)) {
        requestDetail();
    }
}

void HouseRentalDetailViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (m_tableView) {
        m_tableView->setGeometry(rect());
        // The page is rebuilt, not resized, so every band's width follows the new window width.
        initHeaderView();
    }
}

void HouseRentalDetailViewController::requestDetail() {
    ask(HouseRentalAnnouncements::kOwnDetail, [this](BusinessManager& managers) {
        // rentInfoDic_ must hold "rentInfoId" before this is called; both the detail request and
        // the undo request read it from there.
        managers.houseRentalManager().requestIssueMyHouseRentalDetail(textForKey(rentInfoDic_, "rentInfoId"));
    });
}

Dict HouseRentalDetailViewController::pics() const {
    if (!dataDic_) {
        return Dict::array();
    }
    const auto it = dataDic_->find("pics");
    // A reply without a "pics" array, or no reply yet, gives an empty list, and then the page has
    // no carousel.
    return it != dataDic_->end() && it->is_array() ? *it : Dict::array();
}

void HouseRentalDetailViewController::onRequestIssueMyHouseRentalDetailResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failed reply shows its message and keeps any data from before.
    if (!replySucceeded(reply)) {
        showMessage(resultText(reply));
        return;
    }
    dataDic_ = reply;
    const RentalTexts::OwnerActions actions =
        RentalTexts::ownerActions(isMyHouseDetail_, textForKey(reply, "statusCode"));
    // The edit button is set or hidden on every reply, so a status change also takes the button
    // away.
    if (actions.edit) {
        showCustomNavigationRightButtonWithTitle(QStringLiteral("编辑"), QString(), QString());
    } else {
        hideNavigationRightButtonWithColorTitle();
    }
    initHeaderView();
}

void HouseRentalDetailViewController::onRequestGetRentCommissionSettingResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        // A failed commission reply is ignored, and the page keeps no commission band.
        return;
    }
    yongJin_ = textForKey(reply, "content");
    initHeaderView();
}

void HouseRentalDetailViewController::onRequestUndoMyHouseRentalResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // This reply's success is read from "updateResult" and not from the usual result field.
    if (!replySucceeded(reply, "updateResult")) {
        // A refused revoke or withdraw says why rather than nothing.
        showMessage(resultText(reply));
        return;
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void HouseRentalDetailViewController::initHeaderView() {
    if (!m_tableView) {
        return;
    }
    // Before a reply, an empty object is used, so every field is drawn with screenText's text for
    // a missing key.
    const Dict data = dataDic_.value_or(Dict::object());
    // The width is worked out as for a page 2000 high, that is, one tall enough to need the scroll
    // bar.
    const int pageWidth = rowWidthIn(m_tableView, 2000);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    int y = addPictures(page, pageWidth);
    y = addSummary(page, data, y, pageWidth);
    // Only rentType "02" gets the shared-room band.
    if (textForKey(data, "rentType") == "02") {
        y = addSharedRoom(page, data, y, pageWidth);
    }
    y = addFacts(page, data, y, pageWidth);
    y = addFacilities(page, data, y, pageWidth);
    y = addRemark(page, data, y, pageWidth);
    y = addContact(page, data, y);
    y = addOwnerAction(page, data, y, pageWidth);
    y = addCommission(page, y, pageWidth);
    // The last returned y is the page height.
    page->setFixedSize(pageWidth, y);
    m_tableView->setTableHeaderView(page);
    m_tableView->reloadData();
}

// The builders of the page's bands: each starts at the top it is given and returns where the next
// one starts.

int HouseRentalDetailViewController::addPictures(QWidget* page, int pageWidth) {
    // The old carousel goes away with the old header, so the pointer is cleared before any new one
    // is made.
    adImageCtl_ = nullptr;
    if (pics().empty()) {
        // Without pictures the page starts 10 down; with them, at 147, under the 137 high carousel
        // and a 10 gap.
        return 10;
    }
    auto* carousel = new ImageADScrollView(page);
    carousel->setObjectName(QStringLiteral("adImageCtl"));
    carousel->setGeometry(0, 0, pageWidth, 137);
    carousel->setDelegate(this);
    carousel->reloadData();
    adImageCtl_ = carousel;
    return 147;
}

// The community, layout and area; the rent and deposit; the let type and the date.
int HouseRentalDetailViewController::addSummary(QWidget* page, const Dict& data, int y, int pageWidth) {
    const auto text = [&data](const char* key) { return screenText(data, key); };
    addLabel(page, QRect(15, y, pageWidth - 30, 15),
             QStringLiteral("%1   %2室%3厅%4卫   %5㎡")
                 .arg(text("communityName"), text("layoutRooms"), text("layoutHalls"), text("layoutToilets"),
                      text("area")),
             {.color = kHeadingTextColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("layoutLabel"));
    addLabel(page, QRect(15, y + 25, 100, 15), QStringLiteral("%1元/月").arg(text("rentFee")), {.color = kHighlightColor})
        ->setObjectName(QStringLiteral("rentFee"));
    addLabel(page, QRect(115, y + 25, 100, 15), text("guarantyValue"), {.color = kHeadingTextColor})
        ->setObjectName(QStringLiteral("guarantyValue"));
    addLabel(page, QRect(15, y + 50, 35, 12),
             QString::fromStdString(RentalTexts::letTypeText(textForKey(data, "rentType"))),
             {.fontSize = 12, .color = kSecondaryTextColor})
        ->setObjectName(QStringLiteral("rentType"));
    addLabel(page, QRect(50, y + 50, 180, 12), text("createTime"), {.fontSize = 12, .color = kSecondaryTextColor})
        ->setObjectName(QStringLiteral("createTime"));
    // The band covers y+72 to y+82, and the next band starts 10 below it, at y+92.
    addBand(page, y + 72, pageWidth);
    return y + 92;
}

// A shared let's sex requirement and room description.
int HouseRentalDetailViewController::addSharedRoom(QWidget* page, const Dict& data, int t, int pageWidth) {
    addLabel(page, QRect(15, t, 70, 13), QStringLiteral("性别要求 : "), {.fontSize = 13, .color = kSecondaryTextColor});
    addLabel(page, QRect(80, t, 110, 12), QString::fromStdString(RentalTexts::sexText(textForKey(data, "coRentSex"))),
             {.fontSize = 12, .color = kSecondaryTextColor})
        ->setObjectName(QStringLiteral("coRentSex"));
    addLabel(page, QRect(15, t + 18, 70, 13), QStringLiteral("房间说明 : "), {.fontSize = 13, .color = kSecondaryTextColor});
    const QString description = screenText(data, "coRentDesc");
    const int h = heightOfText(description, 12, pageWidth - 95);
    addLabel(page, QRect(80, t + 18, pageWidth - 95, h), description,
             {.fontSize = 12, .color = kHeadingTextColor, .alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("coRentDesc"));
    // For example, with t = 100 and a 24 high description, the band is at 152 and the next band
    // starts at 172.
    addBand(page, t + 18 + h + 10, pageWidth);
    return t + 18 + h + 30;
}

// The floor, the house type, the orientation and the decoration.
int HouseRentalDetailViewController::addFacts(QWidget* page, const Dict& data, int t, int pageWidth) {
    const auto text = [&data](const char* key) { return screenText(data, key); };
    const LabelStyle caption{.fontSize = 12, .color = kHeadingTextColor};
    const LabelStyle value{.fontSize = 12, .color = kSecondaryTextColor, .shrinkToFit = true};
    addLabel(page, QRect(15, t, 35, 12), QStringLiteral("楼层 : "), caption);
    addLabel(page, QRect(50, t, 110, 12), QStringLiteral("第%1层共%2层").arg(text("floor"), text("totalFloor")), value)
        ->setObjectName(QStringLiteral("floor"));
    addLabel(page, QRect(165, t, 65, 12), QStringLiteral("房屋类型 : "), caption);
    addLabel(page, QRect(225, t, pageWidth - 235, 12), text("houseValue"), value)->setObjectName(QStringLiteral("houseValue"));
    addLabel(page, QRect(15, t + 22, 35, 12), QStringLiteral("朝向 : "), caption);
    addLabel(page, QRect(50, t + 22, 110, 12), text("faceDirectionValue"), value)
        ->setObjectName(QStringLiteral("faceDirectionValue"));
    addLabel(page, QRect(165, t + 22, 65, 12), QStringLiteral("装修情况 : "), caption);
    addLabel(page, QRect(225, t + 22, pageWidth - 235, 12), text("decorationValue"), value)
        ->setObjectName(QStringLiteral("decorationValue"));
    addBand(page, t + 44, pageWidth);
    return t + 44;
}

// The facilities, four to a line.
int HouseRentalDetailViewController::addFacilities(QWidget* page, const Dict& data, int e, int pageWidth) {
    addLabel(page, QRect(15, e + 20, 80, 13), QStringLiteral("配套设施 : "), {.fontSize = 13, .color = kSecondaryTextColor});
    const QStringList names = namesOf(textForKey(data, "electricIdNames").value_or(""));
    int x = 0;
    int rowTop = e + 38;
    for (const QString& name : names) {
        // This puts four cells to a line. For a 375 wide page the cells are 93 wide, at x = 0, 93,
        // 186 and 279; a fifth at 372 would end at 465, past 375, so it wraps.
        if (x + pageWidth / 4 > pageWidth) {
            x = 0;
            rowTop += 20;
        }
        auto* cellView = new QWidget(page);
        cellView->setObjectName(QStringLiteral("facility"));
        cellView->setGeometry(x, rowTop, pageWidth / 4, 20);
        addImage(cellView, QRectF(15, 5.25, 9.5, 9.5), QStringLiteral("icon_fangyuan_.png"));
        addLabel(cellView, QRect(30, 0, pageWidth / 4 - 30, 20), name, {.fontSize = 12, .color = kSecondaryTextColor, .shrinkToFit = true})
            ->setObjectName(QStringLiteral("facilityName"));
        x += pageWidth / 4;
    }
    // With no names the band goes just under the caption; otherwise it goes 30 below the top of
    // the last line, so six names end at e+88.
    const int k = names.isEmpty() ? e + 38 : rowTop + 30;
    addBand(page, k, pageWidth);
    return k;
}

int HouseRentalDetailViewController::addRemark(QWidget* page, const Dict& data, int k, int pageWidth) {
    addLabel(page, QRect(15, k + 20, 100, 13), QStringLiteral("备注说明 : "), {.fontSize = 13, .color = kSecondaryTextColor});
    const QString remark = screenText(data, "remark");
    const int remarkHeight = heightOfText(remark, 12, pageWidth - 30);
    addLabel(page, QRect(15, k + 38, pageWidth - 30, remarkHeight), remark,
             {.fontSize = 12, .color = kHeadingTextColor, .alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("remark"));
    // The band sits 10 below the remark text; its height comes from heightOfText at the label's
    // width.
    const int m = k + 38 + remarkHeight + 10;
    addBand(page, m, pageWidth);
    return m;
}

// The contact person and phone with the call button.
int HouseRentalDetailViewController::addContact(QWidget* page, const Dict& data, int m) {
    addLabel(page, QRect(15, m + 20, 100, 13), QStringLiteral("个人信息 : "), {.fontSize = 13, .color = kSecondaryTextColor});
    addLabel(page, QRect(15, m + 38, 60, 15), QStringLiteral("联系人 : "), {.color = kHeadingTextColor});
    addLabel(page, QRect(75, m + 38, 120, 15), screenText(data, "contactPerson"), {.color = kHighlightColor})
        ->setObjectName(QStringLiteral("contactPerson"));
    // Wide enough for the whole caption; the number shrinks to fit before the call button.
    addLabel(page, QRect(15, m + 63, 80, 15), QStringLiteral("联系电话 : "), {.color = kHeadingTextColor})
        ->setObjectName(QStringLiteral("contactPhoneCaption"));
    addLabel(page, QRect(95, m + 63, 90, 15), screenText(data, "contactPhone"),
             {.color = kHighlightColor, .shrinkToFit = true, .copyable = true})
        ->setObjectName(QStringLiteral("contactPhone"));
    auto* call = new QPushButton(uikit::imageNamed(QStringLiteral("icon_fangyu_dianhua_.png")),
                                 QStringLiteral("直接拨打电话"), page);
    call->setObjectName(QStringLiteral("telButton"));
    call->setGeometry(185, m + 60, 120, 22);
    call->setFlat(true);
    call->setCursor(Qt::PointingHandCursor);
    QFont bold = uikit::systemFontOfSize(12);
    bold.setBold(true);
    call->setFont(bold);
    call->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(css(kSecondaryTextColor)));
    connect(call, &QPushButton::clicked, this, [this] { telClicked(); });
    // A listing whose reply failed, or that gives no number, offers no call.
    call->setEnabled(!screenText(data, "contactPhone").trimmed().isEmpty());
    return m + 138;
}

// On the user's own listing, the revoke or withdraw button its status allows.
int HouseRentalDetailViewController::addOwnerAction(QWidget* page, const Dict& data, int running, int pageWidth) {
    const RentalTexts::OwnerActions actions = RentalTexts::ownerActions(isMyHouseDetail_, textForKey(data, "statusCode"));
    // Shows nothing until a reply has come, or when the status allows no action, and leaves a 15
    // gap.
    if (!dataDic_ || actions.footTitle.empty()) {
        return running + 15;
    }
    auto* foot = addFormButton(page,
                               actions.operateCode == HouseRentalManager::kRevokeCode ? QStringLiteral("cheXiaoButton")
                                                                                      : QStringLiteral("cheHuiButton"),
                               QString::fromStdString(actions.footTitle), 20, kDarkTextColor,
                               QStringLiteral("Login_button.svg"));
    foot->setGeometry(15, running, pageWidth - 30, 45);
    foot->setCursor(Qt::PointingHandCursor);
    ownerAction_ = foot;
    // The action is chosen once here and captured, so a click runs the operation that matches the
    // button's title.
    const bool revoke = actions.operateCode == HouseRentalManager::kRevokeCode;
    connect(foot, &QAbstractButton::clicked, this, [this, revoke] { revoke ? cheXiaoAction() : cheHuiAction(); });
    return running + 60 + 15;
}

int HouseRentalDetailViewController::addCommission(QWidget* page, int running, int pageWidth) {
    // An unset or empty commission text adds nothing, not even the band.
    if (!yongJin_ || yongJin_->empty()) {
        return running;
    }
    addBand(page, running, pageWidth);
    addLabel(page, QRect(0, running + 20, pageWidth, 15), QString::fromStdString(*yongJin_),
             {.color = kHighlightColor, .alignment = Qt::AlignCenter, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("yongJin"));
    return running + 40;
}

int HouseRentalDetailViewController::numberOfImagesInImageADScrollView(ImageADScrollView*) {
    // Read from dataDic_ on each call, so the carousel follows the latest reply.
    return static_cast<int>(pics().size());
}

QWidget* HouseRentalDetailViewController::imageADScrollView(ImageADScrollView* view, int index) {
    const Dict pictures = pics();
    // An index outside the picture list gives no view.
    if (index < 0 || index >= static_cast<int>(pictures.size())) {
        return nullptr;
    }
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("picture"));
    image->setScaledContents(true);
    image->resize(view ? view->width() : width(), 150);
    showPicture(image, textForKey(pictures[static_cast<std::size_t>(index)], "smallPicUrl"), "pic_woyaozufa_.png");
    return image;
}

void HouseRentalDetailViewController::onNavigationRightButtonClicked(QObject*) {
    // Edit needs a loaded listing; the form gets a copy of its data and its id.
    if (!dataDic_) {
        return;
    }
    auto* form = new HouseRentalNewViewController;
    form->setHidesBottomBarWhenPushed(true);
    form->setIsEdit(true);
    form->setEditDic(*dataDic_);
    form->setRentInfoId(textForKey(rentInfoDic_, "rentInfoId"));
    // Set before the push, so viewWillAppear asks for the detail again on the way back.
    editOpened_ = true;
    navigationController()->pushViewController(form, true);
}

void HouseRentalDetailViewController::telClicked() {
    // Without data, an empty number is passed.
    callPhoneNumber(this, dataDic_ ? screenText(*dataDic_, "contactPhone") : QString());
}

void HouseRentalDetailViewController::undo(const char* operateCode) {
    // The request is tied to ownerAction_, and the operate code is copied into a std::string for
    // it.
    askSubmitting(ownerAction_, HouseRentalAnnouncements::kUndo,
                  [this, operateCode](BusinessManager& managers) {
        managers.houseRentalManager().requestUndoMyHouseRental(textForKey(rentInfoDic_, "rentInfoId"),
                                                                std::string(operateCode));
    });
}

void HouseRentalDetailViewController::cheXiaoAction() { undo(HouseRentalManager::kRevokeCode); }
void HouseRentalDetailViewController::cheHuiAction() { undo(HouseRentalManager::kWithdrawCode); }

}  // namespace briarton
