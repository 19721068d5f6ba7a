// The one gateway to the server's class rooms, and to what is addressed through a class: its
// untaught and report-card-hidden courses, the untaught courses of a whole degree school, and
// the class's report cards as one PDF (made at once or assembled by the server from parts).
//
// Failed requests reach the caller as the client's ApiException; refused answers throw an
// ApiException with the server's message or the French text of the call.
#pragma once

#include "features/classes/data/models/class_room_model.h"

#include "core/network/api_client.h"
#include "core/network/binary_download.h"
#include "core/utils/paginated_result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ClassRoomsQuery {
    std::optional<QString> degreeSchoolId;
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    std::optional<QString> userId;
    std::optional<QString> teachesUserId;
    std::optional<int> perPage;
    std::optional<QString> withRelations;
};

struct ClassRoomDetailQuery {
    std::optional<QString> include;
    std::optional<int> registrationsPage;
    std::optional<int> registrationsPerPage;
    std::optional<QString> registrationsStatus;
    std::optional<QString> search;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
};

struct ClassRoomUpdate {
    std::optional<QString> code;
    std::optional<QString> title;
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    std::optional<QString> userRouteId;
    bool clearUserId = false;  // sends "user_id": null, whatever userRouteId says
};

// "course_ids": the courses the class does not take; "hidden_course_ids": those left off its
// report cards.
struct UntaughtCourseFlags {
    QStringList hiddenIds;
    QStringList untaughtIds;
};

struct BulletinAssemblyStep {
    int receivedParts = 0;
    QString token;
};

class ClassRoomsRemoteDataSource {
public:
    explicit ClassRoomsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // Whether the server assembles report cards itself: true at start, false for the rest of
    // the run from the first 404 of the assembly route.
    static bool bulletinAssemblyAvailable();
    static void resetBulletinAssemblyForTests();

    QCoro::Task<QList<ClassRoomModel>> getClassRooms(ClassRoomsQuery query = {}) const;
    QCoro::Task<PaginatedResult<ClassRoomModel>> getClassRoomsPaginated(
        QString degreeSchoolId, std::optional<QString> levelId, std::optional<QString> optionId, int page, int perPage,
        std::optional<QString> search = std::nullopt, std::optional<QString> userId = std::nullopt) const;
    QCoro::Task<ClassRoomModel> getClassRoomById(QString id, QString withRelations,
                                                 ClassRoomDetailQuery query = {}) const;
    QCoro::Task<QList<ClassRoomModel>> getClassRoomsByDegreeSchool(
        QString degreeSchoolId, std::optional<QString> withRelations = std::nullopt) const;
    // `uuid` is the client's id of the new class: the same one on a retry names the same record.
    // A fresh version-4 UUID when none is given.
    QCoro::Task<ClassRoomModel> createClassRoom(QString code, QString degreeSchoolId, QString levelId, QString optionId,
                                                QString title, std::optional<QString> userId = std::nullopt,
                                                std::optional<QString> uuid = std::nullopt) const;
    QCoro::Task<ClassRoomModel> updateClassRoom(QString id, QString uuid, ClassRoomUpdate update = {}) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<ClassRoomModel> updateClassRoom(QString id, JsonObject body) const;
    // What an update of the class `uuid` with these values sends.
    static JsonObject updateBody(const QString& uuid, const ClassRoomUpdate& update);
    QCoro::Task<> deleteClassRoom(QString id) const;

    QCoro::Task<UntaughtCourseFlags> getUntaughtCourseFlags(QString classRoomId) const;
    QCoro::Task<QStringList> getUntaughtCourseIds(QString classRoomId) const;
    // Refuses, before sending, any id that is not a UUID.
    QCoro::Task<QStringList> syncUntaughtCourseIds(QString classRoomId, QStringList untaughtIds,
                                                   QStringList hiddenIds) const;
    // Class key (its id or uuid as the server names it) to its untaught course ids.
    QCoro::Task<QHash<QString, QStringList>> getUntaughtCourseIdsByDegreeSchool(QString degreeSchoolId) const;

    QCoro::Task<BinaryDownload> exportBulletinsPdf(QString classRoomId, QStringList studentIds) const;
    // One part of a server-side assembly: the first part without a token, each later part with
    // the token of the previous answer.
    QCoro::Task<BulletinAssemblyStep> assembleBulletinsPdfPart(QString classRoomId, QStringList studentIds,
                                                               std::optional<QString> token = std::nullopt) const;
    QCoro::Task<BinaryDownload> finishBulletinsPdfAssemble(QString classRoomId, QString token) const;

    // The class-room reader of every answer: a record without an API uuid takes one found by
    // the key scan.
    static ClassRoomModel parseClassRoom(const JsonObject& json);
    static QHash<QString, QStringList> parseUntaughtByDegreeSchool(const Json& data);

private:
    QCoro::Task<Json> successData(QString url, ApiQuery query, QString fallback) const;
    ApiClient m_client;
};
