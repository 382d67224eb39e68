#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Door/device/BleCentral.h"
#include "Door/device/TimerSource.h"

namespace briarton {

// The one central of the process over the machine's adapter, shared by everything that uses
// Bluetooth: the door attempts and the beacon region. An adapter has one discovery per process (a
// BlueZ client's discovery, Qt's one agent), so a user that stops its scan must not stop the
// others': this owner counts who wants scanning and stops the discovery only when nobody does, and
// never stops one kind of scan while the other is still wanted. Each user gets the advertisements
// of its own scan, and the events of the links it made. A link belongs to the user that connected
// it; another user's connect to it fails. Main thread only.
class SharedBleCentral final {
public:
    SharedBleCentral(std::unique_ptr<BleCentral> central, TimerSource& timers);
    ~SharedBleCentral();
    SharedBleCentral(const SharedBleCentral&) = delete;
    SharedBleCentral& operator=(const SharedBleCentral&) = delete;

    // A user of the shared central, with a central's contract: its first state report comes later.
    // A user may outlive this object.
    std::unique_ptr<BleCentral> makeUser();

    BleCentral& central() const;
    // How many users want a scan of either kind now.
    std::size_t scanningUsers() const;

private:
    class Hub;
    class User;
    std::shared_ptr<Hub> hub_;
};

}  // namespace briarton
