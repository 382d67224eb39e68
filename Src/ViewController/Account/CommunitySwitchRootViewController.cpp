/*
 * Shows the communities the user follows as a two-column grid of tiles with an add tile last. It
 * switches to, follows or unfollows them through the account manager. A tap asks for a switch, and
 * on success the session account logs in again while the overlay stays up. The add tile opens the
 * community search; its pick is followed first and then switched to, and isAddCommunity_ tells the
 * login answer to reload the list instead of popping to the root. A long press asks before
 * deleting; a deleted tile goes at once and the list is reloaded.
 */
#include "ViewController/Account/CommunitySwitchRootViewController.h"

#include <QScrollArea>
#include <QTimer>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountScreenSupport.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTButtonValue.h"

namespace briarton {

namespace {

// A tile: a tap switches, a press held for the long-press time asks to stop following instead.
CMTButtonValue* addTile(QWidget* parent, const QRect& frame, const std::function<void()>& tapped,
                        const std::function<void()>& held) {
    auto* tile = new CMTButtonValue(parent);
    tile->setGeometry(frame);
    tile->setCursor(Qt::PointingHandCursor);
    // The timer is a child of the tile and goes with it. heldDown is shared by the lambdas so that
    // a held press can suppress the click that comes with its release.
    auto* timer = new QTimer(tile);
    timer->setSingleShot(true);
    timer->setInterval(CommunitySwitchRootViewController::kLongPressMs);
    auto heldDown = std::make_shared<bool>(false);
    // Each press starts over: the flag is cleared and the timer restarted.
    QObject::connect(tile, &QAbstractButton::pressed, tile, [timer, heldDown] {
        *heldDown = false;
        timer->start();
    });
    // A press held past kLongPressMs is marked as held and calls `held` if one was given; the add
    // tile passes none.
    QObject::connect(timer, &QTimer::timeout, tile, [heldDown, held] {
        *heldDown = true;
        if (held) {
            held();
        }
    });
    // Releasing early stops the timer, so a short press never counts as held.
    QObject::connect(tile, &QAbstractButton::released, timer, &QTimer::stop);
    // clicked follows the release; a press that was already held does nothing more.
    QObject::connect(tile, &QAbstractButton::clicked, tile, [heldDown, tapped] {
        if (!*heldDown) {
            tapped();
        }
    });
    tile->show();
    return tile;
}

}  // namespace

CommunitySwitchRootViewController::TileLayout CommunitySwitchRootViewController::tileLayout(int count, int width) {
    TileLayout layout;
    // Each tile is a square of half the width. At width 320, e is 160: two tiles sit at x 0 and
    // 160, and the third wraps to (0, 160).
    const int e = width / 2;
    int x = 0;
    int y = 0;
    const auto place = [&] {
        if (x >= width - 1) {
            x = 0;
            y += e;
        }
        const QRect frame(x, y, e, e);
        x += e;
        return frame;
    };
    for (int index = 0; index < count; ++index) {
        layout.tiles.push_back(place());
    }
    // The add tile takes the next place after the communities.
    layout.addTile = place();
    // The height is the last row's top plus one tile plus 50 for the names below. With two
    // communities at width 320 the add tile wraps to y 160, which gives 370.
    layout.height = e + y + 50;
    return layout;
}

void CommunitySwitchRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("小区切换"));
    // Until a follow sets it, a login answer pops to the root.
    isAddCommunity_ = false;
    tableView_ = addTableView(this, Qt::transparent);
    initHeaderView();
    // The observers are in place before the first request goes out.
    observe(AccountAnnouncements::kMyCommunityList, &CommunitySwitchRootViewController::onMyCommunityListResponse_UI);
    observe(AccountAnnouncements::kAddMyCommunity, &CommunitySwitchRootViewController::onAddMyCommunityResponse_UI);
    observe(AccountAnnouncements::kDeleteMyCommunity, &CommunitySwitchRootViewController::onDeleteMyCommunityResponse_UI);
    observe(AccountAnnouncements::kChangeMyCommunity, &CommunitySwitchRootViewController::onChangeMyCommunityResponse_UI);
    requestList();
}

void CommunitySwitchRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        // Tile size comes from the width, so the grid is rebuilt on every resize.
        initHeaderView();
    }
}

void CommunitySwitchRootViewController::requestList() {
    ask(AccountAnnouncements::kMyCommunityList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestMyCommunityList(); });
}

void CommunitySwitchRootViewController::requestChange(const Dict& community) {
    askSubmitting(nullptr, AccountAnnouncements::kChangeMyCommunity, [&community](BusinessManager& managers) {
        managers.systemAccountManager().requestChangeMyCommunity(textForKey(community, "id"));
    });
}

void CommunitySwitchRootViewController::onMyCommunityListResponse_UI(const Notification& notification) {
    // Hides the overlay a delete showed, before the reply is checked.
    overlay_.hide();
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    const auto list = reply.find("objectArray");
    // A successful reply without a list leaves only the add tile.
    objectArray_ = list != reply.end() && list->is_array() ? *list : Dict::array();
    initHeaderView();
}

