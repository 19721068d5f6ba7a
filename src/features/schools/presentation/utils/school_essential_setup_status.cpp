#include "features/schools/presentation/utils/school_essential_setup_status.h"

#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"

#include "core/network/api_exception.h"

#include <exception>

namespace {

// Whether the failure carries an HTTP status: a refusal of the server, not a missing answer.
bool answeredByServer(const std::exception& error) {
    const auto* api = dynamic_cast<const ApiException*>(&error);
    return api && api->statusCode().has_value();
}

}  // namespace

QString SchoolEssentialMissingItem::label() const {
    switch (kind) {
        case SchoolEssentialMissingKind::sections:
            return QStringLiteral("Sections organisées");
        case SchoolEssentialMissingKind::options:
            return QStringLiteral("Options — ") + degreeSchoolTitle;
        case SchoolEssentialMissingKind::studyDays:
            return QStringLiteral("Jours d'étude — ") + degreeSchoolTitle;
        case SchoolEssentialMissingKind::studyHours:
            return QStringLiteral("Heures d'étude — ") + degreeSchoolTitle;
    }
    return {};
}

bool SchoolEssentialSetupStatusLoader::isSchoolOwner(const SchoolModel& school, const std::optional<UserModel>& user) {
    if (!user || !school.owner) return false;
    const QString userEmail = user->email.value_or(QString()).trimmed().toLower();
    const QString ownerEmail = school.owner->email.trimmed().toLower();
    if (!userEmail.isEmpty() && !ownerEmail.isEmpty() && userEmail == ownerEmail) return true;
    const QString userId = user->id.trimmed();
    return !userId.isEmpty() && userId == QString::number(school.owner->id);
}

std::optional<UserModel> SchoolEssentialSetupStatusLoader::resolveUser(const std::optional<UserModel>& user) {
    if (user) return user;
    try {
        if (const auto stored = TokenStorage::getUserData()) return UserModel::fromJson(*stored);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

QCoro::Task<SchoolEssentialSetupStatus> SchoolEssentialSetupStatusLoader::load(QList<DegreeSchoolModel> degreeSchools,
                                                                               SchoolModel school,
                                                                               std::optional<UserModel> currentUser) {
    SchoolEssentialSetupStatus status;
    const std::optional<UserModel> user = resolveUser(currentUser);
    status.isOwner = isSchoolOwner(school, user);
    status.skipped = co_await SchoolEssentialSetupStorage::isSkipped(school.apiRouteId());
    if (!status.isOwner) co_return status;

    if (degreeSchools.isEmpty()) {
        status.missing.append({SchoolEssentialMissingKind::sections, QStringLiteral("École"), std::nullopt});
        co_return status;
    }

    ApiClient client;
    const OptionDegreeSchoolsRemoteDataSource options(client);
    const StudyDaysRemoteDataSource studyDays(client);
    const StudyHoursRemoteDataSource studyHours(client);
    for (const DegreeSchoolModel& degreeSchool : degreeSchools) {
        const QString title = degreeSchool.title.trimmed().isEmpty() ? QStringLiteral("Section") : degreeSchool.title;
        const QString ref = degreeSchool.apiUuid().value_or(degreeSchool.routeId());
        const auto missing = [&](SchoolEssentialMissingKind kind) { status.missing.append({kind, title, ref}); };

        try {
            const auto organised = co_await options.getByDegreeSchool(ref);
            if (organised.isEmpty()) missing(SchoolEssentialMissingKind::options);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("SchoolEssentialSetup options check: ") + QString::fromUtf8(e.what()));
            if (!answeredByServer(e)) {
                status.unknown = true;
                co_return status;
            }
            missing(SchoolEssentialMissingKind::options);
        }
        try {
            const auto selection = co_await studyDays.getDegreeSchoolStudyDays(ref);
            if (selection.selectedIds.isEmpty() && selection.studyDays.isEmpty())
                missing(SchoolEssentialMissingKind::studyDays);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("SchoolEssentialSetup study days check: ") + QString::fromUtf8(e.what()));
            if (!answeredByServer(e)) {
                status.unknown = true;
                co_return status;
            }
            missing(SchoolEssentialMissingKind::studyDays);
        }
        try {
            const auto hours = co_await studyHours.getStudyHoursByDegreeSchool(ref);
            if (hours.isEmpty()) missing(SchoolEssentialMissingKind::studyHours);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("SchoolEssentialSetup study hours check: ") + QString::fromUtf8(e.what()));
            if (!answeredByServer(e)) {
                status.unknown = true;
                co_return status;
            }
            missing(SchoolEssentialMissingKind::studyHours);
        }
    }
    co_return status;
}
