// The Debian package as a user gets it: made by CPack from this build, unpacked into a scratch
// root (dpkg-deb -x, as dpkg would lay it out), its files and dependencies checked, and the
// installed program started from its launcher under Xvfb until it shows the sign-in page.
#include "support/fake_api_server.h"
#include "support/real_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs a program to its end and returns what it printed. The exit code goes to code when the
// caller passes one; -1 stands for a crash, a program that did not start or one that ran out of
// time.
QString run(const QString& program, const QStringList& args, int* code = nullptr, const QString& dir = {}) {
    QProcess process;
    if (!dir.isEmpty()) process.setWorkingDirectory(dir);
    // Errors are merged into the output so that a failed check can show them with the rest.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Packing the instrumented build's libraries takes minutes on a loaded machine.
    if (!process.waitForFinished(900'000)) {
        // The process is killed and then waited for, so that it has ended before the QProcess
        // object is destroyed.
        process.kill();
        process.waitForFinished(10'000);
        if (code) *code = -1;
        return program + QStringLiteral(" : toujours en cours après 900 s\n") + QString::fromUtf8(process.readAll());
    }
    if (code) *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

}  // namespace

TEST(InstalledPackage, UnpackedIntoAScratchRoot_HasItsFilesAndStartsToTheSignInPage) {
    QTemporaryDir work;
    int code = 0;
    // CPack runs in the build folder with that build's configuration, while -B sends the package
    // to the scratch folder, which leaves no .deb behind.
    const QString output =
        run(QStringLiteral(VELTRA_CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(VELTRA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), work.path()},
            &code, QStringLiteral(VELTRA_BUILD_DIR));
    ASSERT_EQ(code, 0) << output.toStdString();
    const QStringList debs = QDir(work.path()).entryList({QStringLiteral("*.deb")});
    // Exactly one package, since the steps below use the first name in the list.
    ASSERT_EQ(debs.size(), 1) << output.toStdString();
    const QString deb = work.filePath(debs.first());
    // A Debian file name is name, version and architecture joined by underscores. The check stops
    // after the version, so it holds on any architecture.
    EXPECT_TRUE(debs.first().startsWith(QStringLiteral("veltra-school_1.0.1-20_"))) << debs.first().toStdString();

    // Dependencies come from the Qt libraries the programs use, the modules opened on first use too.
    const QString depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* package :
         {"libqt6widgets6", "libqt6dbus6", "libqt6network6", "libqt6pdf6", "libqt6pdfwidgets6", "libqt6printsupport6",
          "libqt6multimedia6", "libqt6positioning6", "libqpdf", "libzxing"})
        EXPECT_TRUE(depends.contains(QString::fromLatin1(package)))
            << package << " absent de : " << depends.toStdString();

    const QString root = work.filePath(QStringLiteral("root"));
    // Extraction alone runs no installation script, needs no root rights and does not look at
    // dependencies.
    run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}, &code);
    ASSERT_EQ(code, 0);
    for (const char* path :
         {"usr/lib/veltra-school/veltra-school", "usr/lib/veltra-school/data/app.so",
          "usr/lib/veltra-school/data/pdf_tools.so", "usr/lib/veltra-school/data/qr_camera.so",
          "usr/lib/veltra-school/data/geolocation.so", "usr/share/applications/veltra-school.desktop",
          "usr/share/icons/hicolor/48x48/apps/veltra-school.png",
          "usr/share/icons/hicolor/256x256/apps/veltra-school.png"})
        EXPECT_TRUE(QFileInfo::exists(root + u'/' + QString::fromLatin1(path))) << path;
    const QFileInfo launcher(root + QStringLiteral("/usr/bin/veltra-school"));
    ASSERT_TRUE(launcher.isSymLink());
    // Both sides are resolved to real paths, so a link in the path of the scratch folder does no
    // harm. The launcher must be a relative link: an absolute one would lead out of the scratch
    // root. A missing target would give two empty paths, which the file check above rules out.
    EXPECT_EQ(launcher.canonicalFilePath(),
              QFileInfo(root + QStringLiteral("/usr/lib/veltra-school/veltra-school")).canonicalFilePath());
    QFile desktop(root + QStringLiteral("/usr/share/applications/veltra-school.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    // The command has no folder, so the desktop finds it through the launcher in usr/bin.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=veltra-school")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Icon=veltra-school")));

    // Started from the launcher, as the desktop entry does.
    FakeApiServer server;
    server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), R"({"success":true,"message":"OK","data":[]})");
    // The path of the link itself is used, not its target, so the program has to find its data
    // folder when started through a link.
    RealHost host(launcher.absoluteFilePath());
    host.start(server.baseUrl());
    // Waiting for the display has its own limit, so a slow Xvfb does not use up the 15 s given to
    // the sign-in page.
    ASSERT_TRUE(host.waitForDisplay(30'000)) << host.output().toStdString();
    ASSERT_TRUE(host.waitForScreen(QStringLiteral("signInPage"), 15'000)) << host.output().toStdString();
    std::printf("[mesure] programme installé : page de connexion peinte %lld ms après l'affichage prêt\n",
                static_cast<long long>(host.screenAtMs(QStringLiteral("signInPage"))));
    int colours = 0;
    // The page may be reported before its frame is on the display, so the screenshot is repeated
    // for up to 5 s. A failed one counts as no colours, and the last count is what the check below
    // sees.
    TestSupport::waitUntil(
        [&] {
            const QImage shot = host.screenshot();
            colours = shot.isNull() ? 0 : coloursIn(shot);
            return colours > 2;
        },
        5'000);
    EXPECT_GT(colours, 2) << host.output().toStdString();
}
