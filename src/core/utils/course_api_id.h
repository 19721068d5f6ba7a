// The UUID of a course that a request needs: from the course itself, the screen's cache, the
// course's nested rows, or fetched as a course.
#pragma once

#include "core/utils/json.h"
#include "core/utils/record_identity.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the resolver reads of a course; the courses feature fills it from its course record.
struct CourseRef {
    RecordIdentity identity;
    QString title;
    std::optional<JsonArray> maxPeriods;  // nested rows as read from the JSON, when sent
    std::optional<JsonArray> maxExams;
    std::optional<JsonArray> schedules;
};

class CourseApiId {
public:
    CourseApiId() = delete;

    // Fetches one course by id or id text and gives its UUID as the record reads it; may throw.
    using CourseLoader = std::function<QCoro::Task<std::optional<QString>>(QString id)>;
    // Course numeric id -> resolved UUID, owned by the calling screen. Shared so that a screen
    // closing during a fetch leaves nothing dangling.
    using Cache = std::shared_ptr<QHash<qint64, QString>>;

    // Throws ApiException "UUID du cours « <title> » introuvable. Rechargez la classe." when no
    // source gives one.
    static QCoro::Task<QString> resolve(CourseRef course, CourseLoader dataSource, Cache cache);

    // The UUID-shaped "course_id" of the nested max-period, max-exam and schedule rows, in order.
    static QStringList scanUuidFromNested(const CourseRef& course);
};
