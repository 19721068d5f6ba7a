/*
 * Works out what a school's owner still has to set up by asking the server about each degree
 * school. load() settles the user, the ownership and the postponement flag first, then starts
 * three check coroutines per degree school and reads their outcomes one by one. Each check hands
 * its request to outcomeOf(), which turns the answer, or the std::exception a request throws, into
 * a CheckOutcome. load() therefore decides on outcomes alone and builds the list of missing items
 * from them.
 */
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
#include <utility>
#include <vector>

namespace {

// Whether the failure carries an HTTP status: a refusal of the server, not a missing answer.
bool answeredByServer(const std::exception& error) {
    // The cast gives null for any other exception type, so an error that is not an ApiException
    // counts as no answer. An ApiException with status 404 gives true, one without a status gives
    // false.
    const auto* api = dynamic_cast<const ApiException*>(&error);
    return api && api->statusCode().has_value();
}

// In load(), present adds nothing, missing appends an item and unanswered ends the reading.
enum class CheckOutcome { present, missing, unanswered };

// A failed check counts as missing when the server answered it, as unanswered otherwise.
CheckOutcome failedCheck(const char* what, const std::exception& e) {
    // Logged for both outcomes, because the returned value no longer carries the reason.
    Log::warning(QStringLiteral("SchoolEssentialSetup %1 check: ").arg(QLatin1String(what)) +
                 QString::fromUtf8(e.what()));
    return answeredByServer(e) ? CheckOutcome::missing : CheckOutcome::unanswered;
}

// A check of one list of the degree school, missing when `isEmpty` says so of the answer. The
// caller awaits this at once, while `answer` outlives it.
template <typename T, typename IsEmpty>
QCoro::Task<CheckOutcome> outcomeOf(const char* what, QCoro::Task<T>& answer, IsEmpty isEmpty) {
    // co_await rethrows what the request threw, so the handler below sees failures that happen
    // after the suspension too.
    try {
        const T value = co_await std::move(answer);
        co_return isEmpty(value) ? CheckOutcome::missing : CheckOutcome::present;
    } catch (const std::exception& e) {
        co_return failedCheck(what, e);
    }
}

// `client` and `ref` are taken by value because they must live in the coroutine's frame: load()
// starts the check from a lambda whose own `ref` is gone before the answer arrives.
QCoro::Task<CheckOutcome> checkOptions(ApiClient client, QString ref) {
    const OptionDegreeSchoolsRemoteDataSource source(client);
    auto answer = source.getByDegreeSchool(ref);
    const auto isEmpty = [](const auto& organised) { return organised.isEmpty(); };
    co_return co_await outcomeOf("options", answer, isEmpty);
}

QCoro::Task<CheckOutcome> checkStudyDays(ApiClient client, QString ref) {
    const StudyDaysRemoteDataSource source(client);
    auto answer = source.getDegreeSchoolStudyDays(ref);
    // Missing only when both lists are empty: no selected ids but five study days still counts as
    // present.
    const auto isEmpty = [](const auto& selection) {
        return selection.selectedIds.isEmpty() && selection.studyDays.isEmpty();
    };
    co_return co_await outcomeOf("study days", answer, isEmpty);
}

QCoro::Task<CheckOutcome> checkStudyHours(ApiClient client, QString ref) {
    const StudyHoursRemoteDataSource source(client);
    auto answer = source.getStudyHoursByDegreeSchool(ref);
    const auto isEmpty = [](const auto& hours) { return hours.isEmpty(); };
    co_return co_await outcomeOf("study hours", answer, isEmpty);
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
    // Reached only for a value outside the enum. With no default case, a compiler can warn when a
    // new kind has no label.
    return {};
}

bool SchoolEssentialSetupStatusLoader::isSchoolOwner(const SchoolModel& school, const std::optional<UserModel>& user) {
    if (!user || !school.owner) return false;
    // E-mails are compared trimmed and in lower case. A blank one never matches, so two accounts
    // without an e-mail are not taken for the same person.
    const QString userEmail = user->email.value_or(QString()).trimmed().toLower();
    const QString ownerEmail = school.owner->email.trimmed().toLower();
    if (!userEmail.isEmpty() && !ownerEmail.isEmpty() && userEmail == ownerEmail) return true;
    // Also tried when the e-mails differ. The user's id is text and the owner's a number, so " 42
    // " matches 42 while "042" does not.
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
    // Read before the ownership test, so the flag is filled in for other users too. An exception
    // from here is not caught and reaches whoever awaits load().
    status.skipped = co_await SchoolEssentialSetupStorage::isSkipped(school.apiRouteId());
    if (!status.isOwner) co_return status;

    if (degreeSchools.isEmpty()) {
        // Without a degree school there is no reference to send a check for, so this single item
        // is the whole result.
        status.missing.append({SchoolEssentialMissingKind::sections, QStringLiteral("École"), std::nullopt});
        co_return status;
    }

    // The home waits for the last answer, so the checks of every degree school are asked
    // together. The answers are read in the order of the sequence, so the result is the one of
    // asking them one after the other: the first unanswered check makes the status unknown and
    // what comes after it is not read.
    ApiClient client;
    struct Checks {
        QString title;
        QString ref;
        QCoro::Task<CheckOutcome> options, studyDays, studyHours;
    };
    const auto start = [&client](const DegreeSchoolModel& degreeSchool) {
        const QString title = degreeSchool.title.trimmed().isEmpty() ? QStringLiteral("Section") : degreeSchool.title;
        // The same reference goes into the three requests and into each missing item.
        const QString ref = degreeSchool.apiUuid().value_or(degreeSchool.routeId());
        // A braced list is evaluated from left to right and a QCoro task runs at once up to its
        // first suspension, so the requests start here, before any of them is awaited.
        return Checks{title, ref, checkOptions(client, ref), checkStudyDays(client, ref), checkStudyHours(client, ref)};
    };
    std::vector<Checks> checks;
    checks.reserve(size_t(degreeSchools.size()));
    for (const DegreeSchoolModel& degreeSchool : degreeSchools) checks.push_back(start(degreeSchool));
    for (size_t i = 0; i < checks.size(); ++i) {
        Checks& c = checks[i];
        // Pointers, because a task can be moved but not copied. They stay valid since `checks` no
        // longer grows once this loop runs.
        const std::pair<SchoolEssentialMissingKind, QCoro::Task<CheckOutcome>*> steps[] = {
            {SchoolEssentialMissingKind::options, &c.options},
            {SchoolEssentialMissingKind::studyDays, &c.studyDays},
            {SchoolEssentialMissingKind::studyHours, &c.studyHours}};
        for (const auto& [kind, task] : steps) {
            const CheckOutcome outcome = co_await std::move(*task);
            if (outcome == CheckOutcome::unanswered) {
                // Items found earlier stay in the list: options missing, then study days
                // unanswered, leaves one item and unknown set. If the very first check is
                // unanswered the list is empty and isComplete() is true, so `unknown` has to be
                // looked at first.
                status.unknown = true;
                co_return status;
            }
            if (outcome == CheckOutcome::missing) status.missing.append({kind, checks[i].title, checks[i].ref});
        }
    }
    co_return status;
}
