// What became of bytes handed to the file saver.
#pragma once

#include <QString>

#include <optional>

enum class AppFileSaveOutcome { saved, shared, cancelled };

struct AppFileSaveResult {
    AppFileSaveOutcome outcome = AppFileSaveOutcome::cancelled;
    std::optional<QString> path;  // the written file, when there is one

    static AppFileSaveResult cancelled() { return {}; }
    // Where the bytes went, for the message that follows what was saved ("PDF téléchargé" +
    // this): " : /home/…/Bulletin.pdf", " dans Téléchargements." without a path, " — prêt à
    // enregistrer." when handed to the system's sharing; empty when cancelled.
    QString whereText() const {
        switch (outcome) {
            case AppFileSaveOutcome::saved:
                return path ? QStringLiteral(" : ") + *path : QStringLiteral(" dans Téléchargements.");
            case AppFileSaveOutcome::shared:
                return QStringLiteral(" — prêt à enregistrer.");
            case AppFileSaveOutcome::cancelled:
                break;
        }
        return QString();
    }
    static AppFileSaveResult saved(QString path) { return {AppFileSaveOutcome::saved, std::move(path)}; }
};
