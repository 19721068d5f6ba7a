/*
 * Turns the level, the option and the own ids of classes and courses into ordered key lists, and
 * decides from them which courses fit a class. relationKeys() gathers the keys from the shapes a
 * record may carry; preferredKey() then reduces them to one for the pickers, or keysOverlap()
 * compares them whole. courseIsValidForClass() joins both halves: first the level and option test,
 * then the index of untaught courses found through the class's ids. No state is kept, and missing
 * data gives an empty list or none rather than an error.
 */
#include "features/staff/domain/course_class_matching.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/utils/json_parse.h"

#include <algorithm>

namespace CourseClassMatching {

namespace {

// Lets a course's JSON id go through the same text keys as the ids of a class; an absent value
// stays none and adds no key.
std::optional<QString> jsonText(const std::optional<Json>& value) {
    if (!value) return std::nullopt;
    return JsonParse::asText(*value);
}

// A relation's nested record: an optional or a box.
template <typename Nested>
std::optional<QString> relationApiUuidOrRouteId(const Nested& relation) {
    if (!relation) return std::nullopt;
    return relation->apiUuid().value_or(relation->routeId());
}

// The seven sources of a relation's keys, in their order of preference.
template <typename Nested>
KeySet relationKeys(const Nested& nested, const std::optional<QString>& ref,
                    const std::optional<QString>& resolved, qint64 numericId) {
    // addRelationKey() drops blanks and repeats, so the sources may overlap freely. Without a
    // nested record or resolved id, the reference "7" and the numeric id 7 give the single key
    // "7".
    KeySet keys;
    addRelationKey(keys, relationApiUuidOrRouteId(nested));
    if (nested) {
        addRelationKey(keys, nested->uuid);
        addRelationKey(keys, nested->routeId());
    }
    addRelationKey(keys, ref);
    addRelationKey(keys, resolved);
    if (nested && nested->id != 0) addRelationKey(keys, nested->id);
    if (numericId != 0) addRelationKey(keys, numericId);
    return keys;
}

// Picks one id to send instead of a list: nested record, then text reference, then number. Empty
// text and the number 0 count as missing, so an empty reference with numeric id 12 gives "12".
template <typename Nested>
std::optional<QString> relationIdForApi(const Nested& nested, const std::optional<QString>& ref,
                                        qint64 numericId) {
    if (const auto id = relationApiUuidOrRouteId(nested); id && !id->isEmpty()) return id;
    if (ref && !ref->isEmpty()) return ref;
    if (numericId != 0) return QString::number(numericId);
    return std::nullopt;
}

template <typename KeyOf, typename LabelOf>
QList<Choice> choices(const QList<ClassRoomModel>& classes, KeyOf keyOf, LabelOf labelOf,
                      const std::optional<QString>& levelKey) {
    QList<Choice> out;
    QSet<QString> seen;
    for (const ClassRoomModel& c : classes) {
        // The wanted key may be any of the class's level keys, not just its preferred one, so a
        // level named by its number also matches a class that has a UUID too.
        if (levelKey && !classLevelKeys(c).contains(*levelKey)) continue;
        const std::optional<QString> key = keyOf(c);
        if (!key || seen.contains(*key)) continue;
        seen.insert(*key);
        out << Choice{*key, labelOf(c)};
    }
    // The sort is stable, so choices with equal labels keep the order of their classes. Letters
    // compare by code, which puts "École" after "Zoologie".
    std::stable_sort(out.begin(), out.end(), [](const Choice& a, const Choice& b) { return a.second < b.second; });
    return out;
}

}  // namespace

void addRelationKey(KeySet& keys, const std::optional<QString>& value) {
    if (!value) return;
    const QString text = value->trimmed();
    // "0" counts as no relation. If it were kept, two records whose level is unset could match
    // each other through it.
    if (text.isEmpty() || text == QLatin1String("0") || keys.contains(text)) return;
    keys << text;
}

// Numbers become text before they are stored, so the number 7 and the text "7" are one key.
void addRelationKey(KeySet& keys, qint64 value) { addRelationKey(keys, QString::number(value)); }

KeySet classLevelKeys(const ClassRoomModel& c) {
    return relationKeys(c.level, c.levelRef, c.resolvedLevelApiId(), c.levelId);
}
KeySet classOptionKeys(const ClassRoomModel& c) {
    return relationKeys(c.option, c.optionRef, c.resolvedOptionApiId(), c.optionId);
}
KeySet courseLevelKeys(const CourseModel& c) { return relationKeys(c.level, c.levelRef, jsonText(c.apiLevelId()), c.levelId); }
KeySet courseOptionKeys(const CourseModel& c) {
    return relationKeys(c.option, c.optionRef, jsonText(c.apiOptionId()), c.optionId);
}

// A side without keys matches nothing, not even another empty side.
bool keysOverlap(const KeySet& a, const KeySet& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return std::any_of(a.begin(), a.end(), [&b](const QString& key) { return b.contains(key); });
}

std::optional<QString> preferredKey(const KeySet& keys) {
    if (keys.isEmpty()) return std::nullopt;
    for (const QString& key : keys)
        if (key.contains(QLatin1Char('-')) && key.size() >= 32) return key;
    return keys.first();
}

std::optional<QString> levelKeyOf(const ClassRoomModel& c) { return preferredKey(classLevelKeys(c)); }
std::optional<QString> optionKeyOf(const ClassRoomModel& c) { return preferredKey(classOptionKeys(c)); }

// A title made only of spaces counts as missing, so the label falls back to the reference text and
// then to the fixed word.
QString levelLabelOf(const ClassRoomModel& c) {
    if (c.level)
        if (const QString title = c.level->title.trimmed(); !title.isEmpty()) return title;
    if (c.levelRef) return *c.levelRef;
    return QStringLiteral("Niveau");
}

QString optionLabelOf(const ClassRoomModel& c) {
    if (c.option)
        if (const QString title = c.option->title.trimmed(); !title.isEmpty()) return title;
    if (c.optionRef) return *c.optionRef;
    return QStringLiteral("Option");
}

std::optional<QString> levelOptionCacheKey(const ClassRoomModel& c) {
    const auto level = levelKeyOf(c);
    const auto option = optionKeyOf(c);
    if (!level || !option) return std::nullopt;
    return *level + QLatin1Char('|') + *option;
}

std::optional<QString> levelIdForApi(const ClassRoomModel& c) { return relationIdForApi(c.level, c.levelRef, c.levelId); }
std::optional<QString> optionIdForApi(const ClassRoomModel& c) {
    return relationIdForApi(c.option, c.optionRef, c.optionId);
}

QList<Choice> levelChoicesFromClasses(const QList<ClassRoomModel>& classes) {
    return choices(classes, levelKeyOf, levelLabelOf, std::nullopt);
}

QList<Choice> optionChoicesFromClasses(const QList<ClassRoomModel>& classes, const std::optional<QString>& levelKey) {
    return choices(classes, optionKeyOf, optionLabelOf, levelKey);
}

QList<ClassRoomModel> filteredClassRooms(const QList<ClassRoomModel>& classes, const std::optional<QString>& levelKey,
                                         const std::optional<QString>& optionKey) {
    QList<ClassRoomModel> out;
    for (const ClassRoomModel& c : classes) {
        // A filter that is none lets each class through; when both are given, both must hold. The
        // order of the input is kept.
        if (levelKey && !classLevelKeys(c).contains(*levelKey)) continue;
        if (optionKey && !classOptionKeys(c).contains(*optionKey)) continue;
        out << c;
    }
    return out;
}

bool courseFitsClass(const CourseModel& course, const ClassRoomModel& classRoom) {
    // A course or class without a level fits nothing, since keysOverlap() is false for an empty
    // list. A missing option is more lenient: a course without one fits the classes of its level
    // whatever their option.
    if (!keysOverlap(courseLevelKeys(course), classLevelKeys(classRoom))) return false;
    const KeySet courseOptions = courseOptionKeys(course);
    const KeySet classOptions = classOptionKeys(classRoom);
    if (!courseOptions.isEmpty() && !classOptions.isEmpty()) return keysOverlap(courseOptions, classOptions);
    return true;
}

QSet<QString> invalidCourseIdsForClass(const ClassRoomModel& c, const UntaughtIndex& index) {
    const QStringList candidates{classRouteKey(c), c.routeId(), c.uuid.value_or(QString()), QString::number(c.id)};
    for (const QString& key : candidates) {
        if (key.isEmpty()) continue;
        // The index may name the class by any of these ids, so they are tried in turn. The first
        // hit ends the search, even when its set is empty.
        if (const auto it = index.constFind(key); it != index.constEnd()) return *it;
    }
    return {};
}

bool idsContain(const QSet<QString>& ids, const std::optional<QString>& value) {
    if (!value) return false;
    const QString text = value->trimmed();
    if (text.isEmpty()) return false;
    // The exact lookup is a cheap hash test; only a miss pays for the scan that lower-cases the
    // ids one by one.
    if (ids.contains(text)) return true;
    const QString lower = text.toLower();
    return std::any_of(ids.begin(), ids.end(), [&lower](const QString& id) { return id.toLower() == lower; });
}

bool courseIsValidForClass(const CourseModel& course, const ClassRoomModel& classRoom, const UntaughtIndex& index) {
    if (!courseFitsClass(course, classRoom)) return false;
    const QSet<QString> untaught = invalidCourseIdsForClass(classRoom, index);
    // Empty means that nothing is marked untaught for this class or that the index does not know
    // it; the course is valid in both cases.
    if (untaught.isEmpty()) return true;
    const QString id = QString::number(course.id);
    const QList<std::optional<QString>> candidates{courseRouteKey(course), uuidOrId(course.uuid, course.id),
                                                   course.uuid, id};
    // One match under any of its ids rejects the course: course 42 is refused when the set holds
    // just "42", whatever its UUID.
    return std::none_of(candidates.begin(), candidates.end(),
                        [&untaught](const std::optional<QString>& c) { return idsContain(untaught, c); });
}

// Unlike addRelationKey(), this keeps "0". The text "AB-1" gives "AB-1" and "ab-1", while "42" is
// its own lower-case form and is stored once.
KeySet entityKeys(const QList<std::optional<QString>>& values) {
    KeySet keys;
    for (const std::optional<QString>& value : values) {
        if (!value) continue;
        const QString text = value->trimmed();
        if (text.isEmpty()) continue;
        if (!keys.contains(text)) keys << text;
        const QString lower = text.toLower();
        if (!keys.contains(lower)) keys << lower;
    }
    return keys;
}

KeySet classIdentityKeys(const ClassRoomModel& c) {
    return entityKeys({classRouteKey(c), c.routeId(), c.uuid, QString::number(c.id)});
}

KeySet courseIdentityKeys(const CourseModel& c) {
    return entityKeys({courseRouteKey(c), uuidOrId(c.uuid, c.id), c.uuid, QString::number(c.id)});
}

QString classRouteKey(const ClassRoomModel& c) { return c.apiUuid().value_or(c.routeId()); }

QString courseRouteKey(const CourseModel& c) {
    if (const auto api = c.apiUuid()) return *api;
    return uuidOrId(c.uuid, c.id);
}

QString uuidOrId(const std::optional<QString>& uuid, qint64 id) { return uuid ? *uuid : QString::number(id); }

bool idsMatch(const QString& a, const std::optional<QString>& b) {
    if (!b) return false;
    const QString left = a.trimmed();
    const QString right = b->trimmed();
    if (left.isEmpty() || right.isEmpty()) return false;
    return left == right || left.compare(right, Qt::CaseInsensitive) == 0;
}

}  // namespace CourseClassMatching
