#include "Dormio/Core/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace dormio::CommandLine {

void answerHelpOrVersion(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Dormio tells you what your computer did overnight: when it slept, what woke it, "
                       "what kept it awake and how much battery the night took."));
    // Not Qt's help option, which offers a --help-all that lists Qt's options only once the application
    // object, and with it a display, exists.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Options this parser does not know belong to Qt, or are refused once the application is made.
    parser.parse(arguments);
    if (parser.isSet(version)) parser.showVersion();
    if (parser.isSet(help)) {
        // The usage line names the program as it was started, which only an application object knows.
        const QCoreApplication naming(argc, argv);
        parser.showHelp();
    }
}

bool refuseTheRest(const QStringList& arguments) {
    if (arguments.size() < 2) return false;
    // After "--" everything is an argument, even what looks like an option.
    const bool ended = arguments[1] == QLatin1String("--");
    if (ended && arguments.size() == 2) return false;
    const QString& first = arguments[ended ? 2 : 1];
    const bool option = !ended && first.size() > 1 && first.startsWith(QLatin1Char('-'));
    const QString program = QFileInfo(arguments[0]).fileName();
    const QString said =
        QStringLiteral("%1: %2 “%3”\nTry “%1 --help” for more information.\n")
            .arg(program, option ? QStringLiteral("unknown option") : QStringLiteral("unexpected argument"),
                 first);
    std::fputs(qPrintable(said), stderr);
    return true;
}

} // namespace dormio::CommandLine
