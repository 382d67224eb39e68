/*
 * Checks that the Application object catches exceptions that leave an event handler or a queued
 * call, counts them, announces them through `exceptionCaught`, and logs them. The fixture puts a
 * screen named "searchScreen" in a window, with a part that throws on every press. It also
 * attaches a 16-line ring-buffer sink to the default spdlog logger, so the test can read back what
 * was logged. Counts are compared with a value taken at each test's start, because the Application
 * instance is shared by every test in the process.
 */
#include <memory>
#include <stdexcept>

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "Platform/Qt/Application.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

// A part of a screen whose press handler fails the way a reply parser that meets a missing key does.
class FailingPart : public QWidget {
public:
    using QWidget::QWidget;
    // Counts the times the handler was entered, even though each entry throws.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        ++presses;
        throw std::out_of_range("[json.exception.out_of_range.403] key 'cityList' not found");
    }
};

class EventDispatch : public ::testing::Test {
protected:
    EventDispatch() {
        // The name is set before the screen goes into the window, so a description can contain
        // "ViewController searchScreen".
        screen->setObjectName(QStringLiteral("searchScreen"));
        window.setRootViewController(new uikit::NavigationController(screen));
        window.makeKeyAndVisible();
        part = new FailingPart(screen);
        // QTest::mouseClick presses at the widget's centre, which this geometry keeps inside the
        // screen.
        part->setGeometry(10, 10, 100, 40);
        part->show();
        // The destructor removes this sink again, so later tests do not log into this fixture's
        // buffer.
        spdlog::default_logger()->sinks().push_back(log);
    }
    ~EventDispatch() override {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
    }
    // Only the last 16 formatted lines are kept, so a line logged earlier than that is no longer
    // found.
    bool logged(const std::string& text) const {
        for (const std::string& line : log->last_formatted()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    uikit::Window window;
    uikit::ViewController* screen = new uikit::ViewController;
    FailingPart* part = nullptr;
};

TEST_F(EventDispatch, AnExceptionLeavingAHandlerIsLoggedWithItsScreenAndEventAndTheAppGoesOn) {
    Application* application = Application::instance();
    ASSERT_NE(application, nullptr);
    const int before = application->caughtExceptions();
    QStringList announced;
    // With `part` as the context object, the connection ends when `part` is destroyed, so the
    // lambda never touches `announced` after the test.
    QObject::connect(application, &Application::exceptionCaught, part,
                     [&announced](const QString& description) { announced << description; });

    QTest::mouseClick(part, Qt::LeftButton);
    // A second tap shows that the first failure left event dispatch working.
    QTest::mouseClick(part, Qt::LeftButton);

    EXPECT_EQ(part->presses, 2) << "the second tap is handled as the first was";
    EXPECT_EQ(application->caughtExceptions(), before + 2);
    ASSERT_EQ(announced.size(), 2);
    const QString description = application->lastCaughtException();
    EXPECT_EQ(announced.last(), description);
    EXPECT_TRUE(description.contains(QStringLiteral("key 'cityList' not found"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("MouseButtonPress"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("ViewController searchScreen"))) << description.toStdString();
    EXPECT_TRUE(logged("MouseButtonPress")) << "the catch is in the log";
}

TEST_F(EventDispatch, AQueuedCallThatFailsNamesTheScreenInFrontAndLaterCallsStillRun) {
    Application* application = Application::instance();
    ASSERT_NE(application, nullptr);
    const int before = application->caughtExceptions();
    // A helper object of no screen, as a reply's handler is.
    QObject helper;
    bool laterCallRan = false;
    // Zero-delay timers on the same object run in the order they were started, so once the second
    // has run the first has already thrown.
    QTimer::singleShot(0, &helper, [] { throw std::runtime_error("the reply has no data"); });
    QTimer::singleShot(0, &helper, [&laterCallRan] { laterCallRan = true; });

    EXPECT_TRUE(pumpUntil([&] { return laterCallRan; }));
    EXPECT_EQ(application->caughtExceptions(), before + 1);
    const QString description = application->lastCaughtException();
    EXPECT_TRUE(description.contains(QStringLiteral("the reply has no data"))) << description.toStdString();
    // The helper belongs to no screen, so the description must take its screen from the window's
    // front screen.
    EXPECT_TRUE(description.contains(QStringLiteral("searchScreen"))) << "the window's screen in front: "
                                                                        << description.toStdString();
}

}  // namespace
}  // namespace briarton::test
