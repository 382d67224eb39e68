/*
 * Shares one BleCentral among several users. The Hub owns the real central, is its only delegate,
 * and keeps the list of users, which user owns each peripheral link, and which scan of each kind
 * runs on the central. Each User is itself a BleCentral: its link calls reach the real central
 * only for links it owns, and its scan wishes are merged by the Hub into one discovery. Central
 * events come back to the Hub and go out either to every user (state and advertisements filtered
 * per user) or to the link's owner alone. SharedBleCentral and every User hold the Hub by
 * shared_ptr, so it lives until the last of them goes.
 */
#include "Door/device/SharedBleCentral.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace briarton {

// Owns the central and is its delegate; routes its events to the users.
class SharedBleCentral::Hub final : public BleCentralDelegate {
public:
    // reported_ starts at the central's state now, so a first centralStateChanged that repeats it
    // is not passed on; users learn that state from their own first report.
    Hub(std::unique_ptr<BleCentral> central, TimerSource& timers)
        : central_(std::move(central)), timers_(timers), reported_(central_->state()) {
        central_->setDelegate(this);
    }
    // Detaches before the hub's members, the central among them, are destroyed, so the central
    // keeps no pointer to the dying hub.
    ~Hub() override { central_->setDelegate(nullptr); }

    BleCentral& central() const { return *central_; }
    TimerSource& timers() const { return timers_; }

    void add(User* user) { users_.push_back(user); }
    void remove(User* user);
    bool registered(const User* user) const { return std::find(users_.begin(), users_.end(), user) != users_.end(); }
    std::size_t scanningUsers() const;

    // Starts or stops the one discovery after a user's wish changed.
    void updateDiscovery();

    const User* owner(const std::string& id) const {
        const auto it = owners_.find(id);
        return it == owners_.end() ? nullptr : it->second;
    }
    // Overwrites any earlier owner; User::connect calls it only when the id has no owner or is
    // already its own.
    void setOwner(const std::string& id, User* user) { owners_[id] = user; }

private:
    // The users' delegates, in the order the users came, that are still there when their turn comes.
    template <typename Event>
    void toEveryUser(Event event);
    // The link's owner hears it; with `ends`, the link is no longer its.
    template <typename Event>
    void toOwner(const std::string& id, bool ends, Event event);

    void centralStateChanged(BleAdapterState state) override;
    void peripheralDiscovered(const BleAdvertisement& advertisement) override;
    void peripheralConnected(const std::string& id) override;
    void peripheralConnectFailed(const std::string& id, const std::string& error) override;
    void peripheralDisconnected(const std::string& id) override;
    void servicesDiscovered(const std::string& id, const std::vector<std::uint16_t>& services,
                            const BleError& error) override;
    void characteristicsDiscovered(const std::string& id, std::uint16_t service,
                                   const std::vector<BleCharacteristic>& characteristics,
                                   const BleError& error) override;
    void notificationStateChanged(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                  bool enabled, const BleError& error) override;
    void valueUpdated(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                      std::span<const std::uint8_t> value) override;

    std::unique_ptr<BleCentral> central_;
    TimerSource& timers_;
    BleAdapterState reported_;
    std::vector<User*> users_;
    // Peripheral id to the user that connected it; an entry lasts until the link fails,
    // disconnects or its user is removed.
    std::map<std::string, User*> owners_;
    std::optional<std::uint16_t> scanService_;  // what the discovery runs for now
    std::optional<std::uint16_t> scanCompany_;
};

