#pragma once

#include <QString>
#include <QStringList>

namespace briarton {

// What the program was started with:
//
//   briarton [--settings FILE] [--push FILE | URL]
//   briarton --help | --version
//
// It is read from the bare argument list, before the application object exists: asking for help,
// the version or with a mistake touches nothing (no data folder, log, socket or handover), and
// needs no display. Qt's own options (-platform, -style, ...) pass, for the application object
// that takes them after.
class CommandLine {
public:
    enum class Action {
        Run,
        PrintHelp,     // text is the help, for the standard output
        PrintVersion,  // text is the version, for the standard output
        Refuse,        // text says what is wrong and shows the usage, for the error output
    };
    // The exit status of a command line that is refused.
    static constexpr int kMisuse = 2;

    // The first argument is the program's own path.
    static CommandLine parse(const QStringList& arguments);

    Action action() const { return action_; }
    const QString& text() const { return text_; }
    // Empty when none is named.
    const QString& settingsFile() const { return settingsFile_; }
    const QString& pushFile() const { return pushFile_; }
    const QString& url() const { return url_; }

private:
    Action action_ = Action::Run;
    QString text_;
    QString settingsFile_;
    QString pushFile_;
    QString url_;
};

}  // namespace briarton
