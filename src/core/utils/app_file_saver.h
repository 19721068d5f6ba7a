// Saves bytes for the user (PDFs, templates): the entry point of every download in the app.
#pragma once

#include "core/utils/app_file_saver_outcome.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

class AppFileSaver {
public:
    // allowedExtensions without dots ("pdf"); the suggested name is sanitised before use. On the
    // desktop this is AppFileSaverIo::saveBytesPlatform: saved or cancelled.
    static QCoro::Task<AppFileSaveResult> saveBytes(QWidget* parent, QStringList allowedExtensions, QByteArray bytes,
                                                    QString dialogTitle, QString suggestedName);
};
