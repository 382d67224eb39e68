#pragma once

#include <memory>
#include <string>

#include "support/EchoAnnouncements.h"
#include "Business/AbstractManager.h"
#include "Foundation/NotificationCenter.h"

namespace briarton::test {

// A processor that does no I/O: it answers every request with its argument plus ResultCode "0".
class EchoProcessor {
public:
    explicit EchoProcessor(NotificationCenter& center) : center_(center) {}

    void requestEchoWithDic(const RequestArgument& dic) {
        Dict result = dic.value_or(Dict::object());
        result["ResultCode"] = "0";
        center_.post(EchoAnnouncements::kEcho.raw(), makeUserInfo(std::move(result)));
    }

    void requestNothingWithDic(const RequestArgument& dic) {
        center_.post(EchoAnnouncements::kNothing.raw(), dic ? makeUserInfo(*dic) : nullptr);
    }

private:
    NotificationCenter& center_;
};

// A manager shaped like every real one: requests go on the shared queue, raw results are handled
// on the worker and announced to the screens.
class EchoManager : public AbstractManager {
public:
    explicit EchoManager(BusinessContext& context)
        : AbstractManager(context), processor_(std::make_shared<EchoProcessor>(context.center)) {
        observe(EchoAnnouncements::kEcho, &EchoManager::requestEchoWithDicRespone);
        observe(EchoAnnouncements::kNothing, &EchoManager::requestNothingWithDicRespone);
    }

    void requestEcho(Dict dic) { addOperation(processor_, &EchoProcessor::requestEchoWithDic, std::move(dic)); }
    void requestNothing() { addOperation(processor_, &EchoProcessor::requestNothingWithDic); }

private:
    void requestEchoWithDicRespone(const Notification& n) {
        announce(EchoAnnouncements::kEcho, n.userInfo);
    }
    void requestNothingWithDicRespone(const Notification& n) {
        announce(EchoAnnouncements::kNothing, n.userInfo);
    }

    std::shared_ptr<EchoProcessor> processor_;
};

}  // namespace briarton::test
