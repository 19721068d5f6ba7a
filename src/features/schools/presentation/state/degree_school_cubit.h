// The working degree school: the degree organised by a school in which every school-side screen
// works, and whose UUID every request carries in "X-Degree-School-Id". Selecting one persists its
// id and UUID, hands the UUID to TokenStorage, publishes it and starts loading its logo. A degree
// school that arrives without a valid UUID has it resolved first from a fixed chain of sources.
//
// The stored UUID always belongs to the stored id: storing an id without a UUID removes the
// stored and the header UUID, so one degree school's UUID is never sent for another.
#pragma once

#include "features/schools/data/datasources/degree_school_lookups.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/state/cubit.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class DegreeSchoolCubit : public Cubit<std::optional<DegreeSchoolModel>> {
    Q_OBJECT
public:
    explicit DegreeSchoolCubit(QObject* parent = nullptr);
    explicit DegreeSchoolCubit(DegreeSchoolLookups lookups, QObject* parent = nullptr);

    static inline const QString kIdKey = QStringLiteral("selected_degree_school_id");
    static inline const QString kUuidKey = QStringLiteral("selected_degree_school_uuid");

    // Makes `degreeSchool` the working degree school. `schoolId` and `schoolRouteId` name its
    // school for the resolution (callers pass the current school's id and routeId). Throws when
    // the preferences cannot be written.
    QCoro::Task<> selectDegreeSchool(DegreeSchoolModel degreeSchool, QList<JsonObject> profileSources = {},
                                     std::optional<qint64> schoolId = std::nullopt,
                                     std::optional<QString> schoolRouteId = std::nullopt);
    // The UUID of the current degree school, resolved when needed; none without a selection or
    // when no source knows it. Never fails because of the server.
    QCoro::Task<std::optional<QString>> resolveApiUuid(std::optional<qint64> schoolId = std::nullopt,
                                                       std::optional<QString> schoolRouteId = std::nullopt,
                                                       QList<JsonObject> profileSources = {});
    // The id requests address the current degree school by: its UUID when one is known, else its
    // routeId; the empty text without a selection.
    QCoro::Task<QString> ensureApiRouteId(QList<JsonObject> profileSources = {},
                                          std::optional<qint64> schoolId = std::nullopt,
                                          std::optional<QString> schoolRouteId = std::nullopt);
    // Republishes the selected degree school in a fuller form (loaded with its degree).
    QCoro::Task<> applyDegreeSchool(DegreeSchoolModel degreeSchool);

    // The stored UUID as read; a valid one is also handed to TokenStorage.
    static std::optional<QString> getSelectedDegreeSchoolUuid();
    std::optional<qint64> getSelectedDegreeSchoolId() const;

    // What ApiContextIds needs of the selection.
    DegreeSchoolSelection selection();

    // The steps of the resolution, public for the tests that check them one by one.
    static bool matches(const DegreeSchoolModel& subject, const DegreeSchoolModel& candidate);
    static DegreeSchoolModel merge(const DegreeSchoolModel& subject, const DegreeSchoolModel& found);
    static std::optional<QString> scanUuidFromProfile(const DegreeSchoolModel& subject,
                                                      const QList<JsonObject>& sources);
    static std::optional<QString> scanUuidFromAssignments(const DegreeSchoolModel& subject,
                                                          const QList<JsonObject>& assignments);

private:
    enum class Start { KnownUuid, ProfileScan };

    QCoro::Task<std::optional<QString>> resolve(DegreeSchoolModel subject, std::optional<qint64> schoolId,
                                                std::optional<QString> schoolRouteId, QList<JsonObject> profileSources,
                                                Start start);
    // Stores id and UUID, publishes, starts the logo load.
    void persistResolved(const DegreeSchoolModel& degreeSchool);
    void publish(const DegreeSchoolModel& degreeSchool);
    void storeSelection(const DegreeSchoolModel& degreeSchool);
    std::optional<QString> storedUuidFor(qint64 id) const;

    DegreeSchoolLookups m_lookups;
};

// The profile objects that describe degree schools as the signed-in user's profile knows them:
// the user's primary degree school, then the "degree_school" of each of its degree assignments.
class DegreeSchoolProfileSources {
public:
    DegreeSchoolProfileSources() = delete;

    static QList<JsonObject> fromUser(const JsonObject& user);
    // The sources of the users reachable from `context` (the session's user, then the loaded
    // user), through the lookup the sign-in feature registers; empty without one.
    static QList<JsonObject> fromContext(const QWidget* context);

    using UsersLookup = std::function<QList<JsonObject>(const QWidget* context)>;
    static void setUsersLookup(UsersLookup lookup);
};
