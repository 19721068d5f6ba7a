// What the built program maps at start-up, read from the files: neither the host nor data/app.so
// needs the libraries of the facilities opened on first use; those are needed by the modules
// beside app.so, which export their entry point.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Paths are taken from the folder of the built host, where data/ lies beside the program.
// Existence is not checked here; the callers find out.
QString built(const QString& relative) {
    return QFileInfo(QStringLiteral(VELTRA_HOST_BINARY)).dir().filePath(relative);
}

// Returns the standard output of one readelf run. A tool that hangs or ends with an error fails
// the test but still returns its text, so callers must not take an empty answer for a good one.
QString readelf(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("readelf"), args);
    EXPECT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "libQt6Pdf.so.6", … : the NEEDED entries of the file's dynamic section.
QStringList needed(const QString& file) {
    QStringList libraries;
    // Captures the name between the brackets: "(NEEDED) Shared library: [libQt6Pdf.so.6]" gives
    // "libQt6Pdf.so.6".
    const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    for (auto it = entry.globalMatch(readelf({QStringLiteral("-d"), QStringLiteral("-W"), file})); it.hasNext();)
        libraries << it.next().captured(1);
    return libraries;
}

// Compares beginnings, so the version at the end of a library name does not matter. An empty
// result means that nothing with this prefix is needed.
QStringList matching(const QStringList& libraries, const QString& prefix) {
    QStringList found;
    for (const QString& library : libraries)
        if (library.startsWith(prefix)) found << library;
    return found;
}

}  // namespace

TEST(HostLibraries, StartUpNeedsNoneOfTheModulesLibraries) {
    const QStringList onFirstUse{
        QStringLiteral("libQt6Pdf"),         QStringLiteral("libQt6PdfWidgets"), QStringLiteral("libQt6PrintSupport"),
        QStringLiteral("libQt6Multimedia"),  QStringLiteral("libqpdf"),          QStringLiteral("libZXing"),
        QStringLiteral("libQt6Positioning"), QStringLiteral("libQt6Charts")};
    for (const QString& file : {built(QStringLiteral("veltra-school")), built(QStringLiteral("data/app.so"))}) {
        const QStringList libraries = needed(file);
        // Without this an empty list, from a file that could not be read for example, would pass
        // every check below.
        ASSERT_FALSE(libraries.isEmpty()) << file.toStdString();
        for (const QString& prefix : onFirstUse)
            EXPECT_EQ(matching(libraries, prefix), QStringList()) << file.toStdString();
    }
}

TEST(HostLibraries, ModulesBesideTheAppLibrary_NeedTheirLibrariesAndExportTheirEntry) {
    struct Module {
        const char* file;
        const char* entry;
        QStringList libraries;
    };
    // The dot in "libQt6Pdf." matters: without it libQt6PdfWidgets alone would satisfy the entry.
    const QList<Module> modules{
        {"data/pdf_tools.so",
         "veltra_pdf_tools",
         {QStringLiteral("libQt6Pdf."), QStringLiteral("libQt6PdfWidgets"), QStringLiteral("libQt6PrintSupport"),
          QStringLiteral("libqpdf")}},
        {"data/qr_camera.so", "veltra_qr_camera", {QStringLiteral("libQt6Multimedia"), QStringLiteral("libZXing")}},
        {"data/geolocation.so", "veltra_geolocation", {QStringLiteral("libQt6Positioning")}},
    };
    for (const Module& module : modules) {
        const QString file = built(QString::fromLatin1(module.file));
        ASSERT_TRUE(QFileInfo::exists(file)) << module.file;
        const QStringList libraries = needed(file);
        for (const QString& prefix : module.libraries)
            EXPECT_FALSE(matching(libraries, prefix).isEmpty()) << module.file << " : " << prefix.toStdString();
        // The entry point, and nothing of ours besides it.
        const QString symbols = readelf({QStringLiteral("--dyn-syms"), QStringLiteral("-W"), file});
        QStringList exported;
        // The section must be a number, which leaves out imported symbols, marked UND there; local
        // and weak ones do not match either. What remains is the set of strong functions and
        // objects the module defines for others.
        const QRegularExpression line(QStringLiteral(R"(\s(?:FUNC|OBJECT)\s+GLOBAL\s+DEFAULT\s+\d+\s+(\S+))"));
        for (auto it = line.globalMatch(symbols); it.hasNext();) exported << it.next().captured(1);
        // The whole list is compared, so one more exported symbol fails as surely as a missing
        // entry point.
        EXPECT_EQ(exported, QStringList{QString::fromLatin1(module.entry)}) << module.file;
    }
}
