#include "Platform/Qt/Handover.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace briarton {

namespace {

// The user at the other end of a connected Unix socket; none when the system does not say.
std::optional<uid_t> peerUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

}  // namespace

bool localSocketAddress(const QByteArray& path, sockaddr_un* address) {
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool isSameUser(int socket) {
    const auto user = peerUser(socket);
    return user && *user == ::geteuid();
}

Handover Handover::send(const QByteArray& path, const std::string& text, int timeoutMs) {
    Handover handover;
    sockaddr_un address;
    if (!localSocketAddress(path, &address)) {
        return handover;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) {
        return handover;
    }
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // No app listens where nothing answers, or where only a file left behind is.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return handover;
    }
    // Another user's socket is no app of ours, and this start goes on as the only one.
    if (!isSameUser(socket.get())) {
        spdlog::warn("SingleInstance: the socket {} is another user's: starting without it", address.sun_path);
        return handover;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::send(socket.get(), text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote > 0) {
            done += std::size_t(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            spdlog::warn("SingleInstance: the message to the running app was cut off: {}", std::strerror(errno));
            break;
        }
    }
    // The end of writing ends the message.
    handover.whole_ = done == text.size() && ::shutdown(socket.get(), SHUT_WR) == 0;
    handover.socket_ = std::move(socket);
    return handover;
}

Handover::Outcome Handover::answer(const QDeadlineTimer& deadline) const {
    if (!socket_ || !whole_) {
        return Outcome::Nothing;
    }
    for (;;) {
        pollfd readable{socket_.get(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(std::min<qint64>(deadline.remainingTime(), 60000)));
        // The answer is one short write: it comes whole, or not at all.
        char answer[64];
        const ssize_t got = ready > 0 ? ::recv(socket_.get(), answer, sizeof answer, MSG_DONTWAIT) : -1;
        if (got > 0) {
            return std::string_view(answer, std::size_t(got)) == kTaken ? Outcome::Taken : Outcome::NotTaken;
        }
        if (got == 0) {
            return Outcome::NotTaken;  // read, and ended without an answer
        }
        if (ready > 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Outcome::Nothing;  // ended unread: the message is with no app
        }
        if (deadline.hasExpired()) {
            return Outcome::Waiting;
        }
    }
}

}  // namespace briarton
