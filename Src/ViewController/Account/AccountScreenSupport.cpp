/*
 * Logs in again for the account screens with the session's own account, or else the last account
 * to log in on this phone, sending its stored name and password as a phone login.
 */
#include "ViewController/Account/AccountScreenSupport.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "ViewController/Base/ReplyDesk.h"

namespace briarton {

bool logInAgainWithSessionAccount(BusinessManager& managers) {
    SystemAccountManager& accounts = managers.systemAccountManager();
    auto account = currentAccount(managers);
    if (!account) {
        account = accounts.lastLoginSystemAccount();
    }
    if (!account) {
        return false;
    }
    accounts.requestLoginWithTel(account->accountName(), account->password());
    return true;
}

}  // namespace briarton
