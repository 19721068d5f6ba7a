/*
 * Writes bytes to the downloads folder without asking, and opens the save dialog only when that
 * write gives no path. The two routes differ on existing files: writeUnique picks a free name and
 * opens new-only, while a path from the dialog is replaced through QSaveFile. Either way the name
 * passes the sanitiser and the file written is revealed.
 */
#include "core/utils/app_file_saver_io.h"

#include "core/utils/file_names.h"
#include "platform/plugin_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace AppFileSaverIo {
namespace {

std::optional<QString>& downloadsOverride() {
    static std::optional<QString> folder;
    return folder;
}

void reveal(const QString& path) {
    if (auto* sharing = Plugins::registry().sharing) sharing->revealFile(path);
}

bool taken(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone reports false; the second test keeps
    // its name from counting as free.
    return info.exists() || info.isSymLink();
}

}  // namespace

QString downloadsFolder() {
    if (downloadsOverride()) return *downloadsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void setDownloadsFolderForTests(std::optional<QString> folder) { downloadsOverride() = std::move(folder); }

QString uniquePath(const QString& path) {
    if (!taken(path)) return path;
    const QFileInfo info(path);
    // With "Bulletin.pdf" and "Bulletin_1.pdf" both there, n = 2 gives "Bulletin_2.pdf".
    for (int n = 1;; ++n) {
        const QString candidate = info.dir().filePath(FileNames::numbered(info.fileName(), n));
        if (!taken(candidate)) return candidate;
    }
}

QString ensureExtension(const QString& path, const QString& suggestedName) {
    const QString wanted = QFileInfo(suggestedName).suffix();
    if (wanted.isEmpty()) return path;
    if (QFileInfo(path).suffix().compare(wanted, Qt::CaseInsensitive) == 0) return path;
    // The extension is added, not swapped: "notes.txt" with "Bulletin.pdf" suggested becomes
    // "notes.txt.pdf", while "notes.PDF" stays.
    return path + u'.' + wanted;
}

std::optional<QString> writeUnique(const QString& folder, const QString& name, const QByteArray& bytes) {
    if (folder.isEmpty()) return std::nullopt;
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) return std::nullopt;
    const QString safeName = FileNames::sanitize(name);
    // New-only opens: a file that appears between the check and the write is never replaced.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = uniquePath(dir.absoluteFilePath(safeName));
        // The final path must still lie directly in the target folder; a name that leads elsewhere
        // is refused.
        if (QFileInfo(path).absoluteDir() != QDir(dir.absolutePath())) return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // If the name has been taken since uniquePath looked, the next round finds another.
            // Any other open error would only repeat, so it ends the search.
            if (taken(path)) continue;
            return std::nullopt;
        }
        // flush() brings buffered write errors out here, while the partial file can still be
        // removed.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            file.remove();
            return std::nullopt;
        }
        file.close();
        return path;
    }
    return std::nullopt;
}

QCoro::Task<AppFileSaveResult> saveBytesPlatform(QWidget* parent, QStringList allowedExtensions, QByteArray bytes,
                                                 QString dialogTitle, QString suggestedName) {
    if (const auto path = writeUnique(downloadsFolder(), suggestedName, bytes)) {
        reveal(*path);
        co_return AppFileSaveResult::saved(*path);
    }

    auto* picker = Plugins::registry().fileSelection;
    if (!picker) co_return AppFileSaveResult::cancelled();
    QList<FileFilter> filters;
    for (const QString& ext : allowedExtensions) filters.append({ext.toUpper(), {QStringLiteral("*.") + ext}});
    const QString safeSuggested = FileNames::sanitize(suggestedName);
    std::optional<QString> picked;
    try {
        picked = co_await picker->pickSavePath(parent, dialogTitle, safeSuggested, filters);
    } catch (...) {
        co_return AppFileSaveResult::cancelled();
    }
    if (!picked || picked->isEmpty()) co_return AppFileSaveResult::cancelled();

    // The folder is the user's choice; the name still passes the sanitiser.
    const QFileInfo chosen(*picked);
    const QDir folder(chosen.absolutePath());
    const QString name = ensureExtension(FileNames::sanitize(chosen.fileName(), safeSuggested), safeSuggested);
    const QString path = folder.absoluteFilePath(name);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an existing file as it was. The folder is created before open(), which needs it.
    QSaveFile file(path);
    if (!QDir().mkpath(folder.absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(
            QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString()).toStdString());
    }
    reveal(path);
    co_return AppFileSaveResult::saved(path);
}

}  // namespace AppFileSaverIo
