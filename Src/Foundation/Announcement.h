#pragma once

#include <cstddef>
#include <string_view>

namespace briarton {

// One result a manager announces, under two names that are always spelled alike: the raw name its
// processor posts on the worker thread, and the same name with "_UI" appended that the manager
// posts to the screens on the main thread. Both are made from one literal at compile time, so that
// a screen and its manager cannot disagree on the spelling.
class Announcement {
public:
    static constexpr std::size_t kCapacity = 64;

    template <std::size_t N>
    consteval Announcement(const char (&raw)[N]) {  // NOLINT(google-explicit-constructor)
        static_assert(N + 3 <= kCapacity, "an announcement name this long does not fit");
        for (std::size_t i = 0; i + 1 < N; ++i) {
            raw_[i] = raw[i];
            ui_[i] = raw[i];
        }
        ui_[N - 1] = '_';
        ui_[N] = 'U';
        ui_[N + 1] = 'I';
    }

    // The name of the processor's result, observed by the manager only.
    constexpr const char* raw() const { return raw_; }
    // The name the screens observe.
    constexpr const char* ui() const { return ui_; }

private:
    char raw_[kCapacity]{};
    char ui_[kCapacity]{};
};

}  // namespace briarton
