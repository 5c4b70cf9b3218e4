#include "Dormio/Core/ApplicationName.h"
#include "Dormio/Core/CommandLine.h"
#include "Dormio/Core/Display.h"
#include "Dormio/Core/Heap.h"
#include "Dormio/Core/RunMode.h"
#include "Dormio/Core/SingleInstance.h"
#include "Dormio/Core/Store.h"
#include "Dormio/DevModes/DevModes.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Shell/DesktopIdentity.h"
#include "Dormio/UI/Shell/DormioApp.h"
#include "OstrelKit/Background.h"
#include "OstrelKit/TerminateAsQuit.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

QString notAnswering(std::optional<qint64> pid) {
    if (!pid)
        return QStringLiteral("Dormio is already running but isn’t answering. If it stays so, end it and "
                              "start Dormio again.\n");
    return QStringLiteral(
               "Dormio is already running but isn’t answering (process %1). If it stays so, end it "
               "with “kill %1” and start Dormio again.\n")
        .arg(*pid);
}

int runApplication(int argc, char** argv) {
    dormio::CommandLine::answer(argc, argv);
    if (!dormio::Display::isNamed(argc, argv)) {
        std::fprintf(stderr, "%s\n", qPrintable(dormio::Display::noneSentence()));
        return 1;
    }
    std::optional<QApplication> made;
    {
        const dormio::Display::OpeningGuard guard;
        made.emplace(argc, argv);
    }
    QApplication& app = *made;
    if (dormio::CommandLine::refuseTheRest(QCoreApplication::arguments()))
        return dormio::CommandLine::refusedStatus;
    // SIGTERM (a logout, a `kill`), Ctrl+C and a closed terminal quit as the Quit command does, from before
    // the socket is claimed: the socket is removed and the quit work runs however soon they come.
    dormio::TerminateAsQuit::install();
    dormio::Theme::install(app);
    dormio::DesktopIdentity::install();
    const dormio::RunMode mode = dormio::chooseRunMode(dormio::processEnvironment);

    // A developer mode runs on its own, even beside the user's running copy.
    dormio::SingleInstance instance;
    if (mode.kind == dormio::RunMode::Kind::normal) {
        // Said on the terminal, for a launch from a shell that would otherwise end without a word.
        const dormio::SingleInstance::Claim claim = instance.claim();
        switch (claim.outcome) {
        case dormio::SingleInstance::Claim::Outcome::claimed:
            break;
        case dormio::SingleInstance::Claim::Outcome::handedOver:
            std::fputs("Dormio is already running: its window has been brought forward.\n", stderr);
            return 0;
        case dormio::SingleInstance::Claim::Outcome::notAnswering:
            std::fputs(qPrintable(notAnswering(claim.runningPid)), stderr);
            return 1;
        }
    }

    dormio::DormioApp dormio(dormio::Store::shared());
    QObject::connect(&instance, &dormio::SingleInstance::activationRequested, &dormio,
                     &dormio::DormioApp::showMainWindow);
    dormio.launch();
    // Once the event loop runs and the main window is on screen, the mode takes over.
    QTimer::singleShot(0, &dormio, [&] {
        if (mode.kind == dormio::RunMode::Kind::normal)
            dormio.start();
        else
            dormio::DevModes::start(mode, dormio::Store::shared());
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit (`ulimit -f`) makes a write that passes it fail with "File too large", as any failed
    // write of the history is told, instead of ending the app.
    std::signal(SIGXFSZ, SIG_IGN);
    dormio::Heap::shareOne();
    dormio::nameApplication();
    // The application is gone before the process ends: its socket removed, its quit work done.
    dormio::Background::end(runApplication(argc, argv));
}