void CommunitySwitchRootViewController::initHeaderView() {
    const int w = tableView_->viewport()->width();
    const int e = w / 2;
    const int p = e - 30;
    const TileLayout layout = tileLayout(int(objectArray_.size()), w);
    BusinessManager* managers = businessManager();
    // Without the business manager, no tile is marked current.
    const auto current = managers ? managers->systemAccountManager().curLoginCommunityID() : std::nullopt;
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tiles"));
    header->resize(w, layout.height);
    for (std::size_t index = 0; index < objectArray_.size(); ++index) {
        const Dict community = objectArray_.at(index);
        // Each tile's callbacks keep their own copy of the community, since objectArray_ may be
        // replaced before they run.
        auto* tile = addTile(header, layout.tiles[index], [this, community] { switchTo(community); },
                             [this, community] { longPress(community); });
        tile->setObjectName(QStringLiteral("communityTile"));
        tile->setMyValue(community);
        auto* picture = new uikit::Label(tile);
        picture->setGeometry(15, 20, p, p);
        showPicture(picture, textForKey(community, "smallPicUrl"), "pic_jiping.png");
        if (textForKey(community, "id") == current) {
            // A dark band under the white text keeps it readable on light pictures.
            addFill(picture, QRect(0, p - 24, p, 24), kPictureCaptionBandColor);
            addLabel(picture, QRect(5, p - 20, e - 20, 13), QStringLiteral("当前小区"), {.fontSize = 13, .color = Qt::white})
                ->setObjectName(QStringLiteral("currentMark"));
        }
        // The name stands below the picture, partly under the tile's lower edge, so it belongs to
        // the grid rather than to the tile that would clip it.
        const QRect frame = layout.tiles[index];
        addLabel(header, QRect(frame.x(), frame.y() + 20 + p + 5, e, 20), screenText(community, "name"),
                 {.fontSize = 13, .alignment = Qt::AlignCenter})
            ->setObjectName(QStringLiteral("communityName"));
        letMouseThrough(tile);
    }
    auto* add = addTile(header, layout.addTile, [this] { openCommunitySearch(); }, nullptr);
    add->setObjectName(QStringLiteral("addTile"));
    addImage(add, QRectF(15, 20, p, p), QStringLiteral("pic_fabu.png"));
    letMouseThrough(add);
    // The previous grid and its tiles are deleted once the new one is built.
    delete tableView_->takeWidget();
    tableView_->setWidget(header);
}

void CommunitySwitchRootViewController::switchTo(const Dict& community) { requestChange(community); }

void CommunitySwitchRootViewController::onChangeMyCommunityResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Success is read from `updateResult`; refused hides the overlay and shows the reply's text.
    if (!replySucceeded(reply, "updateResult")) {
        refused(reply);
        // A community just followed shows among the tiles even when the switch to it failed.
        requestList();
        return;
    }
    // The overlay stays until the application rebuilds the main screen for the new community.
    overlay_.show(this);
    bool loggingIn = false;
    // loggingIn is read right after ask. If it stays false, no login was sent and nothing else
    // would hide the overlay, so it is hidden here.
    ask([&loggingIn](BusinessManager& managers) { loggingIn = logInAgainWithSessionAccount(managers); });
    if (!loggingIn) {
        overlay_.hide();
    }
}

void CommunitySwitchRootViewController::refused(const Dict& reply) {
    overlay_.hide();
    showMessage(resultText(reply));
}

void CommunitySwitchRootViewController::openCommunitySearch() {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* search = new SelectCommunityAreaViewController;
    search->setSelectCommunityAreaViewControllerDelegate(this);
    search->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(search, true);
}

void CommunitySwitchRootViewController::didSelectedForCommunity(const Dict& community) {
    // houseInfo_ is kept only when the follow request was sent, for the switch made after its
    // answer.
    if (askSubmitting(nullptr, AccountAnnouncements::kAddMyCommunity, [&community](BusinessManager& managers) {
            managers.systemAccountManager().requestaddMyCommunity(textForKey(community, "id"));
        })) {
        houseInfo_ = community;
    }
}

void CommunitySwitchRootViewController::onAddMyCommunityResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply, "attendResult")) {
        refused(reply);
        return;
    }
    // A follow is followed by a switch to that community. isAddCommunity_ makes the later login
    // answer reload the tiles instead of leaving the screen.
    isAddCommunity_ = true;
    requestChange(houseInfo_);
}

void CommunitySwitchRootViewController::longPress(const Dict& community) {
    // Kept for the alert's answer, which does not carry the community.
    deleteInfo_ = community;
    auto* alert = new uikit::AlertView(QStringLiteral("消息"),
                                       QStringLiteral("确定删除%1?").arg(screenText(community, "name")), this,
                                       QStringLiteral("取消"), {QStringLiteral("删除")});
    alert->show();
}

void CommunitySwitchRootViewController::alertViewClickedButtonAtIndex(uikit::AlertView*, int buttonIndex) {
    // Button 0 is Cancel; only 1, Delete, sends the request.
    if (buttonIndex != 1) {
        return;
    }
    askSubmitting(nullptr, AccountAnnouncements::kDeleteMyCommunity, [this](BusinessManager& managers) {
        managers.systemAccountManager().requestDeleteMyCommunity(textForKey(deleteInfo_, "id"));
    });
}

void CommunitySwitchRootViewController::onDeleteMyCommunityResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply, "delResult")) {
        refused(reply);
        return;
    }
    // The server removed it: its tile goes now, whether or not the list asked for next comes back.
    const auto removed = textForKey(deleteInfo_, "id");
    Dict kept = Dict::array();
    for (const Dict& community : objectArray_) {
        // Every tile with the removed id goes, and the rest keep their order.
        if (textForKey(community, "id") != removed) {
            kept.push_back(community);
        }
    }
    objectArray_ = std::move(kept);
    initHeaderView();
    // The overlay stays up until the list's answer hides it.
    overlay_.show(this);
    requestList();
}

void CommunitySwitchRootViewController::onLoginRespone(const Notification& notification) {
    overlay_.hide();
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        showMessage(resultText(reply));
        return;
    }
    // After a follow the screen stays and shows the new list; after a plain switch it returns to
    // the root.
    if (isAddCommunity_) {
        requestList();
    } else if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popToRootViewController(true);
    }
}

}  // namespace briarton
