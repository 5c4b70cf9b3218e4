#include "Dormio/Core/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dormio::CommandLine {

namespace {

// How a Qt option takes its value: none, the next argument, joined by "=" ("-style=fusion"), or either.
enum class Value { none, next, joined, either };

struct QtOption {
    const char* name;
    Value value;
};

// The options QGuiApplication and QApplication document, which they take out of the arguments (with one
// dash or two) as the application is made; -display and -geometry are X11's.
constexpr QtOption qtOptions[] = {
    {"platform", Value::next},        {"platformpluginpath", Value::next},
    {"platformtheme", Value::next},   {"plugin", Value::next},
    {"qwindowgeometry", Value::next}, {"qwindowicon", Value::next},
    {"qwindowtitle", Value::next},    {"session", Value::next},
    {"display", Value::next},         {"geometry", Value::next},
    {"style", Value::either},         {"stylesheet", Value::either},
    {"qmljsdebugger", Value::joined}, {"reverse", Value::none},
    {"widgetcount", Value::none},
};

const QtOption* qtOption(const QString& name) {
    for (const QtOption& option : qtOptions)
        if (name == QLatin1String(option.name)) return &option;
    return nullptr;
}

Reading refused(const QStringList& arguments, const QString& problem) {
    const QString program = QFileInfo(arguments[0]).fileName();
    return {Reading::Kind::refused,
            QStringLiteral("%1: %2\nTry “%1 --help” for more information.\n").arg(program, problem)};
}

Reading unknownOption(const QStringList& arguments, const QString& option) {
    return refused(arguments, QStringLiteral("unknown option “%1”").arg(option));
}

Reading unexpectedArgument(const QStringList& arguments, const QString& argument) {
    return refused(arguments, QStringLiteral("unexpected argument “%1”").arg(argument));
}

} // namespace

Reading read(const QStringList& arguments) {
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // After "--" everything is an argument, even what looks like an option.
            if (i + 1 < arguments.size()) return unexpectedArgument(arguments, arguments[i + 1]);
            break;
        }
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            return unexpectedArgument(arguments, argument);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.left(equals);
        const bool asksHelp = name == QLatin1String("-h") || name == QLatin1String("--help");
        const bool asksVersion = name == QLatin1String("-v") || name == QLatin1String("--version");
        if (asksHelp || asksVersion) {
            if (equals >= 0)
                return refused(arguments, QStringLiteral("option “%1” takes no value").arg(name));
            help = help || asksHelp;
            version = version || asksVersion;
            continue;
        }
        const QtOption* qt = qtOption(name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1));
        if (!qt) return unknownOption(arguments, argument);
        const bool joined = equals >= 0;
        if (joined && (qt->value == Value::none || qt->value == Value::next))
            return refused(arguments, QStringLiteral("option “%1” takes no “=”").arg(name));
        if (!joined && qt->value == Value::joined)
            return refused(arguments, QStringLiteral("option “%1” needs “=” and a value").arg(name));
        if (!joined && (qt->value == Value::next || qt->value == Value::either)) {
            if (i + 1 == arguments.size())
                return refused(arguments, QStringLiteral("option “%1” needs a value").arg(name));
            ++i;
        }
    }
    if (version) return {Reading::Kind::version, {}};
    if (help) return {Reading::Kind::help, {}};
    return {};
}

void answer(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Reading reading = read(arguments);
    if (reading.kind == Reading::Kind::run) return;
    if (reading.kind == Reading::Kind::refused) {
        std::fputs(qPrintable(reading.said), stderr);
        std::exit(refusedStatus);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Dormio tells you what your computer did overnight: when it slept, what woke it, "
                       "what kept it awake and how much battery the night took."));
    // Not Qt's help option, which offers a --help-all that lists Qt's options only once the application
    // object, and with it a display, exists.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options.")));
    parser.addVersionOption();
    if (reading.kind == Reading::Kind::version) parser.showVersion();
    // The usage line names the program as it was started, which only an application object knows.
    const QCoreApplication naming(argc, argv);
    parser.showHelp();
}

bool refuseTheRest(const QStringList& arguments) {
    if (arguments.isEmpty()) return false;
    // The command line was read whole before: all Qt may leave is an option of its own that it did not take
    // on this platform, and the "--" that ends the options.
    const auto left = std::find_if(arguments.begin() + 1, arguments.end(),
                                   [](const QString& argument) { return argument != QLatin1String("--"); });
    if (left == arguments.end()) return false;
    std::fputs(qPrintable(unknownOption(arguments, *left).said), stderr);
    return true;
}

} // namespace dormio::CommandLine
