/*
 * Helpers over the POSIX and Qt file calls: they list folder entries completely and in sorted
 * order, read lstat data and permission bits, change modes, catch the message of an expected
 * EInOutError, and run a child program with a time limit.
 */
#pragma once
// Small helpers for the tests of file reading and writing.
#include "base/errors.h"
#include "platform/file_system.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Ostwerk::Test {

inline QStringList Entries(const QString& folder) {
    // Hidden and system entries are included and . and .. are left out, sorted by name, so a
    // comparison also catches stray temporary files.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline struct stat StatOf(const QString& path) {
    struct stat st {};
    // lstat reports a symbolic link itself, not its target; a failed call counts as a test failure
    // and returns the zero-filled stat.
    EXPECT_EQ(::lstat(EncodeFileName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

inline mode_t ModeOf(const QString& path) {
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    return StatOf(path).st_mode & 07777;
}

inline void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(EncodeFileName(path).constData(), mode), 0);
}

inline QString MessageOfRefusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    // Reached only when the action returned normally; the empty result then also makes any
    // contains() check on it fail.
    ADD_FAILURE() << "no EInOutError";
    return {};
}

// Runs a program to its end; its exit code, or -1 when it did not end normally.
inline int RunProgram(const QString& program, const QStringList& arguments, QByteArray& errors,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return -1;
    errors = process.readAllStandardError();
    return process.exitCode();
}

} // namespace Ostwerk::Test
