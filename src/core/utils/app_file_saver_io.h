// The desktop form of the file saver: the downloads folder first, the save dialog as the fallback.
#pragma once

#include "core/utils/app_file_saver_outcome.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace AppFileSaverIo {

// Writes into the downloads folder under a unique, sanitised name and shows the file in the file
// manager; when that folder is missing or cannot be written, asks for a path with the save dialog.
// Cancelled when the dialog is cancelled or fails; throws std::runtime_error when the chosen file
// cannot be written.
QCoro::Task<AppFileSaveResult> saveBytesPlatform(QWidget* parent, QStringList allowedExtensions, QByteArray bytes,
                                                 QString dialogTitle, QString suggestedName);

// The bytes written under `name` (sanitised) in `folder`, with "_1", "_2"… before the extension
// when the name is taken; an existing file is never replaced. nullopt on any file-system error.
std::optional<QString> writeUnique(const QString& folder, const QString& name, const QByteArray& bytes);

// The path itself when nothing exists there, else the first free "base_N.ext" beside it.
QString uniquePath(const QString& path);

// `path` with the suggested name's extension added when its own differs (ignoring case).
QString ensureExtension(const QString& path, const QString& suggestedName);

// The user's downloads folder ("" when the platform has none).
QString downloadsFolder();
// Tests point the downloads folder elsewhere (an empty text: no downloads folder); nullopt restores it.
void setDownloadsFolderForTests(std::optional<QString> folder);

}  // namespace AppFileSaverIo
