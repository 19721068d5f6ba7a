// The terms of the sections ("/terms"): every term, one degree's terms, create, update, delete.
// Dates travel as "yyyy-MM-dd"; ids leave as trimmed text. The client's failures pass unchanged;
// an answer whose "success" is not true fails with its message, else the call's French text.
#pragma once

#include "features/academic/data/models/term_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class TermsRemoteDataSource {
public:
    explicit TermsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /terms ("with" when given); a "data" that is not a list fails with "Format de réponse
    // inattendu".
    QCoro::Task<QList<TermModel>> getTerms(std::optional<QString> withRelations = std::nullopt) const;
    // GET /terms/degree/<degree id> ("with" when given).
    QCoro::Task<QList<TermModel>> getTermsByDegree(QString degreeId,
                                                   std::optional<QString> withRelations = std::nullopt) const;
    // POST /terms: "uuid", "title", "start_date", "end_date", "degree_id".
    QCoro::Task<TermModel> createTerm(QString degreeId, QString startDate, QString endDate, QString title,
                                      std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /terms/<id>: "title", "start_date", "end_date", "degree_id", "uuid" (only when not empty).
    QCoro::Task<TermModel> updateTerm(QString degreeId, QString startDate, QString endDate, QString termId,
                                      QString title, std::optional<QString> uuid = std::nullopt) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<TermModel> updateTerm(QString termId, JsonObject body) const;
    static JsonObject termBody(const QString& degreeId, const QString& startDate, const QString& endDate,
                               const QString& title, const std::optional<QString>& uuid);
    QCoro::Task<> deleteTerm(QString termId) const;

private:
    ApiClient m_client;
};
