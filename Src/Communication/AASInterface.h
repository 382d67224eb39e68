#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Communication/HttpTransport.h"
#include "Communication/ServiceClient.h"
#include "Communication/ServiceSettings.h"
#include "Foundation/Dict.h"

namespace briarton {

// The other login client: a login with a JSON body instead of the form, and the two generic
// requests of ServiceInterface. Nothing in the app uses it; it keeps no session.
class AASInterface {
public:
    static constexpr const char* kLoggedIn = "登陆成功";
    static constexpr const char* kNetworkError = "请求网络错误";
    static constexpr const char* kWrongPassword = "用户名密码错误";

    AASInterface(std::unique_ptr<HttpTransport> transport, ServiceSettings settings);

    // Made on first use, over libcurl with the default settings.
    static AASInterface& sharedAASInterface();

    std::optional<Dict> httpUrl(const std::string& url, const std::string& requestMethod,
                                const RequestDictionary& userInfo, const std::optional<std::string>& requestTheader,
                                const std::optional<std::string>& postData);
    std::optional<Dict> httpUrl(const std::string& url, const std::string& requestMethod,
                                const RequestDictionary& userInfo);

    // Posts {"username": phoneNum, "password": password} to the server's checkLogin action.
    // Success (the reply's Result.resultCode "200001"): {userName, password, token, userID (the
    // reply's uid), requestStatus "登陆成功"}. A failed request comes back as the generic request
    // gave it; no reply: {requestStatus "请求网络错误"}; any other reply {requestStatus "用户名密码错误"}.
    Dict loginServer(const Dict& dic);
    // Registration has no JSON form on the server: nothing.
    std::optional<Dict> registerServer(const Dict& dic);

private:
    std::unique_ptr<HttpTransport> transport_;
    const ServiceSettings settings_;
};

}  // namespace briarton
