// The announcements resource ("/announcements"): paged lists with filters, the announcements of
// a class or a student, one announcement with its replies, and creation, update and deletion.
// Every method throws ApiException: the client's failure unchanged, else the server's message or
// the French text of the call; a payload that does not read throws std::invalid_argument.
#pragma once

#include "features/communication/data/models/announcement_model.h"

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct AnnouncementsListResult {
    QList<AnnouncementModel> announcements;
    JsonObject meta;   // the answer's top-level "meta", empty when absent
    JsonObject links;  // the answer's top-level "links", empty when absent
};

struct AnnouncementsQuery {
    std::optional<QString> degreeSchoolId;
    std::optional<bool> onlyMain;
    std::optional<int> page;
    std::optional<bool> paginate;  // when given, "paginate" is sent as "false"
    std::optional<QString> search;
    std::optional<QString> senderType;
    std::optional<QString> sortBy;
    std::optional<QString> sortDirection;
};

class AnnouncementsRemoteDataSource {
public:
    explicit AnnouncementsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    static inline const QString kShortRelations = QStringLiteral(
        "degreeSchool.school,degreeSchool.degree,sender,recipients.recipient.person,"
        "recipients.recipient.studentID,recipients.recipient.level,recipients.recipient.option");
    static inline const QString kFullRelations = kShortRelations + QStringLiteral(",replies");

    QCoro::Task<AnnouncementsListResult> getAnnouncements(int perPage, QString relations,
                                                          AnnouncementsQuery filters = {}) const;
    // With its replies.
    QCoro::Task<AnnouncementModel> getAnnouncementById(QString id) const;
    // Pages of 20.
    QCoro::Task<AnnouncementsListResult> getAnnouncementsByClassRoom(QString classRoomId, int page) const;
    QCoro::Task<AnnouncementsListResult> getAnnouncementsByStudent(QString studentId,
                                                                   std::optional<int> perPage = std::nullopt) const;
    // "recipients" is sent only when the list is not empty. `uuid` is the client id of the form's
    // submission (a retry of the same form sends the same one); a fresh one when empty.
    QCoro::Task<AnnouncementModel> createAnnouncement(QString title, QString content, QString degreeSchoolId,
                                                      std::optional<QList<JsonObject>> recipients,
                                                      QString uuid = {}) const;
    // Recipients are never changed by an update.
    QCoro::Task<AnnouncementModel> updateAnnouncement(QString id, QString title, QString content,
                                                      QString degreeSchoolId) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<AnnouncementModel> updateAnnouncement(QString id, JsonObject body) const;
    // What an update with these values sends.
    static JsonObject updateBody(const QString& title, const QString& content, const QString& degreeSchoolId);
    QCoro::Task<> deleteAnnouncement(QString id) const;

    // The list result of an answer: "data" as a list, or "data"."data"; "meta" and "links" from the top.
    static AnnouncementsListResult pageOf(const Json& answer);

private:
    QCoro::Task<AnnouncementsListResult> list(QString url, ApiQuery query) const;
    ApiClient m_client;
};
