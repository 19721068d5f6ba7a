// The outcome of one flush of the queue, and the sentence the sync banner shows for it.
#pragma once

#include <QString>

#include <optional>

struct SyncFlushResult {
    int synced = 0;
    int failed = 0;
    bool skipped = false;
    std::optional<QString> message;  // why it did not run, or the text of the last failure

    static SyncFlushResult skip(const QString& why) { return {0, 0, true, why}; }
    // The queue holds only writes the server refused, waiting for the person's choice.
    static QString heldMessage(int held);

    QString describe() const;

    bool operator==(const SyncFlushResult&) const = default;

    static inline const QString kAlreadyRunning = QStringLiteral("Synchronisation déjà en cours…");
    static inline const QString kOnlineOnly = QStringLiteral("Aucune file d'attente en mode « En ligne uniquement ».");
    static inline const QString kNoNetwork =
        QStringLiteral("Pas de connexion Internet. Réessayez quand vous serez en ligne.");
    static inline const QString kAutoUnavailable = QStringLiteral("Synchronisation automatique indisponible.");
    static inline const QString kNoStorage = QStringLiteral("Stockage local indisponible.");
    static inline const QString kAutoFailed = QStringLiteral("Échec de la synchronisation automatique.");
    static inline const QString kModeFailed = QStringLiteral("Échec de la synchronisation.");
    static inline const QString kNothingQueued = QStringLiteral("Aucune modification en attente pour cette section.");
    static inline const QString kOpenResolve = QStringLiteral(" Ouvrez « Résoudre » pour traiter le conflit.");
};
