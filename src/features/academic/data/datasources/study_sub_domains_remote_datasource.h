// Sub-domains of study domains ("/study-sub-domains"): one class's sub-domains, create (one or
// in bulk), update, delete. The client's failures pass unchanged.
#pragma once

#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/models/study_sub_domain_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class StudySubDomainsRemoteDataSource {
public:
    explicit StudySubDomainsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /study-sub-domains/level/<level>/option/<option> ("with" when given), read tolerantly:
    // an answer that is not an object or not "success" true fails with "Réponse inattendue", a
    // "data" that is no list with "Format de réponse inattendu"; items that are not objects are
    // skipped.
    QCoro::Task<QList<StudySubDomainModel>> getByLevelAndOption(
        QString levelId, QString optionId, std::optional<QString> withRelations = std::nullopt) const;
    // POST /study-sub-domains: "uuid", "study_domain_id" (as given), "title", "abbreviation",
    // "order".
    QCoro::Task<StudySubDomainModel> createStudySubDomain(Json studyDomainId, QString title, QString abbreviation,
                                                          qint64 order,
                                                          std::optional<QString> clientUuid = std::nullopt) const;
    // POST /study-sub-domains/bulk: "study_domain_id", "sub_domains"; the objects of "data" in order.
    QCoro::Task<QList<StudySubDomainModel>> createStudySubDomainsBulk(Json studyDomainId,
                                                                      QList<StudySubDomainInput> subDomains) const;
    // PUT /study-sub-domains/<id>: "title" and "abbreviation" only (the order stays as it is).
    QCoro::Task<StudySubDomainModel> updateStudySubDomain(QString id, QString title, QString abbreviation) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<StudySubDomainModel> updateStudySubDomain(QString id, JsonObject body) const;
    static JsonObject updateBody(const QString& title, const QString& abbreviation);
    // DELETE /study-sub-domains/<id>. An answer object whose "success" is not true is a refusal
    // (its message, else "Erreur lors de la suppression du sous-domaine"); an empty answer counts
    // as done.
    QCoro::Task<> deleteStudySubDomain(QString id) const;

private:
    ApiClient m_client;
};
