/*
 * Builds the member tab as a plain table: a 140-pixel header row with portrait, name and number,
 * then one row per entry of kEntries. Unread counts from the server appear on the rows as badges.
 * Each appearance refreshes the account, asks for the unread counts under kUnreadCount and
 * reloads; a successful reply is kept and drawn on the next reload. A tap maps its row and the
 * account's user type to a Destination. Depending on it, the screen pushes another screen, asks a
 * question whose answer runs answerQuestion by tag, or opens the invitation share, and it reports
 * the entry's module code to the statistics.
 */
#include "ViewController/Account/MyRootViewController.h"

#include <QImage>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/CommunitySwitchRootViewController.h"
#include "ViewController/Account/InvitationShare.h"
#include "ViewController/Account/OperatorPages.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/Account/SettingRootViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Routing/ModuleScreens.h"

namespace briarton {

namespace {

// Row 0's height; headerCell lays its background over exactly this height.
constexpr int kHeaderHeight = 140;
// These tags tell answerQuestion which confirmed question it is answering.
constexpr int kTagAuthenticate = 101;
constexpr int kTagRegister = 102;
constexpr int kTagLogout = 103;

}  // namespace

// Row n of the table shows entry n-1, with the header taking row 0; only rows 1 to 3 open their
// shop path, so the other entries leave it null.
const std::array<MyRootViewController::Entry, 8> MyRootViewController::kEntries = {{
    {"我的订单", "icon_huiyuan01.png", "6001", "6001", "/mobile/myHome/group?"},
    {"我的优惠劵", "icon_huiyuan_12.png", "6002", "6002", "/mobile/myHome/coupon?"},
    {"我的收藏", "icon_huiyuan04.png", "6003", nullptr, "/mobile/myHome/myCollect?"},
    {"用户认证", "icon_huiyuan_10.png", "6004", "6004", nullptr},
    {"房下账号", "icon_huiyuan_11.png", "6005", "6005", nullptr},
    {"小区切换", "icon_huiyuan05.png", "6006", "6006", nullptr},
    {"邀请加入", "icon_huiyuan06.png", "6007", "6007", nullptr},
    {"设置", "icon_huiyuan09.png", "6008", "6008", nullptr},
}};

// Decides a tap from the row and the account's user type alone, treating "05" as the visitor.
// Example: row 5 opens the house accounts only for "01"; any other type, or no type at all, gets
// the owner-only alert.
MyRootViewController::Destination MyRootViewController::destinationOf(int row,
                                                                      const std::optional<std::string>& userType) {
    const bool visitor = userType == "05";
    switch (row) {
    case 0: return visitor ? Destination::RegistrationPrompt : Destination::PersonalInformation;
    case 1:
    case 2:
    case 3: return Destination::ShopPage;
    case 4: return visitor ? Destination::RegistrationPrompt : Destination::Authentication;
    case 5: return userType == "01" ? Destination::HouseAccounts : Destination::OwnerOnlyAlert;
    case 6: return visitor ? Destination::RegistrationPrompt : Destination::CommunitySwitch;
    case 7: return Destination::InviteShare;
    case 8: return Destination::Settings;
    default: return Destination::Nothing;
    }
}

// Looks up a badge count: for code "6001" it returns the childDealCount of the first objectArray
// item whose childDealCode is "6001". A reply that is not an object, has no array under
// objectArray or has no match gives "0", and "0" hides the badge.
QString MyRootViewController::isEqualType(const Dict& netWorkDic, const std::string& code) {
    const auto counts = netWorkDic.is_object() ? netWorkDic.find("objectArray") : netWorkDic.end();
    if (netWorkDic.is_object() && counts != netWorkDic.end() && counts->is_array()) {
        for (const Dict& count : *counts) {
            if (textForKey(count, "childDealCode") == code) {
                return screenText(count, "childDealCount");
            }
        }
    }
    return QStringLiteral("0");
}

void MyRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationRightButtonWithTitle(QString(), QStringLiteral("icon_phone.png"), QStringLiteral("icon_phone.png"));
    tableView_ = addPlainTableView(this);
    observe(AccountAnnouncements::kUnreadCount, &MyRootViewController::requestUnReadCountList_UI);
}

void MyRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (businessManager()) {
        // Refreshed only when a business manager exists; otherwise the account from the last
        // appearance stays.
        account_ = currentAccount();
    }
    ask(AccountAnnouncements::kUnreadCount,
        [](BusinessManager& managers) { managers.systemAccountManager().requestUnReadCountList(); });
    // Reloads at once with the counts already held; the reply reloads again when it arrives.
    tableView_->reloadData();
}

void MyRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void MyRootViewController::requestUnReadCountList_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // On a failed reply the earlier counts stay and are still drawn.
    if (!replySucceeded(reply)) {
        showMessage(resultText(reply));
        return;
    }
    netWorkDic_ = reply;
    // The same user info is reposted under kUnreadPointUI for other observers.
    defaultNotificationCenter().post(AccountAnnouncements::kUnreadPointUI, notification.userInfo);
    tableView_->reloadData();
}

// Eight entries plus the header give 9 rows.
int MyRootViewController::numberOfRowsInSection(uikit::TableView*, int) { return int(kEntries.size()) + 1; }

int MyRootViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // Row 3 is 10 pixels taller to hold the gap band drawn under it.
    return indexPath.row == 0 ? kHeaderHeight : indexPath.row == 3 ? 54 : 44;
}

QWidget* MyRootViewController::headerCell(int w) {
    auto* header = new QWidget;
    header->resize(w, kHeaderHeight);
    addImage(header, QRectF(0, 0, w, kHeaderHeight), QStringLiteral("top_huyuan.png"));
    auto* portrait = new uikit::Label(header);
    portrait->setObjectName(QStringLiteral("portrait"));
    portrait->setGeometry((w - 65) / 2, 20, 65, 65);
    // A style's rounded corners do not clip a label's picture; the mask does.
    portrait->setMask(QRegion(0, 0, 65, 65, QRegion::Ellipse));
    showPicture(portrait, account_ ? account_->portraitServerPath() : std::nullopt, "Login_top_pic.png");
    QString name;
    if (account_) {
        name = screenText(account_->username());
        // An empty username falls back to the nickname; with no account the name stays empty.
        if (name.isEmpty()) {
            name = screenText(account_->nickName());
        }
    }
    addLabel(header, QRect(0, 90, w, 15), name, {.color = kHeadingTextColor, .alignment = Qt::AlignCenter})
        ->setObjectName(QStringLiteral("userName"));
    BusinessManager* managers = businessManager();
    addLabel(header, QRect(0, 110, w, 15),
             screenText(managers ? managers->systemAccountManager().curLoginAccountUserID() : std::nullopt),
             {.color = kSignOutTextColor, .alignment = Qt::AlignCenter})
        ->setObjectName(QStringLiteral("userPhone"));
    return header;
}

QWidget* MyRootViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = tableView_->viewport()->width();
    if (indexPath.row == 0) {
        return headerCell(w);
    }
    // at() throws for a row past the entries instead of reading beyond them.
    const Entry& entry = kEntries.at(indexPath.row - 1);
    auto* cell = new QWidget;
    cell->resize(w, heightForRowAtIndexPath(nullptr, indexPath));
    const QPixmap icon = uikit::imageNamed(QString::fromLatin1(entry.norIcon));
    // A missing icon is placed as an 18 by 18 square, so the row still lines up.
    const QSizeF iconSize = icon.isNull() ? QSizeF(18, 18) : icon.deviceIndependentSize();
    // Centred within the first 44 pixels, so row 3's icon stays level with its title above the
    // band.
    addImage(cell, QRectF(20, (44 - iconSize.height()) / 2, iconSize.width(), iconSize.height()),
             QString::fromLatin1(entry.norIcon));
    addLabel(cell, QRect(45, 0, 150, 44), QString::fromUtf8(entry.title), {.color = kHeadingTextColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("title"));
    addImage(cell, QRectF(w - 37, 13, 17, 17), QStringLiteral("icon_jingping_.png"));
    if (indexPath.row == 3) {
        addFill(cell, QRect(0, 43, w, 10), kGapBandColor);
    } else {
        // The other rows get a one-pixel separator inset 10 pixels from each side.
        addFill(cell, QRect(10, 43, w - 20, 1), kSeparatorColor);
    }
    if (entry.badgeCode) {
        const QString count = isEqualType(netWorkDic_, entry.badgeCode);
        if (count != QLatin1String("0")) {
            auto* badge = new uikit::Label(count, cell);
            badge->setObjectName(QStringLiteral("badge"));
            // Row 2's title has one more character, so its badge sits 15 pixels further right.
            badge->setGeometry(indexPath.row == 2 ? 122 : 107, 6, 14, 14);
            badge->setFont(uikit::systemFontOfSize(8));
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 7px; color: white;").arg(css(kBadgeColor)));
        }
    }
    letMouseThrough(cell);
    return cell;
}

