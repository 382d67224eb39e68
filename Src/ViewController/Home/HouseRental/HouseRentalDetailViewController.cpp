#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"

#include <QLabel>
#include <QPushButton>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"

namespace briarton {

using namespace RentalScreenSupport;

namespace {

const QColor kDark(53, 50, 53);
const QColor kGrey(153, 153, 153);
const QColor kOrange(255, 135, 49);
const QColor kBand(240, 240, 240);

QStringList namesOf(const std::string& joined) {
    if (joined.empty()) {
        return {};
    }
    return QString::fromStdString(joined).split(QLatin1Char(','));
}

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

    NotificationCenter& center = defaultNotificationCenter();
    detailObservation_ = center.addObserver(HouseRentalAnnouncements::kOwnDetail.ui(), [this](const Notification& n) {
        onRequestIssueMyHouseRentalDetailResponse_UI(n);
    });
    commissionObservation_ = center.addObserver(HouseRentalAnnouncements::kCommission.ui(), [this](const Notification& n) {
        onRequestGetRentCommissionSettingResponse_UI(n);
    });
    undoObservation_ = center.addObserver(HouseRentalAnnouncements::kUndo.ui(), [this](const Notification& n) {
        onRequestUndoMyHouseRentalResponse_UI(n);
    });
    if (HouseRentalManager* manager = rentals()) {
        awaitingCommission_ = true;
        manager->requestGetRentCommissionSetting(isMyHouseDetail_ ? "01" : "02");
    }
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
        initHeaderView();
    }
}

void HouseRentalDetailViewController::requestDetail() {
    if (HouseRentalManager* manager = rentals()) {
        manager->requestIssueMyHouseRentalDetail(textForKey(rentInfoDic_, "rentInfoId"));
    }
}

Dict HouseRentalDetailViewController::pics() const {
    if (!dataDic_) {
        return Dict::array();
    }
    const auto it = dataDic_->find("pics");
    return it != dataDic_->end() && it->is_array() ? *it : Dict::array();
}

void HouseRentalDetailViewController::onRequestIssueMyHouseRentalDetailResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Another detail screen's answer (a listing opened over this one) is not this listing.
    if (const auto id = textForKey(reply, "rentInfoId"); id && id != textForKey(rentInfoDic_, "rentInfoId")) {
        return;
    }
    if (!replySucceeded(reply)) {
        showAlert(this, screenText(reply, "ResultDesc"));
        return;
    }
    dataDic_ = reply;
    const RentalTexts::OwnerActions actions =
        RentalTexts::ownerActions(isMyHouseDetail_, textForKey(reply, "statusCode"));
    if (actions.edit) {
        showCustomNavigationRightButtonWithTitle(QStringLiteral("编辑"), QString(), QString());
    } else {
        hideNavigationRightButtonWithColorTitle();
    }
    initHeaderView();
}

void HouseRentalDetailViewController::onRequestGetRentCommissionSettingResponse_UI(const Notification& notification) {
    // The publish form asks for its own commission text under the same name.
    if (!std::exchange(awaitingCommission_, false)) {
        return;
    }
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    yongJin_ = textForKey(reply, "content");
    initHeaderView();
}

