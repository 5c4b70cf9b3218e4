/*
 * Checks whether Qt has a display to open, and guards the making of the application object.
 * OpeningGuard installs a handler that holds Qt's messages back and turns a fatal one into a
 * sentence naming the display it was given. When the guard ends it restores the previous handler
 * and replays the held messages in order.
 */
#include "Dormio/Core/Display.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace dormio::Display {

namespace {

const char* const displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

const QString whatToDo = QStringLiteral(
    "start it in a desktop session, or run `make run` in its source folder for the pictures of every page "
    "without one.");

// What Qt said while the guard was up, in order, to say later.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<Held> held;
QtMessageHandler before = nullptr;

QString unreachableSentence() {
    QStringList given;
    for (const char* variable : displayVariables)
        if (!qEnvironmentVariableIsEmpty(variable))
            given << QString::fromLatin1(variable) + QLatin1Char('=') + qEnvironmentVariable(variable);
    // With DISPLAY=:1 set, the sentence reads "…the display it was given (DISPLAY=:1): start it…";
    // with none of the variables set, the brackets are left out.
    const QString named = given.isEmpty() ? QString() : QStringLiteral(" (") + given.join(", ") + ")";
    return QStringLiteral("Dormio couldn’t connect to the display it was given%1: ").arg(named) + whatToDo;
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(unreachableSentence()));
        std::fflush(stderr);
        // _Exit ends the process at once with status 1, before Qt's own fatal handling can abort
        // it.
        std::_Exit(1);
    }
    held.push_back({type, context.category, text});
}

} // namespace

bool isNamed(int argc, char** argv) {
    for (const char* variable : displayVariables)
        if (!qEnvironmentVariableIsEmpty(variable)) return true;
    // Qt reads its options with one dash or two.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) return true;
    return false;
}

QString noneSentence() {
    return QStringLiteral("There is no display to show Dormio on: ") + whatToDo;
}

OpeningGuard::OpeningGuard() {
    before = qInstallMessageHandler(holdOrFail);
}

OpeningGuard::~OpeningGuard() {
    // The previous handler is put back first, so the replayed messages go through it; exchange
    // also empties held for any later guard.
    qInstallMessageHandler(before);
    for (const Held& message : std::exchange(held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace dormio::Display
