// One app per user: what a later start hands over arrives whole at the running app, and only there.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/Qt/SingleInstance.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString name() const { return QString::fromStdString((directory.path() / "instance").string()); }
    std::vector<Dict> receivedBy(SingleInstance& instance, const std::function<void()>& send) {
        std::vector<Dict> received;
        QObject::connect(&instance, &SingleInstance::messageReceived,
                         [&received](const Dict& message) { received.push_back(message); });
        send();
        QTest::qWait(300);
        return received;
    }
    TemporaryDirectory directory;
};

TEST_F(SingleInstanceTest, AMessageArrivesWholeAtTheRunningAppOverASocketOnlyTheUserCanReach) {
    EXPECT_FALSE(SingleInstance::sendToRunning(name(), Dict::object(), 200)) << "no app runs yet";
    SingleInstance running;
    ASSERT_TRUE(running.listen(name()));
    struct stat status {};
    ASSERT_EQ(::stat(name().toStdString().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const Dict push{{"push", {{"aps", {{"alert", std::string(20000, 'x')}, {"messageId", "M1"}}}}}};
    const std::vector<Dict> received = receivedBy(running, [&] {
        EXPECT_TRUE(SingleInstance::sendToRunning(name(), push));
        EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict{{"url", "briarton://open"}}));
    });
    EXPECT_EQ(received, (std::vector<Dict>{push, Dict{{"url", "briarton://open"}}}));
}

// What is not one JSON object, or is longer than allowed, is dropped; the next message still comes.
TEST_F(SingleInstanceTest, DropsWhatIsNoMessageAndTakesTheNextOne) {
    SingleInstance running;
    ASSERT_TRUE(running.listen(name()));
    const std::string tooLong = R"({"url": ")" + std::string(SingleInstance::kLongestMessage, 'x') + R"("})";
    const std::vector<Dict> received = receivedBy(running, [&] {
        for (const std::string& text : {std::string("not json"), std::string("[1, 2]"), tooLong}) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = name().toStdString();
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            // The running app may stop reading the over-long message part way.
            ::send(socket, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(socket);
        }
        EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict{{"url", "briarton://after"}}));
    });
    EXPECT_EQ(received, (std::vector<Dict>{Dict{{"url", "briarton://after"}}}));
}

// An app that ended without closing its socket leaves the file behind: the next one takes the name,
// and an instance that ends removes only the socket it made.
TEST_F(SingleInstanceTest, TheNextAppTakesTheNameOfOneThatLeftItsSocketBehind) {
    {
        const int leftBehind = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name().toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(leftBehind, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(leftBehind);
    }
    auto running = std::make_unique<SingleInstance>();
    ASSERT_TRUE(running->listen(name()));
    const std::vector<Dict> received =
        receivedBy(*running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict::object())); });
    EXPECT_EQ(received, (std::vector<Dict>{Dict::object()}));
    running.reset();
    EXPECT_FALSE(SingleInstance::sendToRunning(name(), Dict::object(), 200));
    EXPECT_FALSE(std::filesystem::exists(name().toStdString()));
}

}  // namespace
}  // namespace briarton::test
