/*
 * Completes a class from lists already in memory and derives a short label from it.
 * formatAbbrevLabel first calls withResolvedRelations, which finds the class with sameClass and
 * its missing level or option with findRelation. Nothing is requested or stored, and the results
 * are copies.
 */
#include "features/classes/presentation/utils/class_room_display.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

bool sameClass(const ClassRoomModel& a, const ClassRoomModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return a.apiUuid().value_or(a.routeId()) == b.apiUuid().value_or(b.routeId());
}

// Levels and options are found alike: by numeric id, else by any form of the sent reference,
// else by the numeric id the reference stands for.
template <typename Model>
std::optional<Model> findRelation(const QList<Model>& list, qint64 id, const std::optional<QString>& ref) {
    const QString r = ref.value_or(QString());
    for (const Model& m : list) {
        // An id of 0 counts as absent, so such a relation can be found only through its reference.
        if (id != 0 && id == m.id) return m;
        if (r.isEmpty()) continue;
        if (m.uuid.value_or(QString::number(m.id)) == r) return m;
        if (m.apiUuid().value_or(m.routeId()) == r) return m;
        if (m.uuid && *m.uuid == r) return m;
    }
    if (!r.isEmpty()) {
        // Reached only when no entry matched directly; the reference is then converted to a
        // numeric id and the list is searched once more.
        const qint64 fromRef = JsonParse::modelId(Json(JsonValue::fromQString(r)));
        for (const Model& m : list)
            if (m.id == fromRef) return m;
    }
    return std::nullopt;
}

}  // namespace

ClassRoomModel ClassRoomDisplay::withResolvedRelations(const ClassRoomModel& classRoom,
                                                       const QList<ClassRoomModel>& classRooms,
                                                       const QList<LevelModel>& levels,
                                                       const QList<OptionModel>& options) {
    ClassRoomModel base = classRoom;
    // The first match wins. Without one, the class passed in is completed as it stands.
    for (const ClassRoomModel& c : classRooms)
        if (sameClass(c, classRoom)) {
            base = c;
            break;
        }
    ClassRoomModel::Changes changes;
    // A relation the class already carries is kept; the lists are searched only for one it lacks.
    changes.level = base.level ? base.level.toOptional() : findRelation(levels, base.levelId, base.levelRef);
    changes.option = base.option ? base.option.toOptional() : findRelation(options, base.optionId, base.optionRef);
    return base.copyWith(changes);
}

QString ClassRoomDisplay::formatAbbrevLabel(const ClassRoomModel& classRoom, const QList<ClassRoomModel>& classRooms,
                                            const QList<LevelModel>& levels, const QList<OptionModel>& options) {
    const ClassRoomModel resolved = withResolvedRelations(classRoom, classRooms, levels, options);
    const QString label = resolved.displayClassAbbrevLabel();
    // A label of "-" is treated like an empty one, so the trimmed title is tried next, and a blank
    // title gives the dash.
    if (!label.isEmpty() && label != QLatin1String("-")) return label;
    if (const QString title = resolved.title.trimmed(); !title.isEmpty()) return title;
    return QStringLiteral("—");
}
