// The management regimes schools run under ("/regimes"): the list with counts, the active ones
// (the school forms offer them), create, update, delete, and regime-chief accounts. Ids go into
// paths as one encoded segment. The client's failures pass unchanged; an answer whose "success"
// is not true fails with its message, else the call's French text.
#pragma once

#include "core/network/api_client.h"
#include "features/academic/data/models/regime_model.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class RegimesRemoteDataSource {
public:
    explicit RegimesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET "/regimes/active": the regimes in the server's order. The client's failures reach the
    // caller unchanged; an answer without "success" true or whose "data" is not a list fails with
    // its message, else "Erreur lors de la récupération des régimes actifs".
    QCoro::Task<QList<RegimeModel>> getActiveRegimes() const;

    // GET /regimes with "with_counts" = "true"; "data" must be a list.
    QCoro::Task<QList<RegimeModel>> getRegimes() const;
    // POST /regimes: "uuid", "title", "description" (only when not empty), "status".
    QCoro::Task<RegimeModel> createRegime(QString title, QString description, QString status,
                                          std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /regimes/<id>: "title", "description" (always, "" clears it), "status".
    QCoro::Task<RegimeModel> updateRegime(QString id, QString title, QString description, QString status) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<RegimeModel> updateRegime(QString id, JsonObject body) const;
    static JsonObject updateBody(const QString& title, const QString& description, const QString& status);
    QCoro::Task<> deleteRegime(QString id) const;
    // POST /regimes/<id>/chiefs: "uuid", "name", "email", "password", "password_confirmation",
    // "phone" (only when not empty). The passwords go as typed and are never logged.
    QCoro::Task<> createRegimeChief(QString regimeId, QString name, QString email, QString password,
                                    QString passwordConfirmation, std::optional<QString> phone = std::nullopt,
                                    std::optional<QString> clientUuid = std::nullopt) const;

private:
    ApiClient m_client;
};
