/*
 * Reads a power-log file through PowerLogParser::parseFile and returns it as a SystemLog. When the
 * file can't be used, it returns an empty log marked completed, along with a short sentence that
 * names the file's problem and what to do about it.
 */
#include "Dormio/Core/System/PowerLogFile.h"

#include "DormioKit/PowerLogParser.h"

#include <QFile>
#include <QFileInfo>

namespace dormio {

namespace {

// Short enough for a toast's two lines: the file's name, what is wrong, what to do.
QString failureSentence(PowerLogParser::FileProblem problem, const QString& path) {
    using PowerLogParser::FileProblem;
    // Only the file name is shown, not the folder, to keep the toast short.
    const QString name = QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
    switch (problem) {
    case FileProblem::unreadable:
        return QStringLiteral(
                   "Can’t open the power log %1. Check that it exists and is readable, then refresh.")
            .arg(name);
    case FileProblem::notAFile:
        return QStringLiteral("The power log %1 isn’t a regular file. Point DORMIO_LOG_FIXTURE at a file, "
                              "then refresh.")
            .arg(name);
    case FileProblem::tooLarge:
        return QStringLiteral("The power log %1 is over %2 GiB. Point DORMIO_LOG_FIXTURE at a shorter log, "
                              "then refresh.")
            .arg(name)
            .arg(PowerLogParser::largestLogFile >> 30);
    case FileProblem::notUtf8:
        return QStringLiteral("The power log %1 isn’t UTF-8 text. Save it as UTF-8, then refresh.").arg(name);
    }
    // Used only for a value outside the listed problems.
    return {};
}

} // namespace

PowerLogParser::SystemLog readPowerLogFile(const QString& path) {
    // encodeName turns the path into the file system's byte encoding for the parser.
    PowerLogParser::FileLog read = PowerLogParser::parseFile(QFile::encodeName(path).toStdString());
    if (!read.log)
        return {PowerLog{}, PowerLogParser::RunOutcome::completed,
                failureSentence(read.problem, path).toStdString()};
    return {std::move(*read.log), PowerLogParser::RunOutcome::completed};
}

} // namespace dormio
