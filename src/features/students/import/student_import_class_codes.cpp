/*
 * Matches the class codes of an import file with the classes of one section. Codes from both sides
 * pass through the same normalisation, so an index keyed by that form can be asked directly with
 * the normalised code of a row. Callers build the index first, then hand it to resolveError with
 * the class list it came from; the list then serves to recognise a class title typed in place of a
 * code.
 */
#include "features/students/import/student_import_class_codes.h"

#include "core/utils/json_parse.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Absent identifiers arrive here as empty strings. Left in, an empty one on the class side would
// equal an empty one on the section side and tie unrelated records together.
QStringList nonEmpty(std::initializer_list<QString> values) {
    QStringList out;
    for (const QString& v : values)
        if (!v.isEmpty()) out << v;
    return out;
}

// A uuid is used only when it is well formed; any other value falls back to the route id.
QString sectionPrimaryId(const DegreeSchoolModel& section) {
    if (const std::optional<QString> uuid = section.apiUuid(); uuid && JsonParse::isUuid(*uuid)) return *uuid;
    return section.routeId();
}

QString compact(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out = text.trimmed().toUpper();
    out.remove(spaces);
    return out;
}

}  // namespace

// The pointer leads into the index's own hash: it holds as long as the index lives and its rooms
// are not changed.
const ClassRoomModel* StudentImportClassIndex::find(const QString& normalizedCode) const {
    const auto it = rooms.constFind(normalizedCode);
    return it == rooms.constEnd() ? nullptr : &*it;
}

QString StudentImportClassCodes::normalize(const QString& code) { return compact(code); }

// Class and section may each carry a uuid, a route id or a number, so all the known forms of both
// are gathered and one in common is enough: a class whose degreeSchoolId is 7 belongs to a section
// whose route id is "7". The comparison is exact, case included.
bool StudentImportClassCodes::belongsToSection(const ClassRoomModel& classRoom, const DegreeSchoolModel& section) {
    const QStringList sectionIds =
        nonEmpty({sectionPrimaryId(section), section.routeId(), section.uuid.value_or(QString())});
    QString embeddedPrimary;
    QString embeddedRoute;
    QString embeddedUuid;
    if (classRoom.degreeSchool) {
        embeddedPrimary = classRoom.degreeSchool->apiUuid().value_or(classRoom.degreeSchool->routeId());
        embeddedRoute = classRoom.degreeSchool->routeId();
        embeddedUuid = classRoom.degreeSchool->uuid.value_or(QString());
    }
    const QStringList classIds = nonEmpty({classRoom.degreeSchoolRef.value_or(QString()), embeddedPrimary,
                                           embeddedRoute, embeddedUuid, QString::number(classRoom.degreeSchoolId)});
    return std::any_of(classIds.begin(), classIds.end(), [&](const QString& id) { return sectionIds.contains(id); });
}

StudentImportClassIndex StudentImportClassCodes::indexForSection(const QList<ClassRoomModel>& classRooms,
                                                                 const DegreeSchoolModel& section) {
    StudentImportClassIndex index;
    for (const ClassRoomModel& room : classRooms) {
        if (!belongsToSection(room, section)) continue;
        const QString key = normalize(room.code);
        if (key.isEmpty()) continue;
        // Asked before the insert below, otherwise each code would find itself. With classes "6e
        // A" and then "6EA", keys holds 6EA once, ambiguous holds it too, and rooms ends with the
        // second class.
        if (index.rooms.contains(key))
            index.ambiguous.insert(key);
        else
            index.keys << key;
        index.rooms.insert(key, room);
    }
    return index;
}

QStringList StudentImportClassCodes::validCodesForSection(const QList<ClassRoomModel>& classRooms,
                                                          const DegreeSchoolModel& section) {
    QStringList codes = indexForSection(classRooms, section).keys;
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a < b; });
    return codes;
}

QString StudentImportClassCodes::sectionLabel(const DegreeSchoolModel& section) {
    const QString school = section.school ? section.school->name.trimmed() : QString();
    const QString title = section.title.trimmed();
    if (!school.isEmpty()) return school + QStringLiteral(" — ") + title;
    if (!title.isEmpty()) return title;
    return QStringLiteral("cette section");
}

std::optional<QString> StudentImportClassCodes::resolveError(const QList<ClassRoomModel>& classRooms,
                                                             const DegreeSchoolModel& section,
                                                             const StudentImportClassIndex& index,
                                                             const QString& code) {
    const QString key = normalize(code);
    if (key.isEmpty()) return QStringLiteral("CODE_CLASSE est obligatoire.");
    // An ambiguous code is also present in the index, so this test has to come before contains(),
    // which would accept it.
    if (index.ambiguous.contains(key))
        return QStringLiteral(
                   "Code classe « %1 » ambigu : plusieurs classes de %2 portent ce code. "
                   "Corrigez les codes des classes avant l'import.")
            .arg(code, sectionLabel(section));
    if (index.contains(key)) return std::nullopt;
    // The code is unknown, so it is compared with the titles of the section's classes. A class
    // without a code is passed over, as there would be nothing to suggest; the suggested code is
    // shown as recorded, not normalised.
    for (const ClassRoomModel& room : classRooms) {
        if (!belongsToSection(room, section)) continue;
        if (compact(room.title) != key || room.code.trimmed().isEmpty()) continue;
        return QStringLiteral("Nom de classe détecté au lieu du code. Utilisez CODE_CLASSE « ") + room.code.trimmed() +
               QStringLiteral(" ».");
    }
    return QStringLiteral("Code classe « ") + code + QStringLiteral(" » non reconnu pour ") + sectionLabel(section) +
           QStringLiteral(". Ce code n'appartient pas à cette école / section ou n'existe pas. Codes valides : ") +
           formatValidCodes(index.keys) + u'.';
}

QString StudentImportClassCodes::formatValidCodes(const QStringList& codes, int max) {
    if (codes.isEmpty()) return QStringLiteral("aucun code disponible (contactez l'administration)");
    // Exactly `max` codes are still listed whole; with 15 codes and the default of 12, twelve are
    // listed, followed by "… (+3)".
    if (codes.size() <= max) return codes.join(QStringLiteral(", "));
    return codes.mid(0, max).join(QStringLiteral(", ")) + QStringLiteral("… (+") + QString::number(codes.size() - max) +
           u')';
}
