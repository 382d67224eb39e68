#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_SYSTEM_ACCOUNT_ATTRIBUTES(X) \
    X(accountName, setAccountName, Text)                \
    X(loginTime, setLoginTime, Date)                    \
    X(nickName, setNickName, Text)                      \
    X(address, setAddress, Text)                        \
    X(username, setUsername, Text)                      \
    X(email, setEmail, Text)                            \
    X(canPush, setCanPush, Text)                        \
    X(sex, setSex, Text)                                \
    X(hobby, setHobby, Text)                            \
    X(birthday, setBirthday, Text)                      \
    X(signature, setSignature, Text)                    \
    X(password, setPassword, SecretText)                \
    X(token, setToken, MemoryText)                      \
    X(userID, setUserID, Text)                          \
    X(portraitLocalPath, setPortraitLocalPath, Text)    \
    X(portraitServerPath, setPortraitServerPath, Text)  \
    X(userType, setUserType, Text)                      \
    X(age, setAge, Number)                              \
    X(communityID, setCommunityID, Text)                \
    X(communityName, setCommunityName, Text)            \
    X(accessControlList, setAccessControlList, Text)    \
    X(accessTermEnd, setAccessTermEnd, Text)            \
    X(canAccessTime, setCanAccessTime, Date)            \
    X(loginOrder, setLoginOrder, Number)
// clang-format on

namespace briarton {

// An account that has logged in on this phone. The last logged-in account is the row with the
// highest loginOrder, a count kept on this phone (loginTime is the server's report and may be
// missing). The password is kept in the SecretStore under the accountName, and the login token only
// in memory: nothing reads it back after a restart.
class SystemAccount final : public ManagedObject {
    BRIARTON_DECLARE_ENTITY(SystemAccount, BRIARTON_SYSTEM_ACCOUNT_ATTRIBUTES)
};

}  // namespace briarton
