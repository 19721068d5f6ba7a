/*
 * Reads registration maps, class models and school models, and turns them into the ids, texts and
 * PDF pieces that class views and documents share. Registration rows are entered through studentOf
 * and personOf, which return pointers rather than copies, so the row must outlive what they
 * return. Most helpers answer absent data with an empty text, a fixed label or nullopt. The
 * longest path is studentsFromRegistrations: it skips repeated rows, parses each student, falls
 * back to a minimal record when parsing throws, skips repeated students and sorts the result. No
 * state is kept between calls.
 */
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"

#include "core/media/pdf_document.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ClassWorkspaceLabels {

namespace {
QString text(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

std::optional<QString> trimmedText(const JsonObject& map, std::string_view key) {
    // Trimming comes before the empty test so that a uuid made only of blanks counts as absent and
    // userApiRouteId moves on to the id.
    const QString value = text(map, key).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
}  // namespace

std::optional<QString> userApiRouteId(const JsonObject& map) {
    if (auto uuid = trimmedText(map, "uuid")) return uuid;
    return trimmedText(map, "id");
}

std::optional<QString> registrationRouteId(const JsonObject& registration) { return userApiRouteId(registration); }

const JsonObject* studentOf(const JsonObject& registration) {
    return JsonParse::asObjectMapOrNull(JsonParse::field(registration, "student"));
}

const JsonObject* personOf(const JsonObject* student) {
    return student ? JsonParse::asObjectMapOrNull(JsonParse::field(*student, "person")) : nullptr;
}

std::optional<QString> studentRouteIdFromRegistration(const JsonObject& registration) {
    const JsonObject* student = studentOf(registration);
    if (!student) return std::nullopt;
    JsonObject copy = *student;
    try {
        // The model's own route id is preferred, but blanks or "0" are not accepted as an
        // identity.
        const QString id = StudentModel::fromJson(copy).routeId();
        if (!id.trimmed().isEmpty() && id != QLatin1String("0")) return id;
    } catch (const std::exception&) {
    }
    // Reached when parsing threw or gave no usable id; the raw map is then read directly, since
    // one unreadable field elsewhere need not hide its uuid or id.
    return userApiRouteId(*student);
}

QString formatStudentDisplayName(const JsonObject* person) {
    if (!person) return {};
    QStringList parts;
    for (const char* key : {"last_name", "middle_name", "first_name"}) {
        // Trimmed before the empty test, so a part made of blanks leaves no double space in the
        // joined name.
        const QString part = text(*person, key).trimmed();
        if (!part.isEmpty()) parts << part.toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

QString formatStudentGender(const std::optional<QString>& gender) {
    if (!gender || gender->isEmpty()) return {};
    const QString lower = gender->toLower();
    if (lower == QLatin1String("m") || lower == QLatin1String("male")) return QStringLiteral("M");
    if (lower == QLatin1String("f") || lower == QLatin1String("female")) return QStringLiteral("F");
    if (lower == QLatin1String("other")) return QStringLiteral("Autre");
    // An unknown value is returned as received, not in the lower-case form used for the
    // comparisons.
    return *gender;
}

QString studentRegistrationNumber(const JsonObject* student) {
    if (!student) return {};
    const QString own = text(*student, "registration_number");
    if (!own.isEmpty()) return own;
    if (const JsonObject* nested = JsonParse::asObjectMapOrNull(JsonParse::field(*student, "student_id"))) {
        return text(*nested, "registration_number");
    }
    return {};
}

QString formatClassRoomDisplay(const ClassRoomModel& classRoom) {
    const QString title = classRoom.title.trimmed();
    return title.isEmpty() ? QStringLiteral("—") : title;
}

ClassRoomModel resolvedClassRoomForDisplay(const ClassRoomModel& classRoom, const ClassRoomModel& displayed) {
    ClassRoomModel out = classRoom;
    // Each field is filled on its own, so the result can carry the level of `classRoom` beside the
    // option of `displayed`. Values already present are never replaced.
    if (!out.level) out.level = displayed.level;
    if (!out.option) out.option = displayed.option;
    if (!out.degreeSchool) out.degreeSchool = displayed.degreeSchool;
    if (!out.teacher) out.teacher = displayed.teacher;
    return out;
}

QString formatLevelOptionLabel(const ClassRoomModel& resolved) {
    QStringList parts;
    if (resolved.level && !resolved.level->title.isEmpty()) parts << resolved.level->title;
    if (resolved.option && !resolved.option->title.isEmpty()) parts << resolved.option->title;
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    if (!resolved.title.isEmpty()) return resolved.title;
    return QStringLiteral("N/A");
}

QString resolveSchoolName(const std::optional<DegreeSchoolModel>& degreeSchool,
                          const std::optional<SchoolModel>& school) {
    // The second argument outranks the first: the degree school's nested school is used only when
    // `school` is absent or has a blank name.
    if (school && !school->name.trimmed().isEmpty()) return school->name.trimmed();
    if (degreeSchool && degreeSchool->school && !degreeSchool->school->name.trimmed().isEmpty()) {
        return degreeSchool->school->name.trimmed();
    }
    return QStringLiteral("École");
}

QString resolveDegreeSchoolTitle(const std::optional<DegreeSchoolModel>& first,
                                 const std::optional<DegreeSchoolModel>& second) {
    if (first && !first->title.trimmed().isEmpty()) return first->title.trimmed();
    if (second && !second->title.trimmed().isEmpty()) return second->title.trimmed();
    return {};
}

PdfParagraph pdfInfoLine(const QString& label, const QString& value, bool bold) {
    PdfParagraph line;
    const PdfTextStyle style{.size = 10, .bold = bold};
    // One style serves all three runs, so `bold` thickens the label and the separator along with
    // the value.
    line.runs = {PdfRun{label, style}, PdfRun{QStringLiteral(" : "), style}, PdfRun{value, style}};
    line.spaceAfter = 2;
    return line;
}

PdfTableCell pdfCell(const QString& value, double size, bool bold, std::optional<QColor> colour) {
    PdfTextStyle style{.size = size, .bold = bold};
    if (colour) style.color = *colour;
    return PdfTableCell::styled(value, style);
}

PdfParagraph pdfBoldLine(const QString& text, double size, double spaceBefore) {
    PdfParagraph paragraph = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = true});
    paragraph.spaceBefore = spaceBefore;
    return paragraph;
}

void addPdfClassHeading(PdfDocument& doc, const QString& schoolName, const QString& sectionTitle,
                        const QString& degreeTitle, const QList<PdfParagraph>& infoLines,
                        const QString& schoolYearTitle) {
    // Blocks print in the order they are added, so this must run before the document's body is
    // added. The school line is unconditional, while an empty section, degree or year takes up no
    // line.
    doc.add(pdfBoldLine(schoolName, 14));
    if (!sectionTitle.isEmpty()) doc.add(pdfBoldLine(sectionTitle, 11, 2));
    if (!degreeTitle.isEmpty()) doc.add(pdfBoldLine(degreeTitle, 11, 2));
    doc.add(PdfSpacer{8});
    for (const PdfParagraph& info : infoLines) doc.add(info);
    if (!schoolYearTitle.isEmpty()) doc.add(pdfInfoLine(QStringLiteral("Année scolaire"), schoolYearTitle, true));
    doc.add(PdfDivider{.thickness = 0.5, .color = QColor(117, 117, 117), .spaceBefore = 10, .spaceAfter = 10});
}

PdfDocument pdfDocument(const QSizeF& pageSize, double margin, const QString& title) {
    PdfDocument doc(PdfPageFormat(pageSize, QMarginsF(margin, margin, margin, margin)));
    doc.setTitle(title);
    return doc;
}

QString pdfFileName(const QString& prefix, const QString& name) {
    QString label = name;
    // A slash would be read as a folder separator in a path, so "6/A" becomes "6-A".
    label.replace(QLatin1Char('/'), QLatin1Char('-'));
    return prefix + label + QStringLiteral(".pdf");
}

PdfTable pdfTable(double cellSize, double borderWidth, bool repeatHeader) {
    PdfTable table;
    table.headerBackground = QColor(224, 224, 224);
    // The caller chooses whether the heading row returns on later pages: the timetable asks for
    // it, the recovery list does not because it sets a running line instead.
    table.repeatHeader = repeatHeader;
    table.borderColor = Qt::black;
    table.borderWidth = borderWidth;
    table.padding = 8;
    table.style = PdfTextStyle{.size = cellSize};
    return table;
}

std::optional<DegreeSchoolModel> resolveDegreeSchoolForClass(const ClassRoomModel& classRoom,
                                                             const std::optional<ClassRoomModel>& detail,
                                                             const std::optional<DegreeSchoolModel>& selected) {
    if (classRoom.degreeSchool) return classRoom.degreeSchool;
    if (detail && detail->degreeSchool) return detail->degreeSchool;
    // The class's own reference comes before `selected`, so a class that names its degree school
    // is not shown under whichever one is selected. This record has only its id and reference set;
    // with no title, resolveDegreeSchoolTitle passes on to its second argument.
    if (const QString ref = classRoom.degreeSchoolRef.value_or(QString()).trimmed(); !ref.isEmpty()) {
        DegreeSchoolModel minimal;
        minimal.id = classRoom.degreeSchoolId;
        minimal.degreeSchoolRef = ref;
        return minimal;
    }
    return selected;
}

QString formatWholeAmount(double amount) {
    const double rounded = std::round(amount);  // halves away from zero
    // The sign is taken after rounding: -0.4 rounds to negative zero, which is not below 0, so it
    // prints "0" and not "-0".
    const bool negative = rounded < 0;
    const QString digits = QString::number(std::llabs(static_cast<long long>(rounded)));
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A blank goes in wherever the digits left are a multiple of three, except at the start.
        // For 1234567 that is at i = 1 (six left) and i = 4 (three left), giving "1 234 567";
        // -2500.5 rounds to -2501 and gives "-2 501".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(' ');
        grouped += digits[i];
    }
    return ((negative ? QStringLiteral("-") : QString()) + grouped).trimmed();
}

namespace {
// Builds the least useful record field by field when the full parse has thrown. A person map or a
// non-null id is enough; with neither, the row names nobody and yields nullopt.
std::optional<StudentModel> minimalStudentFromRaw(const JsonObject& map) {
    StudentModel student;
    const JsonObject* person = JsonParse::asObjectMapOrNull(JsonParse::field(map, "person"));
    const bool hasId = JsonParse::field(map, "id").kind() != boost::json::kind::null;
    if (!person && !hasId) return std::nullopt;
    if (person) {
        PersonModel p;
        p.id = JsonParse::modelId(JsonParse::field(*person, "id"));
        p.lastName = text(*person, "last_name");
        p.middleName = JsonParse::asText(*person, "middle_name");
        p.firstName = text(*person, "first_name");
        p.gender = JsonParse::asText(*person, "gender");
        // A supplied full name is kept as it is; otherwise it is joined from last, middle and
        // first names, without the upper-casing that formatStudentDisplayName applies.
        if (auto full = JsonParse::asText(*person, "full_name")) {
            p.fullName = *full;
        } else {
            QStringList parts;
            for (const QString& part : {p.lastName, p.middleName.value_or(QString()), p.firstName})
                if (!part.isEmpty()) parts << part;
            p.fullName = parts.join(QLatin1Char(' '));
        }
        student.person = p;
    }
    // The nested map wins over a flat "registration_number" because it also carries the id of the
    // number's record. With neither, studentId stays unset.
    if (const JsonObject* sid = JsonParse::asObjectMapOrNull(JsonParse::field(map, "student_id"))) {
        StudentIDModel id;
        id.id = JsonParse::modelId(JsonParse::field(*sid, "id"));
        id.registrationNumber = text(*sid, "registration_number");
        student.studentId = id;
    } else if (const QString number = text(map, "registration_number"); !number.isEmpty()) {
        StudentIDModel id;
        id.registrationNumber = number;
        student.studentId = id;
    }
    student.id = JsonParse::modelId(JsonParse::field(map, "id"));
    student.uuid = JsonParse::uuid(map);
    return student;
}
}  // namespace

QList<StudentModel> studentsFromRegistrations(const QList<QList<JsonObject>>& lists) {
    QList<StudentModel> out;
    QSet<QString> seenRows;
    QSet<QString> seenStudents;
    for (const QList<JsonObject>& list : lists) {
        for (const JsonObject& registration : list) {
            const JsonObject* student = studentOf(registration);
            QString key;
            // The key is the student's uuid, else the student's id, else the registration's id. It
            // is read from the raw map so that a repeat, such as the same student in a second
            // list, is skipped before the cost of parsing.
            if (student) key = text(*student, "uuid");
            if (key.isEmpty() && student) key = text(*student, "id");
            if (key.isEmpty()) key = text(registration, "id");
            // A row without any key is not treated as a repeat and goes on to be parsed.
            if (!key.isEmpty()) {
                if (seenRows.contains(key)) continue;
                seenRows.insert(key);
            }
            if (!student) continue;
            JsonObject copy = *student;
            // Only the copy loses its nested registrations: they are not needed here, and nothing
            // inside them can then make the parse throw. The caller's row is unchanged.
            copy.erase("registrations");
            std::optional<StudentModel> parsed;
            try {
                parsed = StudentModel::fromJson(copy);
            } catch (const std::exception& e) {
                Log::warning(QStringLiteral("[ClassWorkspace] Élève lu au minimum: ") + QString::fromUtf8(e.what()));
                // One unreadable student must not empty the whole list, so the failure is logged
                // and the loop goes on with what the minimal reader finds.
                parsed = minimalStudentFromRaw(copy);
            }
            if (!parsed) continue;
            const QString studentKey = parsed->uuid.value_or(QString::number(parsed->id));
            // Checked again on the parsed identity, which can coincide even when the raw keys
            // differed or were empty. The first record met is the one kept.
            if (seenStudents.contains(studentKey)) continue;
            seenStudents.insert(studentKey);
            out << *parsed;
        }
    }
    sortByDisplayName(out);
    return out;
}

void sortByDisplayName(QList<StudentModel>& students) {
    // The stable sort keeps students with equal names in the order they were met. QString's `<`
    // compares character codes, not language rules, so "É" sorts after "Z".
    std::stable_sort(students.begin(), students.end(),
                     [](const StudentModel& a, const StudentModel& b) { return a.displayName() < b.displayName(); });
}

}  // namespace ClassWorkspaceLabels
