// The UUIDs of the working degree school and school year that requests name, found from what a
// screen has at hand. The holders they come from belong to the feature subsystems, so they reach
// this file as plain values and callbacks.
#pragma once

#include "core/utils/json.h"
#include "core/utils/record_identity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the degree-school selection offers the resolver; the schools feature fills it from its
// selection holder.
struct DegreeSchoolSelection {
    struct Selected {
        std::optional<QString> apiUuid;
        std::optional<QString> degreeSchoolRef;
        std::optional<QString> uuid;
        qint64 schoolId = 0;
        std::optional<QString> schoolRef;
        std::optional<QString> nestedSchoolRouteId;  // routeId of the embedded school record
    };
    // The selected degree school; none when nothing is selected.
    std::optional<Selected> selected;
    // The stored selection UUID (none when nothing is stored).
    std::function<QCoro::Task<std::optional<QString>>()> storedUuid;
    // The holder's own resolution from the school's id and reference and the profile's maps.
    std::function<QCoro::Task<std::optional<QString>>(std::optional<qint64> schoolId, std::optional<QString> schoolRef,
                                                      QList<JsonObject> profileSources)>
        resolveApiUuid;
};

class ApiContextIds {
public:
    ApiContextIds() = delete;

    // The school year's uuid when it passes the UUID test, else its routeId when that does.
    static std::optional<QString> schoolYearUuid(const std::optional<RecordIdentity>& schoolYear);
    // The id a request sends for a school year: its UUID, else a digits-only routeId. Throws
    // ApiException "Année scolaire « <title> » sans identifiant API valide. Rechargez la page
    // puis réessayez." otherwise.
    static QString resolveSchoolYearApiId(const RecordIdentity& schoolYear, const QString& title);

    // Asks the server for the current school year (the sign-in feature's data source, registered
    // at start-up) and gives its UUID; none on any failure.
    using CurrentSchoolYearLoader = std::function<QCoro::Task<std::optional<RecordIdentity>>()>;
    static void setCurrentSchoolYearLoader(CurrentSchoolYearLoader loader);
    static QCoro::Task<std::optional<QString>> currentSchoolYearUuid(CurrentSchoolYearLoader loader = {});

    // The UUID of the selected degree school, or none (at once when nothing is selected).
    static QCoro::Task<std::optional<QString>> degreeSchoolUuid(DegreeSchoolSelection selection,
                                                                QList<JsonObject> profileSources = {},
                                                                std::optional<qint64> schoolId = std::nullopt,
                                                                std::optional<QString> schoolRef = std::nullopt);
};
