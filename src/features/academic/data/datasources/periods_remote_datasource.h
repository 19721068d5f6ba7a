// The periods of the terms ("/periods"): every period (with degree and term), one degree's, one
// term's, the catalogue's create, update and delete. Dates travel as "yyyy-MM-dd"; ids leave as
// trimmed text. The client's failures pass unchanged; an answer whose "success" is not true fails
// with its message, else the call's French text.
#pragma once

#include "features/academic/data/models/period_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

// What a period form sends.
struct PeriodInput {
    QString title;
    std::optional<QString> abbreviation;
    QString startDate;  // "yyyy-MM-dd"
    QString endDate;
    std::optional<qint64> evaluationsCount;
    QString degreeId;
    QString termId;
};

class PeriodsRemoteDataSource {
public:
    explicit PeriodsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /periods with "with" = "degree,term"; a "data" that is not a list fails with "Format de
    // réponse inattendu".
    QCoro::Task<QList<PeriodModel>> getPeriods() const;
    // GET /periods/degree/<degree id> with "with" = `relations` (always sent).
    QCoro::Task<QList<PeriodModel>> getPeriodsByDegree(QString degreeId, QString relations) const;
    // GET /periods/term/<term id>, no query.
    QCoro::Task<QList<PeriodModel>> getPeriodsByTerm(QString termId) const;
    // POST /periods: "uuid", "title", "abbreviation" (only when not empty), "start_date",
    // "end_date", "evaluations_count" (only when given), "degree_id", "term_id".
    QCoro::Task<PeriodModel> createPeriod(PeriodInput input, std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /periods/<id>: the same keys without "uuid"; "abbreviation" whenever given ("" clears it).
    QCoro::Task<PeriodModel> updatePeriod(QString periodId, PeriodInput input) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<PeriodModel> updatePeriod(QString periodId, JsonObject body) const;
    static JsonObject updateBody(PeriodInput input);
    QCoro::Task<> deletePeriod(QString periodId) const;

private:
    ApiClient m_client;
};
