/*
 * Lets at most one automatic relogin run at a time. It refuses to start one while a login is on
 * its way or after a relogin has failed. A failed relogin suspends further ones until some login
 * succeeds.
 */
#include "Communication/ReloginGate.h"

namespace briarton {

void ReloginGate::setStarter(Starter starter) {
    std::lock_guard lock(mutex_);
    starter_ = std::move(starter);
}

bool ReloginGate::requestRelogin() {
    Starter starter;
    {
        std::lock_guard lock(mutex_);
        // A login counted by a LoginOnItsWay blocks a relogin, and so does a missing starter.
        if (underWay_ || suspended_ || loginsOnTheirWay_ > 0 || !starter_) {
            return false;
        }
        underWay_ = true;
        starter = starter_;
    }
    // Outside the lock: the starter may read the store and queue an operation.
    if (starter()) {
        // underWay_ stays set until loginFinished reports the outcome.
        return true;
    }
    std::lock_guard lock(mutex_);
    underWay_ = false;
    return false;
}

void ReloginGate::loginFinished(bool succeeded) {
    std::lock_guard lock(mutex_);
    if (succeeded) {
        suspended_ = false;
    } else if (underWay_) {
        // Only a failed relogin the gate started suspends; a failure of any other login leaves the
        // suspension as it was.
        suspended_ = true;
    }
    underWay_ = false;
}

ReloginGate::LoginOnItsWay::LoginOnItsWay(ReloginGate& gate) : gate_(gate) {
    std::lock_guard lock(gate_.mutex_);
    // Held for a login's lifetime: the destructor's decrement undoes this count.
    ++gate_.loginsOnTheirWay_;
}

ReloginGate::LoginOnItsWay::~LoginOnItsWay() {
    std::lock_guard lock(gate_.mutex_);
    --gate_.loginsOnTheirWay_;
}

bool ReloginGate::reloginUnderWay() const {
    std::lock_guard lock(mutex_);
    return underWay_;
}

bool ReloginGate::suspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

}  // namespace briarton
