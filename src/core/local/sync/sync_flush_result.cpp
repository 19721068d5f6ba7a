#include "core/local/sync/sync_flush_result.h"

QString SyncFlushResult::describe() const {
    if (skipped && message) return *message;
    if (message && synced == 0 && failed == 0) return *message;
    if (failed > 0) {
        return QStringLiteral("%1 synchronisée(s), %2 échec(s). Vérifiez votre connexion ou réessayez.")
            .arg(QString::number(synced), QString::number(failed));
    }
    if (synced == 0) return QStringLiteral("Aucune modification à synchroniser pour cette section.");
    if (synced == 1) return QStringLiteral("1 modification synchronisée.");
    return QStringLiteral("%1 modifications synchronisées.").arg(QString::number(synced));
}

QString SyncFlushResult::heldMessage(int held) {
    return (held == 1 ? QStringLiteral("1 modification refusée par le serveur attend votre décision.")
                      : QString::number(held) + QStringLiteral(" modifications refusées par le serveur attendent votre décision.")) +
           kOpenResolve;
}