void MyRootViewController::didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    didSelectRow(indexPath.row);
}

void MyRootViewController::push(uikit::ViewController* screen) {
    uikit::NavigationController* navigation = navigationController();
    // push owns the screen it is given: without a navigation controller the screen is deleted
    // rather than left behind.
    if (!navigation) {
        delete screen;
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

void MyRootViewController::showQuestion(const QString& message, int tag) {
    confirm(message, [this, tag] { answerQuestion(tag); }, this);
}

void MyRootViewController::didSelectRow(int row) {
    // Accepts 0 for the header through 8 for the last entry.
    if (row < 0 || row > int(kEntries.size())) {
        return;
    }
    const std::optional<std::string> userType = account_ ? account_->userType() : std::nullopt;
    switch (destinationOf(row, userType)) {
    case Destination::PersonalInformation: push(new PersonalInformationRootViewController); break;
    case Destination::RegistrationPrompt: showQuestion(QStringLiteral("此功能需要注册，现在注册吗？"), kTagRegister); break;
    case Destination::ShopPage: {
        const Entry& entry = kEntries.at(row - 1);
        auto* page = new WebViewController;
        page->setWebURL(shopPage(entry.shopPath));
        page->setIsShopping(true);
        page->setTitle(QString::fromUtf8(entry.title));
        push(page);
        break;
    }
    case Destination::Authentication: push(new UserPermissonRootViewController); break;
    case Destination::HouseAccounts: push(new UserHouseListViewController); break;
    case Destination::OwnerOnlyAlert:
        confirm(QStringLiteral("此功能只针对业主开放"), nullptr);
        break;
    case Destination::CommunitySwitch: push(new CommunitySwitchRootViewController); break;
    case Destination::InviteShare: inviteJoin(); break;
    case Destination::Settings: push(new SettingRootViewController); break;
    case Destination::Nothing: break;
    }
    // Every entry row is counted, whatever its destination, including taps answered by a question
    // or an alert; the header row is not.
    if (row >= 1) {
        ask([row](BusinessManager& managers) {
            managers.systemConfigManager().uploadStatisticsInfo(std::string(kEntries.at(row - 1).moduleCode), std::nullopt);
        });
    }
}

// Returns true for any user type other than "02" to "05", including no type at all; each refused
// type first gets its own question or message.
bool MyRootViewController::PermissionJudge(const std::optional<std::string>& userType) {
    if (userType == "04") {
        showQuestion(QStringLiteral("此功能需要用户认证，现在认证吗？"), kTagAuthenticate);
        return false;
    }
    if (userType == "05") {
        showQuestion(QStringLiteral("此功能需要用户认证，现在认证吗？"), kTagRegister);
        return false;
    }
    if (userType == "02" || userType == "03") {
        showMessage(QStringLiteral("此功能只针对业主开放"));
        return false;
    }
    return true;
}

void MyRootViewController::LoginOutTap() { showQuestion(QStringLiteral("您确定退出吗？"), kTagLogout); }

void MyRootViewController::answerQuestion(int tag) {
    switch (tag) {
    case kTagAuthenticate: {
        auto* form = new UserAuthenticationViewController;
        form->setJumpToindex(2);
        push(form);
        break;
    }
    case kTagRegister: push(makeRegistrationScreen()); break;
    // Logging out is left to whoever observes kLogoutUI; this screen only posts the announcement.
    case kTagLogout: defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI); break;
    default: break;
    }
}

// The bar's phone icon opens the screen that makeCallCenterScreen builds, pushed like the others
// with the bottom bar hidden.
void MyRootViewController::onNavigationRightButtonClicked(QObject*) { push(makeCallCenterScreen()); }

void MyRootViewController::inviteJoin() {
    // The share's outcome, success or error, is reported through showShareResult.
    InvitationShare::show(this, [](InvitationShare::State state, const QString& error) { showShareResult(state, error); });
}

}  // namespace briarton
