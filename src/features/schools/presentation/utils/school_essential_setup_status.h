// What a school owner still has to set up before the school can run classes and timetables: at
// least one degree school, and for each degree school organised options, study days and study
// hours. Only the owner is asked; others see nothing missing.
#pragma once

#include "features/auth/data/models/user_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

// In this order: the alert and the wizard rely on it.
enum class SchoolEssentialMissingKind { sections, options, studyDays, studyHours };

struct SchoolEssentialMissingItem {
    SchoolEssentialMissingKind kind = SchoolEssentialMissingKind::sections;
    QString degreeSchoolTitle;               // "Section" when blank; "École" for the sections item
    std::optional<QString> degreeSchoolRef;  // none for the sections item

    QString label() const;
    bool operator==(const SchoolEssentialMissingItem&) const = default;
};

struct SchoolEssentialSetupStatus {
    bool isOwner = false;
    bool skipped = false;
    QList<SchoolEssentialMissingItem> missing;
    // A check got no answer from the server (offline, time-out): nothing is known, so neither the
    // wizard nor the badge is shown.
    bool unknown = false;

    bool isComplete() const { return missing.isEmpty(); }
    // A postponed set-up keeps its badge.
    bool shouldShowAlertBadge() const { return isOwner && !unknown && !isComplete(); }
    bool shouldShowWizard() const { return isOwner && !unknown && !missing.isEmpty() && !skipped; }

    bool operator==(const SchoolEssentialSetupStatus&) const = default;
};

class SchoolEssentialSetupStatusLoader {
public:
    SchoolEssentialSetupStatusLoader() = delete;

    // Without `currentUser` the cached signed-in user is used. Checks each degree school (organised
    // options, study days, study hours), all asked at once and read in that order; a check refused
    // with an HTTP status counts as missing, one that fails without a status makes the status
    // unknown and ends the reading.
    // Fails only when the postponement flag cannot be read.
    static QCoro::Task<SchoolEssentialSetupStatus> load(QList<DegreeSchoolModel> degreeSchools, SchoolModel school,
                                                        std::optional<UserModel> currentUser = std::nullopt);
    static bool isSchoolOwner(const SchoolModel& school, const std::optional<UserModel>& user);
    // `user`, else the cached signed-in user, else none (an unreadable cache counts as none).
    static std::optional<UserModel> resolveUser(const std::optional<UserModel>& user);
};
