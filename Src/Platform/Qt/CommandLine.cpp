/*
 * Turns the bare argument list into a CommandLine that says whether to run, print help, print the
 * version or refuse. A QCommandLineParser is set up with the app's options and one optional
 * address. Qt's own options are also registered, hidden from help, so they are accepted rather
 * than reported as unknown. Arguments from --webEngineArgs on are cut off before parsing. Once
 * parsing succeeds, help and then version win over everything else. After that the file options
 * and the address are checked in turn, and the first problem found gives a Refuse whose text joins
 * the message with the usage.
 */
#include "Platform/Qt/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include "Foundation/SystemUtils.h"

namespace briarton {

namespace {

// The options QGuiApplication and QApplication take on Linux, with one dash or two; those that
// take a value and those that do not.
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "geometry", "qwindowicon", "icon",
                                           "qwindowtitle", "title", "session", "display", "name",
                                           "style", "stylesheet", "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Each Qt option is registered under its bare name, so with single-dash words read as long options
// both -style x and --style x parse. Value options demand a value and flags take none.
void addQtOptions(QCommandLineParser& parser) {
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// An address with a scheme, as a start is handed one to open ("briarton://...", "https://...").
bool isAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform" is one option, as Qt reads it, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "The residents' app of a managed residential community. A later start on the same data folder\n"
        "hands its push or address to the app that runs there, and ends."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Prints the version and ends."));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("The settings file (JSON): the community server and the door secrets. Without it, the "
                       "file named by BRIARTON_SETTINGS, else the shipped defaults."),
        QStringLiteral("FILE"));
    const QCommandLineOption push(QStringLiteral("push"),
                                  QStringLiteral("Hands the push payload in FILE (JSON) to the running app, or "
                                                 "shows it in this one when none runs."),
                                  QStringLiteral("FILE"));
    parser.addOptions({help, version, settings, push});
    parser.addPositionalArgument(QStringLiteral("URL"),
                                 QStringLiteral("An address to open, in the running app or in this one."),
                                 QStringLiteral("[URL]"));
    addQtOptions(parser);

    CommandLine line;
    // The usage and messages name the program by the file name of the first argument:
    // '/usr/bin/briarton' gives 'briarton'. An empty list falls back to the literal name.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("briarton") : QFileInfo(arguments.first()).fileName();
    // Without the application object Qt cannot name the program in the usage.
    const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
    // Every refusal goes through here. The action becomes Refuse and the text is 'program:
    // message', a blank line, then the usage. The filled line is returned so each caller can
    // return it directly.
    const auto refuse = [&](const QString& what) {
        line.action_ = Action::Refuse;
        line.text_ = program + QStringLiteral(": ") + what + QStringLiteral("\n\n") + usage;
        return line;
    };
    // What follows "--webEngineArgs" is the browser engine's own (its switches, such as a debugging
    // port), which it reads from the application's arguments by itself.
    QStringList ours = arguments;
    // Only an index above zero cuts, since index 0 is the program's own path. With 'briarton x
    // --webEngineArgs --foo' only 'briarton x' is parsed.
    if (const qsizetype engine = ours.indexOf(QStringLiteral("--webEngineArgs")); engine > 0) {
        ours = ours.mid(0, engine);
    }
    // parse() rather than process(): process() would print and exit by itself, while here unknown
    // options and missing values come back as error text for a refusal.
    if (!parser.parse(ours)) {
        return refuse(parser.errorText());
    }
    // Help is checked before version, so with both given help is printed. Neither case looks at
    // the remaining options or the address.
    if (parser.isSet(help)) {
        line.action_ = Action::PrintHelp;
        line.text_ = usage;
        return line;
    }
    if (parser.isSet(version)) {
        line.action_ = Action::PrintVersion;
        line.text_ = program + QLatin1Char(' ') + QString::fromStdString(SystemUtils::programVersion()) +
                     QLatin1Char('\n');
        return line;
    }
    // The parser keeps every occurrence of an option, so a repeat is refused here rather than
    // quietly taking one. An empty value such as --settings= is refused too.
    for (const QCommandLineOption* file : {&settings, &push}) {
        const QStringList given = parser.values(*file);
        if (given.size() > 1) {
            return refuse(QStringLiteral("--%1 is given more than once.").arg(file->names().first()));
        }
        if (given.size() == 1 && given.first().isEmpty()) {
            return refuse(QStringLiteral("--%1 needs a file.").arg(file->names().first()));
        }
    }
    const QStringList positional = parser.positionalArguments();
    // The count is checked before the form, so two addresses report the count even when both are
    // malformed.
    if (positional.size() > 1) {
        return refuse(QStringLiteral("One address at most: %1 were given.").arg(positional.size()));
    }
    if (!positional.isEmpty() && !isAddress(positional.first())) {
        return refuse(QStringLiteral("'%1' is neither an option nor an address.").arg(positional.first()));
    }
    // A malformed address is reported before this conflict, because the form check comes first.
    if (!positional.isEmpty() && parser.isSet(push)) {
        return refuse(QStringLiteral("Either --push FILE or an address, not both."));
    }
    // value() gives an empty string for an unset option, which the header treats as none named.
    // positional.value(0) likewise gives empty when no address was given.
    line.settingsFile_ = parser.value(settings);
    line.pushFile_ = parser.value(push);
    line.url_ = positional.value(0);
    return line;
}

}  // namespace briarton