void HouseRentalDetailViewController::onRequestUndoMyHouseRentalResponse_UI(const Notification& notification) {
    if (!std::exchange(awaitingUndo_, false)) {
        return;
    }
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply) || textForKey(reply, "updateResult") != "0") {
        // A refused revoke or withdraw says why rather than nothing.
        showAlert(this, screenText(reply, "ResultDesc"));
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
    const Dict data = dataDic_.value_or(Dict::object());
    const int S = rowWidthIn(m_tableView, 2000);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    const Dict pictures = pics();
    int y = 10;
    adImageCtl_ = nullptr;
    if (!pictures.empty()) {
        auto* carousel = new ImageADScrollView(page);
        carousel->setObjectName(QStringLiteral("adImageCtl"));
        carousel->setGeometry(0, 0, S, 137);
        carousel->setDelegate(this);
        carousel->reloadData();
        adImageCtl_ = carousel;
        y = 147;
    }
    const auto text = [&data](const char* key) { return screenText(data, key); };
    const auto band = [&](int top) { addFill(page, QRect(0, top, S, 10), kBand); };

    addLabel(page, QRect(15, y, S - 30, 15),
             QStringLiteral("%1   %2室%3厅%4卫   %5㎡")
                 .arg(text("communityName"), text("layoutRooms"), text("layoutHalls"), text("layoutToilets"),
                      text("area")),
             {.color = kDark, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("layoutLabel"));
    addLabel(page, QRect(15, y + 25, 100, 15), QStringLiteral("%1元/月").arg(text("rentFee")), {.color = kOrange})
        ->setObjectName(QStringLiteral("rentFee"));
    addLabel(page, QRect(115, y + 25, 100, 15), text("guarantyValue"), {.color = kDark})
        ->setObjectName(QStringLiteral("guarantyValue"));
    addLabel(page, QRect(15, y + 50, 35, 12),
             QString::fromStdString(RentalTexts::letTypeText(textForKey(data, "rentType"))),
             {.fontSize = 12, .color = kGrey})
        ->setObjectName(QStringLiteral("rentType"));
    addLabel(page, QRect(50, y + 50, 180, 12), text("createTime"), {.fontSize = 12, .color = kGrey})
        ->setObjectName(QStringLiteral("createTime"));
    band(y + 72);
    int t = y + 92;

    if (textForKey(data, "rentType") == "02") {
        addLabel(page, QRect(15, t, 70, 13), QStringLiteral("性别要求 : "), {.fontSize = 13, .color = kGrey});
        addLabel(page, QRect(80, t, 110, 12), QString::fromStdString(RentalTexts::sexText(textForKey(data, "coRentSex"))),
                 {.fontSize = 12, .color = kGrey})
            ->setObjectName(QStringLiteral("coRentSex"));
        addLabel(page, QRect(15, t + 18, 70, 13), QStringLiteral("房间说明 : "), {.fontSize = 13, .color = kGrey});
        const int h = heightOfText(text("coRentDesc"), 12, S - 95);
        addLabel(page, QRect(80, t + 18, S - 95, h), text("coRentDesc"),
                 {.fontSize = 12, .color = kDark, .alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
            ->setObjectName(QStringLiteral("coRentDesc"));
        band(t + 18 + h + 10);
        t = t + 18 + h + 30;
    }

    const LabelStyle caption{.fontSize = 12, .color = kDark};
    const LabelStyle value{.fontSize = 12, .color = kGrey, .shrinkToFit = true};
    addLabel(page, QRect(15, t, 35, 12), QStringLiteral("楼层 : "), caption);
    addLabel(page, QRect(50, t, 110, 12), QStringLiteral("第%1层共%2层").arg(text("floor"), text("totalFloor")), value)
        ->setObjectName(QStringLiteral("floor"));
    addLabel(page, QRect(165, t, 65, 12), QStringLiteral("房屋类型 : "), caption);
    addLabel(page, QRect(225, t, S - 235, 12), text("houseValue"), value)->setObjectName(QStringLiteral("houseValue"));
    addLabel(page, QRect(15, t + 22, 35, 12), QStringLiteral("朝向 : "), caption);
    addLabel(page, QRect(50, t + 22, 110, 12), text("faceDirectionValue"), value)
        ->setObjectName(QStringLiteral("faceDirectionValue"));
    addLabel(page, QRect(165, t + 22, 65, 12), QStringLiteral("装修情况 : "), caption);
    addLabel(page, QRect(225, t + 22, S - 235, 12), text("decorationValue"), value)
        ->setObjectName(QStringLiteral("decorationValue"));
    const int e = t + 44;
    band(e);

    addLabel(page, QRect(15, e + 20, 80, 13), QStringLiteral("配套设施 : "), {.fontSize = 13, .color = kGrey});
    const QStringList names = namesOf(textForKey(data, "electricIdNames").value_or(""));
    int x = 0;
    int rowTop = e + 38;
    for (const QString& name : names) {
        if (x + S / 4 > S) {
            x = 0;
            rowTop += 20;
        }
        auto* cellView = new QWidget(page);
        cellView->setObjectName(QStringLiteral("facility"));
        cellView->setGeometry(x, rowTop, S / 4, 20);
        addImage(cellView, QRectF(15, 5.25, 9.5, 9.5), QStringLiteral("icon_fangyuan_.png"));
        addLabel(cellView, QRect(30, 0, S / 4 - 30, 20), name, {.fontSize = 12, .color = kGrey, .shrinkToFit = true})
            ->setObjectName(QStringLiteral("facilityName"));
        x += S / 4;
    }
    const int k = names.isEmpty() ? e + 38 : rowTop + 30;
    band(k);

    addLabel(page, QRect(15, k + 20, 100, 13), QStringLiteral("备注说明 : "), {.fontSize = 13, .color = kGrey});
    const int remarkHeight = heightOfText(text("remark"), 12, S - 30);
    addLabel(page, QRect(15, k + 38, S - 30, remarkHeight), text("remark"),
             {.fontSize = 12, .color = kDark, .alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("remark"));
    const int m = k + 38 + remarkHeight + 10;
    band(m);

    addLabel(page, QRect(15, m + 20, 100, 13), QStringLiteral("个人信息 : "), {.fontSize = 13, .color = kGrey});
    addLabel(page, QRect(15, m + 38, 60, 15), QStringLiteral("联系人 : "), {.color = kDark});
    addLabel(page, QRect(75, m + 38, 120, 15), text("contactPerson"), {.color = kOrange})
        ->setObjectName(QStringLiteral("contactPerson"));
    addLabel(page, QRect(15, m + 63, 70, 15), QStringLiteral("联系电话 : "), {.color = kDark});
    addLabel(page, QRect(85, m + 63, 100, 15), text("contactPhone"), {.color = kOrange, .shrinkToFit = true, .copyable = true})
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
    call->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: rgb(153, 153, 153); }"));
    connect(call, &QPushButton::clicked, this, [this] { telClicked(); });
    int running = m + 138;

    const RentalTexts::OwnerActions actions = RentalTexts::ownerActions(isMyHouseDetail_, textForKey(data, "statusCode"));
    if (dataDic_ && !actions.footTitle.empty()) {
        auto* foot = new uikit::ImageButton(page);
        foot->setObjectName(actions.operateCode == HouseRentalManager::kRevokeCode ? QStringLiteral("cheXiaoButton")
                                                                                  : QStringLiteral("cheHuiButton"));
        foot->setGeometry(15, running, S - 30, 45);
        foot->setBackgroundImage(uikit::imageNamed(QStringLiteral("Login_button.png")));
        foot->setBackgroundImage(uikit::imageNamed(QStringLiteral("Login_button.png")), uikit::ControlStateHighlighted);
        foot->setText(QString::fromStdString(actions.footTitle));
        foot->setTitleColor(QColor(83, 83, 83));
        foot->setFont(uikit::systemFontOfSize(20));
        foot->setCursor(Qt::PointingHandCursor);
        const bool revoke = actions.operateCode == HouseRentalManager::kRevokeCode;
        connect(foot, &QAbstractButton::clicked, this, [this, revoke] { revoke ? cheXiaoAction() : cheHuiAction(); });
        running += 60;
    }
    running += 15;
    if (yongJin_ && !yongJin_->empty()) {
        band(running);
        addLabel(page, QRect(0, running + 20, S, 15), QString::fromStdString(*yongJin_),
                 {.color = kOrange, .alignment = Qt::AlignCenter, .shrinkToFit = true})
            ->setObjectName(QStringLiteral("yongJin"));
        running += 40;
    }
    page->setFixedSize(S, running);
    m_tableView->setTableHeaderView(page);
    m_tableView->reloadData();
}

int HouseRentalDetailViewController::numberOfImagesInImageADScrollView(ImageADScrollView*) {
    return static_cast<int>(pics().size());
}

QWidget* HouseRentalDetailViewController::imageADScrollView(ImageADScrollView* view, int index) {
    const Dict pictures = pics();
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
    if (!dataDic_) {
        return;
    }
    auto* form = new HouseRentalNewViewController;
    form->setHidesBottomBarWhenPushed(true);
    form->setIsEdit(true);
    form->setEditDic(*dataDic_);
    form->setRentInfoId(textForKey(rentInfoDic_, "rentInfoId"));
    editOpened_ = true;
    navigationController()->pushViewController(form, true);
}

void HouseRentalDetailViewController::telClicked() {
    callPhoneNumber(this, dataDic_ ? screenText(*dataDic_, "contactPhone") : QString());
}

void HouseRentalDetailViewController::undo(const char* operateCode) {
    if (HouseRentalManager* manager = rentals()) {
        awaitingUndo_ = true;
        manager->requestUndoMyHouseRental(textForKey(rentInfoDic_, "rentInfoId"), std::string(operateCode));
    }
}

void HouseRentalDetailViewController::cheXiaoAction() { undo(HouseRentalManager::kRevokeCode); }
void HouseRentalDetailViewController::cheHuiAction() { undo(HouseRentalManager::kWithdrawCode); }

}  // namespace briarton
