// How the teaching assignment matches the records the server sends in several shapes: a class or
// a course may carry its level and option nested, as a "level_id" text (UUID or number) or as a
// numeric id, and one record may be named by its UUID, its route id or its numeric id.
//
// Relation keys (levels, options) compare exactly; identity keys (classes, courses) carry a
// lower-case twin of every text, so comparisons through them ignore case. Key sets keep their
// insertion order.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct ClassRoomModel;
struct CourseModel;

namespace CourseClassMatching {

using KeySet = QStringList;  // ordered, no duplicates
using UntaughtIndex = QHash<QString, QSet<QString>>;
using Choice = QPair<QString, QString>;  // key, label

void addRelationKey(KeySet& keys, const std::optional<QString>& value);
void addRelationKey(KeySet& keys, qint64 value);

KeySet classLevelKeys(const ClassRoomModel& classRoom);
KeySet classOptionKeys(const ClassRoomModel& classRoom);
KeySet courseLevelKeys(const CourseModel& course);
KeySet courseOptionKeys(const CourseModel& course);

bool keysOverlap(const KeySet& a, const KeySet& b);
// The first key that looks like a UUID (a dash, 32 characters or more), else the first key.
std::optional<QString> preferredKey(const KeySet& keys);
std::optional<QString> levelKeyOf(const ClassRoomModel& classRoom);
std::optional<QString> optionKeyOf(const ClassRoomModel& classRoom);
QString levelLabelOf(const ClassRoomModel& classRoom);
QString optionLabelOf(const ClassRoomModel& classRoom);
// "<level key>|<option key>", none when either is missing.
std::optional<QString> levelOptionCacheKey(const ClassRoomModel& classRoom);
// The ids sent when the weekly-hours context of a level and option is asked for.
std::optional<QString> levelIdForApi(const ClassRoomModel& classRoom);
std::optional<QString> optionIdForApi(const ClassRoomModel& classRoom);

// Sorted by label (plain comparison); the first class met names a key.
QList<Choice> levelChoicesFromClasses(const QList<ClassRoomModel>& classes);
QList<Choice> optionChoicesFromClasses(const QList<ClassRoomModel>& classes, const std::optional<QString>& levelKey);
QList<ClassRoomModel> filteredClassRooms(const QList<ClassRoomModel>& classes, const std::optional<QString>& levelKey,
                                         const std::optional<QString>& optionKey);

// Same level, and the same option when both sides name one.
bool courseFitsClass(const CourseModel& course, const ClassRoomModel& classRoom);
QSet<QString> invalidCourseIdsForClass(const ClassRoomModel& classRoom, const UntaughtIndex& index);
bool idsContain(const QSet<QString>& ids, const std::optional<QString>& value);
bool courseIsValidForClass(const CourseModel& course, const ClassRoomModel& classRoom, const UntaughtIndex& index);

KeySet entityKeys(const QList<std::optional<QString>>& values);
KeySet classIdentityKeys(const ClassRoomModel& classRoom);
KeySet courseIdentityKeys(const CourseModel& course);

// The ids a pair is known by: the class's API uuid else its route id, the course's API uuid else
// its uuid else its numeric id.
QString classRouteKey(const ClassRoomModel& classRoom);
QString courseRouteKey(const CourseModel& course);
// The uuid, else the numeric id as text.
QString uuidOrId(const std::optional<QString>& uuid, qint64 id);

// Two ids, trimmed, equal (ignoring case); false when either is blank.
bool idsMatch(const QString& a, const std::optional<QString>& b);

}  // namespace CourseClassMatching
