#pragma once

#include <array>
#include <optional>
#include <string>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The "我的" tab: the logged-in user (portrait, name, number) above eight entries: three shop pages,
// the authentication list, the accounts under the user's houses, the community switch, the
// invitation share and the settings. Entries carry a badge with the server's count of unhandled
// items of their module, and the server's overall flag goes to the tab bar's red point. Every tap
// on an entry records a usage statistic under its module code.
class MyRootViewController : public BaseViewController,
                             public uikit::TableViewDataSource,
                             public uikit::TableViewDelegate {
    Q_OBJECT
public:
    struct Entry {
        const char* title;
        const char* norIcon;
        const char* moduleCode;
        const char* badgeCode;  // none: the entry has no badge
        const char* shopPath;   // the shop entries' page
    };
    static const std::array<Entry, 8> kEntries;

    // Where a tap on a row leads for a user type (none when no account is stored).
    enum class Destination {
        PersonalInformation,
        RegistrationPrompt,
        ShopPage,
        Authentication,
        HouseAccounts,
        OwnerOnlyAlert,
        CommunitySwitch,
        InviteShare,
        Settings,
        Nothing,
    };
    static Destination destinationOf(int row, const std::optional<std::string>& userType);
    // The count of the first record of the reply whose code is that one; "0" without one.
    static QString isEqualType(const Dict& netWorkDic, const std::string& code);

    using BaseViewController::BaseViewController;

    const Dict& netWorkDic() const { return netWorkDic_; }
    const SystemAccountAccessor::Record& account() const { return account_; }
    uikit::TableView* tableView() const { return tableView_; }
    // What a tap on the row does.
    void didSelectRow(int row);

    // Operations no screen calls: the gate of another kind (true when the caller may go on), the
    // logout question and the empty actions of the header buttons of an older layout.
    bool PermissionJudge(const std::optional<std::string>& userType);
    void LoginOutTap();
    void chongZhiClicked() {}
    void qianDaoClicked() {}
    void daiJinJuanClicked() {}
    // The invitation share.
    void inviteJoin();

    void onNavigationRightButtonClicked(QObject* sender) override;

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestUnReadCountList_UI(const Notification& notification);
    QWidget* headerCell(int width);
    void push(uikit::ViewController* screen);
    void showQuestion(const QString& message, int tag);
    // "确定" on the question of that tag.
    void answerQuestion(int tag);

    SystemAccountAccessor::Record account_;
    Dict netWorkDic_;
    uikit::TableView* tableView_ = nullptr;
};

// A screen beside the "我的" tab that nothing opens.
class MyOrderRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

}  // namespace briarton
