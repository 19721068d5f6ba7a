// The school calendar's events ("/school-year-events"): the events of one school year, and
// creation, update and deletion. Every call throws ApiException (the client's failure unchanged,
// else the server's message or the French text of the call); an event that does not read throws
// std::invalid_argument and fails the whole list.
#pragma once

#include "features/communication/data/models/school_year_event_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SchoolYearEventsRemoteDataSource {
public:
    explicit SchoolYearEventsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<QList<SchoolYearEventModel>> getEvents(QString schoolYearId) const;
    // "description" only when not empty, "degree_school_ids" only when given and not empty. `uuid`
    // is the client id of this submission: a retry of the same form sends the same one.
    QCoro::Task<SchoolYearEventModel> createEvent(QString title, QString description, QDateTime startDate,
                                                  QDateTime endDate, QString schoolYearId,
                                                  std::optional<QStringList> degreeSchoolIds, QString uuid = {}) const;
    // "description" and "degree_school_ids" are always sent (possibly empty).
    QCoro::Task<SchoolYearEventModel> updateEvent(QString eventId, QString title, QString description,
                                                  QDateTime startDate, QDateTime endDate,
                                                  QStringList degreeSchoolIds) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<SchoolYearEventModel> updateEvent(QString eventId, JsonObject body) const;
    static JsonObject updateBody(const QString& title, const QString& description, const QDateTime& startDate,
                                 const QDateTime& endDate, const QStringList& degreeSchoolIds);
    QCoro::Task<> deleteEvent(QString eventId) const;

private:
    ApiClient m_client;
};
