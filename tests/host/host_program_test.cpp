// The host program with a stand-in app library: what it hands over (the arguments, its version
// "1.0.1+20", its plugins), its exit codes, and its French line when the library is unusable.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// An exit code of -2 means that the host crashed or was stopped, which no expected code can be
// mistaken for.
struct HostRun {
    int exitCode = -1;
    QString stderrText;
    QStringList lines;  // what the stand-in recorded
};

// Copies the host into a fresh folder with `library` as data/app.so (none when empty) and runs it.
HostRun runHost(const QString& library, const QStringList& args) {
    HostRun run;
    // The folder and all in it go away when this function returns, so the record must be read
    // before that.
    QTemporaryDir dir;
    const QString host = dir.filePath(QStringLiteral("veltra-school"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELTRA_HOST_BINARY), host));
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!library.isEmpty()) {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        EXPECT_TRUE(QFile::copy(library, dir.filePath(QStringLiteral("data/app.so"))));
    }
    const QString out = dir.filePath(QStringLiteral("stub.txt"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTRA_STUB_OUT"), out);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessEnvironment(env);
    process.start(host, args);
    EXPECT_TRUE(process.waitForFinished(30'000));
    // exitCode() has a meaning only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.stderrText = QString::fromUtf8(process.readAllStandardError());
    QFile recorded(out);
    // When the library never ran there is no file, and lines stays empty.
    if (recorded.open(QIODevice::ReadOnly))
        run.lines = QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

}  // namespace

TEST(HostProgram, HandsTheArgumentsVersionAndPluginsOverAndExitsWithZero) {
    const QStringList args{QStringLiteral("--api-base-url"), QStringLiteral("http://127.0.0.1:9/api/v1"),
                           QStringLiteral("un argument avec espace"), QStringLiteral("élève")};
    const HostRun run = runHost(QStringLiteral(HOST_STUB_APP), args);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    QStringList expected;
    for (const QString& a : args) expected << QStringLiteral("arg=") + a;  // no program path, order kept
    expected << QStringLiteral("version=1.0.1+20") << QStringLiteral("toasts=1") << QStringLiteral("calendar=1")
             << QStringLiteral("push=0") << QStringLiteral("title=Veltra SCHOOL");
    EXPECT_EQ(run.lines, expected);
}

// Two failures share exit code 1 and differ in their text: no data/app.so at all, and a library
// that loads but does not export veltra_app_main.
TEST(HostProgram, UnusableLibrary_ExitsWithOneAndAFrenchLine) {
    const HostRun missing = runHost(QString(), {});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.stderrText.contains(QStringLiteral("Impossible de charger")))
        << missing.stderrText.toStdString();
    const HostRun noEntry = runHost(QStringLiteral(HOST_STUB_NO_ENTRY), {});
    EXPECT_EQ(noEntry.exitCode, 1);
    EXPECT_TRUE(noEntry.stderrText.contains(QStringLiteral("Point d'entrée veltra_app_main introuvable")))
        << noEntry.stderrText.toStdString();
}
