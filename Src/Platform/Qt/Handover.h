#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QDeadlineTimer>

#include <sys/un.h>

#include "Foundation/FileDescriptor.h"

namespace briarton {

// The Unix socket address of the path; false where the path does not fit in one.
bool localSocketAddress(const QByteArray& path, sockaddr_un* address);

// Whether the other end of a connected Unix socket is this user: only an app of this user gets what
// a start was given, and the app reads only this user's starts.
bool isSameUser(int socket);

// What a start hands to the app that runs, over one connection to its socket: the message goes out
// whole and the start's end of writing ends it; then the app's answer is waited for. A start ends as
// handed over only on the answer that the app took it, so that a push the app never read is never
// reported delivered. The connection closes with the object.
class Handover {
public:
    enum class Outcome {
        Nothing,   // no app has it: none answered, or one ended the connection before it read it all
        Taken,     // the app answered that it took it
        NotTaken,  // the app read it and ended the connection without taking it
        Waiting,   // the app has it, or may read it yet, and has not answered
    };
    // What the app answers a message it took; it ends the connection without an answer otherwise.
    static constexpr std::string_view kTaken = R"({"taken": true})";

    // Connects to an app of this user's at the path and sends it the text within the time: not
    // connected where no app of this user's answers there (nothing, a file left behind, another
    // user's socket).
    static Handover send(const QByteArray& path, const std::string& text, int timeoutMs);

    bool connected() const { return bool(socket_); }
    // Whether the text went out whole (the app may have ended the connection, or left its queue full).
    bool whole() const { return whole_; }
    // The app's answer to a message that went out whole, waited for until the deadline.
    Outcome answer(const QDeadlineTimer& deadline) const;

private:
    FileDescriptor socket_;
    bool whole_ = false;
};

}  // namespace briarton
