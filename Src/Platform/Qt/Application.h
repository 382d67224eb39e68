#pragma once

#include <atomic>

#include <QApplication>
#include <QMutex>
#include <QString>

namespace briarton {

// The application object: the event dispatch that every event and queued call of the app passes
// through. Qt cannot carry an exception through its event loop, so an exception that leaves an
// event handler stops here: it is logged with the screen the receiver belongs to and the event's
// type, counted, announced, and the app goes on with the next event. A fault that would end the
// app costs the user one tap instead.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The single instance, while it lives; none when the process made a plain QApplication.
    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions the dispatch caught since the start, and the last one as the log has it.
    int caughtExceptions() const { return caught_.load(); }
    QString lastCaughtException() const;

    // The screen that holds the object: "<class> <object name>" of the screen nearest to it that
    // is not a container (navigation, tab bar); else of the window's visible screen; "?" for none.
    static QString screenOf(const QObject* receiver);

signals:
    // On the receiver's thread, once the catch is logged.
    void exceptionCaught(const QString& description);

private:
    void report(QObject* receiver, QEvent* event, const char* what);

    std::atomic<int> caught_{0};
    mutable QMutex lastLock_;
    QString last_;
};

}  // namespace briarton