class SharedBleCentral::User final : public BleCentral {
public:
    explicit User(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {
        hub_->add(this);
        // Delivered from a zero-delay timer rather than here, because the user has no delegate
        // while it is being constructed; the state is read when the timer fires.
        firstReport_ = TimerHandle(hub_->timers(), std::chrono::milliseconds{0}, [this] {
            if (delegate_) {
                delegate_->centralStateChanged(hub_->central().state());
            }
        });
    }
    // Removal also disconnects the links this user owns and withdraws its scan wishes from the
    // shared discovery.
    ~User() override { hub_->remove(this); }

    BleCentralDelegate* delegate() const { return delegate_; }
    const std::optional<std::uint16_t>& scanService() const { return scanService_; }
    const std::optional<std::uint16_t>& scanCompany() const { return scanCompany_; }
    // The adapter went off: like a central's, the user's scans have ended.
    void scansEnded() {
        scanService_.reset();
        scanCompany_.reset();
    }

    void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
    BleAdapterState state() const override { return hub_->central().state(); }

    void startScan(std::uint16_t service) override {
        // While the adapter is not powered on the wish is dropped, not kept for later; after power
        // returns the user must ask again.
        if (state() == BleAdapterState::PoweredOn) {
            scanService_ = service;
            hub_->updateDiscovery();
        }
    }
    void stopScan() override {
        scanService_.reset();
        hub_->updateDiscovery();
    }
    void startManufacturerScan(std::uint16_t companyId) override {
        if (state() == BleAdapterState::PoweredOn) {
            scanCompany_ = companyId;
            hub_->updateDiscovery();
        }
    }
    void stopManufacturerScan() override {
        scanCompany_.reset();
        hub_->updateDiscovery();
    }

    BleLinkState linkState(const std::string& id) const override {
        // A link owned by another user, or by none, reads as Disconnected to this user.
        return owns(id) ? hub_->central().linkState(id) : BleLinkState::Disconnected;
    }
    void connect(const std::string& id) override {
        // Connecting to a link this user already owns, or to one nobody owns, goes on to the
        // central; another user's link fails instead.
        if (const User* owner = hub_->owner(id); owner && owner != this) {
            spdlog::warn("Bluetooth: {} is linked to another user of the adapter", id);
            // The failure comes from a zero-delay timer, so the caller hears it after connect
            // returns, as from a central; the handle is kept in failLater_ with the user.
            failLater_.push_back(TimerHandle(hub_->timers(), std::chrono::milliseconds{0}, [this, id] {
                if (delegate_) {
                    delegate_->peripheralConnectFailed(id, "the peripheral is in use by another attempt");
                }
            }));
            return;
        }
        hub_->setOwner(id, this);
        hub_->central().connect(id);
    }
    void disconnect(const std::string& id) override {
        if (owns(id)) {
            hub_->central().disconnect(id);
        }
    }
    void discoverServices(const std::string& id) override {
        if (owns(id)) {
            hub_->central().discoverServices(id);
        }
    }
    void discoverCharacteristics(const std::string& id, std::uint16_t service) override {
        if (owns(id)) {
            hub_->central().discoverCharacteristics(id, service);
        }
    }
    void setNotify(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                   bool enabled) override {
        if (owns(id)) {
            hub_->central().setNotify(id, service, characteristic, enabled);
        }
    }
    bool write(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
               std::span<const std::uint8_t> bytes, bool withResponse) override {
        // False without calling the central when this user does not own the link.
        return owns(id) && hub_->central().write(id, service, characteristic, bytes, withResponse);
    }

private:
    bool owns(const std::string& id) const { return hub_->owner(id) == this; }

    std::shared_ptr<Hub> hub_;
    BleCentralDelegate* delegate_ = nullptr;
    std::optional<std::uint16_t> scanService_;
    std::optional<std::uint16_t> scanCompany_;
    TimerHandle firstReport_;
    std::vector<TimerHandle> failLater_;
};

void SharedBleCentral::Hub::remove(User* user) {
    std::erase(users_, user);
    // The links it made end with it; their later events reach nobody.
    for (auto it = owners_.begin(); it != owners_.end();) {
        if (it->second == user) {
            const std::string id = it->first;
            // The entry is erased before the disconnect, so the peripheralDisconnected that
            // follows finds no owner and toOwner drops it.
            it = owners_.erase(it);
            central_->disconnect(id);
        } else {
            ++it;
        }
    }
    // With this user gone from users_, its wishes no longer count when the discovery is
    // recomputed.
    updateDiscovery();
}

std::size_t SharedBleCentral::Hub::scanningUsers() const {
    return static_cast<std::size_t>(std::count_if(users_.begin(), users_.end(), [](const User* user) {
        return user->scanService() || user->scanCompany();
    }));
}

void SharedBleCentral::Hub::updateDiscovery() {
    std::optional<std::uint16_t> service;
    std::optional<std::uint16_t> company;
    // For each kind the first user in arrival order that wants it decides the value. Example: A
    // wants service 0x1234 and B 0x5678, so 0x1234 runs; after A stops, 0x5678 differs from
    // scanService_ and the central's startScan is called with it.
    for (const User* user : users_) {
        service = service ? service : user->scanService();
        company = company ? company : user->scanCompany();
    }
    if (!service && !company) {
        // Nobody wants a scan: the one discovery stops.
        if (scanService_ || scanCompany_) {
            scanService_.reset();
            scanCompany_.reset();
            // Both kinds are stopped on the central even if only one was running; the remembered
            // values are cleared first.
            central_->stopScan();
            central_->stopManufacturerScan();
        }
        return;
    }
    // A kind that nobody wants any more keeps running until no kind is wanted: stopping it would
    // stop the discovery that the other kind rides on. Its advertisements reach nobody.
    if (service && service != scanService_) {
        scanService_ = service;
        central_->startScan(*service);
    }
    if (company && company != scanCompany_) {
        scanCompany_ = company;
        central_->startManufacturerScan(*company);
    }
}

template <typename Event>
void SharedBleCentral::Hub::toEveryUser(Event event) {
    // Copied because a delegate call can destroy a user, whose destructor erases it from users_
    // and would disturb a loop over the member; a user added during the loop does not hear this
    // event.
    const std::vector<User*> users = users_;
    for (User* user : users) {
        // A user that an earlier delegate call destroyed hears nothing more.
        if (registered(user) && user->delegate()) {
            event(*user);
        }
    }
}

template <typename Event>
void SharedBleCentral::Hub::toOwner(const std::string& id, bool ends, Event event) {
    const auto it = owners_.find(id);
    if (it == owners_.end()) {
        return;
    }
    User* user = it->second;
    // Ownership is given up before the delegate hears of the end, so the delegate may connect the
    // same peripheral again from inside the call and own it afresh.
    if (ends) {
        owners_.erase(it);
    }
    if (user->delegate()) {
        event(*user->delegate());
    }
}

void SharedBleCentral::Hub::centralStateChanged(BleAdapterState state) {
    // Each user had the state of its start from its own first report.
    if (state == reported_) {
        return;
    }
    reported_ = state;
    // Leaving PoweredOn ends every scan: the hub forgets what ran and each user's wish is cleared,
    // so updateDiscovery starts from nothing when users ask again.
    if (state != BleAdapterState::PoweredOn) {
        // The central ended its scans; each user starts its own again when it comes back.
        scanService_.reset();
        scanCompany_.reset();
        for (User* user : users_) {
            user->scansEnded();
        }
    }
    // Users are told after their wishes were cleared, so a delegate reading scanService() during
    // the call finds none.
    toEveryUser([state](User& user) { user.delegate()->centralStateChanged(state); });
}

void SharedBleCentral::Hub::peripheralDiscovered(const BleAdvertisement& advertisement) {
    toEveryUser([&](User& user) {
        const auto& services = advertisement.services;
        // Each user hears only advertisements matching its own scan: one listing its service, or
        // one with manufacturer data under its company id. Example: a user scanning company 0x004C
        // hears iBeacon advertisements but not a door's advertisement lacking that entry.
        const bool ofService = user.scanService() &&
                               std::find(services.begin(), services.end(), *user.scanService()) != services.end();
        const bool ofCompany = user.scanCompany() && advertisement.manufacturerData.count(*user.scanCompany());
        if (ofService || ofCompany) {
            user.delegate()->peripheralDiscovered(advertisement);
        }
    });
}

void SharedBleCentral::Hub::peripheralConnected(const std::string& id) {
    if (!owners_.count(id)) {
        // Its user has gone.
        central_->disconnect(id);
        return;
    }
    // A successful connect keeps the ownership; only a failure or a disconnect ends it.
    toOwner(id, false, [&](BleCentralDelegate& d) { d.peripheralConnected(id); });
}

void SharedBleCentral::Hub::peripheralConnectFailed(const std::string& id, const std::string& error) {
    // A failed connect frees the peripheral, so any user may try it next.
    toOwner(id, true, [&](BleCentralDelegate& d) { d.peripheralConnectFailed(id, error); });
}

void SharedBleCentral::Hub::peripheralDisconnected(const std::string& id) {
    toOwner(id, true, [&](BleCentralDelegate& d) { d.peripheralDisconnected(id); });
}

void SharedBleCentral::Hub::servicesDiscovered(const std::string& id, const std::vector<std::uint16_t>& services,
                                               const BleError& error) {
    // Discovery, notification and value events go only to the owner and leave ownership unchanged;
    // events for an unowned id are dropped.
    toOwner(id, false, [&](BleCentralDelegate& d) { d.servicesDiscovered(id, services, error); });
}

void SharedBleCentral::Hub::characteristicsDiscovered(const std::string& id, std::uint16_t service,
                                                      const std::vector<BleCharacteristic>& characteristics,
                                                      const BleError& error) {
    toOwner(id, false, [&](BleCentralDelegate& d) { d.characteristicsDiscovered(id, service, characteristics, error); });
}

void SharedBleCentral::Hub::notificationStateChanged(const std::string& id, std::uint16_t service,
                                                     std::uint16_t characteristic, bool enabled,
                                                     const BleError& error) {
    toOwner(id, false,
            [&](BleCentralDelegate& d) { d.notificationStateChanged(id, service, characteristic, enabled, error); });
}

void SharedBleCentral::Hub::valueUpdated(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                         std::span<const std::uint8_t> value) {
    toOwner(id, false, [&](BleCentralDelegate& d) { d.valueUpdated(id, service, characteristic, value); });
}

// The hub is shared so that users made here keep it, and the central it owns, alive after this
// object is destroyed.
SharedBleCentral::SharedBleCentral(std::unique_ptr<BleCentral> central, TimerSource& timers)
    : hub_(std::make_shared<Hub>(std::move(central), timers)) {}

SharedBleCentral::~SharedBleCentral() = default;

std::unique_ptr<BleCentral> SharedBleCentral::makeUser() { return std::make_unique<User>(hub_); }

BleCentral& SharedBleCentral::central() const { return hub_->central(); }

std::size_t SharedBleCentral::scanningUsers() const { return hub_->scanningUsers(); }

}  // namespace briarton
