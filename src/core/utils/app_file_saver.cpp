/*
 * Forwards to the desktop saver, moving the arguments along. Its task is returned as it is,
 * without a coroutine of its own here.
 */
#include "core/utils/app_file_saver.h"

#include "core/utils/app_file_saver_io.h"

QCoro::Task<AppFileSaveResult> AppFileSaver::saveBytes(QWidget* parent, QStringList allowedExtensions, QByteArray bytes,
                                                       QString dialogTitle, QString suggestedName) {
    return AppFileSaverIo::saveBytesPlatform(parent, std::move(allowedExtensions), std::move(bytes),
                                             std::move(dialogTitle), std::move(suggestedName));
}
