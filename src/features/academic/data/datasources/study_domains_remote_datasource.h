// Study domains ("/study-domains"): one class's domains, a domain's detail, create (alone or
// with its first sub-domains), update, delete. Assignments are the classes (level and option
// pairs) a domain covers. The client's failures pass unchanged; an answer whose "success" is not
// true fails with its message, else the call's French text.
#pragma once

#include "features/academic/data/models/study_domain_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

// One class a domain covers, as sent: the level's and the option's API ids.
struct StudyDomainAssignmentInput {
    Json levelId;
    Json optionId;
};

// One sub-domain of a bulk or combined create: trimmed title, trimmed code, its position.
struct StudySubDomainInput {
    QString title;
    QString abbreviation;
    qint64 order = 0;
};

class StudyDomainsRemoteDataSource {
public:
    explicit StudyDomainsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /study-domains/level/<level>/option/<option> ("with" when given).
    QCoro::Task<QList<StudyDomainModel>> getStudyDomainsByLevelAndOption(
        QString levelId, QString optionId, std::optional<QString> withRelations = std::nullopt) const;
    // GET /study-domains/<id> with its degree, level, option and assignments.
    QCoro::Task<StudyDomainModel> getStudyDomainDetail(QString id) const;
    // POST /study-domains: "uuid", "title", "abbreviation", "order", then "assignments" when there
    // are some, else "level_id" and "option_id" null.
    QCoro::Task<StudyDomainModel> createStudyDomain(QString title, QString abbreviation, qint64 order,
                                                    QList<StudyDomainAssignmentInput> assignments,
                                                    std::optional<QString> clientUuid = std::nullopt) const;
    // POST /study-domains/with-sub-domains: "uuid", "title", "abbreviation", "order",
    // "assignments" (always), "sub_domains" (when there are some).
    QCoro::Task<StudyDomainModel> createStudyDomainWithSubDomains(
        QString title, QString abbreviation, qint64 order, QList<StudyDomainAssignmentInput> assignments,
        QList<StudySubDomainInput> subDomains, std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /study-domains/<id>: "title", "abbreviation", "order", "assignments" (the complete new
    // list), "uuid" last when not empty.
    QCoro::Task<StudyDomainModel> updateStudyDomain(QString id, QString title, QString abbreviation, qint64 order,
                                                    QList<StudyDomainAssignmentInput> assignments,
                                                    std::optional<QString> uuid = std::nullopt) const;
    // DELETE /study-domains/<id>; refused only by an answer object whose "success" is not true
    // (an empty 204 answer counts as done).
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<StudyDomainModel> updateStudyDomain(QString id, JsonObject body) const;
    static JsonObject updateBody(const QString& title, const QString& abbreviation, qint64 order,
                                 const QList<StudyDomainAssignmentInput>& assignments,
                                 const std::optional<QString>& uuid);
    QCoro::Task<> deleteStudyDomain(QString id) const;

    // The JSON items of a body: assignments as trimmed text ids; sub-domains as given.
    static JsonArray assignmentsJson(const QList<StudyDomainAssignmentInput>& assignments);
    static JsonArray subDomainsJson(const QList<StudySubDomainInput>& subDomains);

private:
    ApiClient m_client;
};
