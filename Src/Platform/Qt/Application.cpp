/*
 * Stops exceptions that escape event handlers at QApplication::notify and reports each with the
 * receiver, the event type and the screen involved. screenOf climbs from the receiver to its
 * nearest widget, then through parent widgets, looking for a view controller that is not a
 * container. If none is found it falls back to the innermost container, then to the key window's
 * front screen, then to "?". report builds one description, logs it, stores it under lastLock_ for
 * lastCaughtException, increments the atomic counter and emits exceptionCaught.
 */
#include "Platform/Qt/Application.h"

#include <exception>

#include <QEvent>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QWidget>

#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton {

namespace {

// An exception's text may quote what it choked on; the log keeps a few hundred characters of it.
constexpr int kLoggedWhatLength = 512;

QString describe(const QObject* object) {
    const QString name = object->objectName();
    const QString type = QString::fromLatin1(object->metaObject()->className());
    // The object name is added only when it is set and differs from the class name, so an unnamed
    // QPushButton gives "QPushButton" and one named ok gives "QPushButton ok".
    return name.isEmpty() || name == type ? type : type + QLatin1Char(' ') + name;
}

// A screen that shows other screens (a navigation or tab controller) is not the screen a user sees.
bool isContainer(const uikit::ViewController* controller) {
    // Any controller with child controllers, such as a tab controller, also counts as a container.
    return qobject_cast<const uikit::NavigationController*>(controller) != nullptr ||
           !controller->childViewControllers().isEmpty();
}

// What the window shows in front: the topmost presented screen, or the root, down to the top of a
// navigation.
const uikit::ViewController* frontScreen(const uikit::Window* window) {
    const QList<uikit::ViewController*> presented = window->presentedViewControllers();
    const uikit::ViewController* front = presented.isEmpty() ? window->rootViewController() : presented.last();
    while (const auto* navigation = qobject_cast<const uikit::NavigationController*>(front)) {
        const uikit::ViewController* top = navigation->visibleViewController();
        // The loop stops on a navigation with no visible screen, or one that reports itself, so
        // nested navigations can never loop forever.
        if (!top || top == front) {
            break;
        }
        front = top;
    }
    return front;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application* Application::instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        report(receiver, event, error.what());
    } catch (...) {
        report(receiver, event, "an exception of unknown type");
    }
    // Reached only after a catch; returning false tells Qt the event was not handled.
    return false;
}

QString Application::screenOf(const QObject* receiver) {
    const QObject* object = receiver;
    // Receivers that are not widgets, such as timers, climb their QObject parents until they reach
    // a widget, and isWidgetType makes the static_cast below valid.
    while (object && !object->isWidgetType()) {
        object = object->parent();
    }
    const uikit::ViewController* nearest = nullptr;
    for (auto* widget = static_cast<const QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (const auto* controller = qobject_cast<const uikit::ViewController*>(widget)) {
            if (!isContainer(controller)) {
                return describe(controller);
            }
            // Only the innermost container is remembered, as the fallback when no plain screen
            // holds the widget.
            nearest = nearest ? nearest : controller;
        }
    }
    if (nearest) {
        return describe(nearest);
    }
    // A receiver with no widget ancestor is attributed to whatever the key window shows in front.
    if (const uikit::Window* window = uikit::Window::keyWindow()) {
        if (const uikit::ViewController* front = frontScreen(window)) {
            return describe(front);
        }
    }
    return QStringLiteral("?");
}

QString Application::lastCaughtException() const {
    QMutexLocker lock(&lastLock_);
    return last_;
}

void Application::report(QObject* receiver, QEvent* event, const char* what) {
    // valueToKey gives null for event types outside the enum, such as custom events, and those are
    // then reported by number.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    const QString description =
        QStringLiteral("%1 left the handler of %2 (event %3) on the screen %4")
            .arg(QString::fromUtf8(what).left(kLoggedWhatLength), receiver ? describe(receiver) : QStringLiteral("?"),
                 type ? QString::fromLatin1(type) : QString::number(int(event->type())),
                 receiver ? screenOf(receiver) : QStringLiteral("?"));
    spdlog::error("caught at the event dispatch: {}", description.toStdString());
    {
        QMutexLocker lock(&lastLock_);
        last_ = description;
    }
    ++caught_;
    // The signal is emitted after the log line and the stored text, so a slot that reads
    // lastCaughtException sees this catch.
    emit exceptionCaught(description);
}

}  // namespace briarton
