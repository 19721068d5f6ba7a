/*
 * Turns loaded schedule slots into a printable timetable, one page per class or per teacher. The
 * slots are first grouped into sections, then document() merges their days and hours into one pair
 * of axes, puts each slot in its day and hour cell and hands the filled sheet to PdfTimetableSheet
 * for layout. Texts and matches fall back step by step between the records nested in a slot and
 * the lists of the context. No state is kept between calls: each result comes from the arguments.
 */
#include "features/timetable_page/domain/timetable_sheet_pdf.h"

#include "features/classes/presentation/utils/class_room_display.h"
#include "features/timetable/domain/schedule_entity_match.h"

#include "core/media/pdf_timetable_sheet.h"
#include "core/utils/json_parse.h"
#include "core/utils/pdf_fonts.h"

#include <algorithm>

namespace {

// Reads a reference with the same rule as a JSON id, so a course reference sent as text can be
// compared with the integer id of a course.
qint64 numericForm(const QString& text) { return JsonParse::modelId(Json(JsonValue::fromQString(text))); }

// Days match on id, else on uuid when both have one, else on title whatever the case: "lundi" with
// id 3 and "Lundi" with id 9 are one day. Different uuids do not rule out a match by title.
bool sameDay(const StudyDayModel& a, const StudyDayModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return a.title.compare(b.title, Qt::CaseInsensitive) == 0;
}

// Only the presence of the abbreviation is tested, so one that is set but empty still wins over
// the title.
QString hourKey(const StudyHourModel& h) { return h.abbreviation ? *h.abbreviation : h.title; }

// Follows the order of sameDay, with hourKey in place of the title. An hour with the abbreviation
// "1H" therefore matches one without abbreviation whose title is "1h".
bool sameHour(const StudyHourModel& a, const StudyHourModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return hourKey(a).compare(hourKey(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Tries the nested course, then the text reference, then the numeric id, and prints a dash when
// none gives a course. A nested course with an empty title does not end the search.
QString TimetableSheetPdf::printCourseTitle(const ScheduleModel& slot, const QList<CourseModel>& courses) {
    if (slot.course && !slot.course->title.isEmpty()) return slot.course->title;
    const QString raw = slot.courseRef.value_or(QString());
    if (!raw.isEmpty()) {
        // Converted once before the loop, since the reference stays the same for every course
        // compared.
        const qint64 numeric = numericForm(raw);
        for (const CourseModel& c : courses) {
            const QString idText = QString::number(c.id);
            // A reference may hold the API uuid, the plain uuid or the id written as text. A
            // course with id 12 and no uuid of either kind is found by "12".
            if (c.apiUuid().value_or(c.uuid.value_or(idText)) == raw || c.uuid.value_or(idText) == raw ||
                numeric == c.id)
                return c.title;
        }
    }
    // An id of zero or less names no course and goes straight to the dash.
    if (slot.courseId > 0)
        for (const CourseModel& c : courses)
            if (c.id == slot.courseId) return c.title;
    return QStringLiteral("—");
}

// The title wins over the code, and blanks count as empty: a title of two spaces with the code
// "3A" prints "3A".
QString TimetableSheetPdf::printClassLabel(const ScheduleModel& slot, const QList<ClassRoomModel>& classRooms) {
    std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, classRooms);
    // The listed record is preferred; the one nested in the slot serves only when the list has no
    // match.
    if (!room) room = slot.classRoom;
    if (!room) return QStringLiteral("—");
    if (!room->title.trimmed().isEmpty()) return room->title.trimmed();
    if (!room->code.trimmed().isEmpty()) return room->code.trimmed();
    return QStringLiteral("—");
}

// A missing time prints as empty text, while a present one takes the sheet's own clock format.
QString TimetableSheetPdf::formatClockForPrint(const std::optional<QString>& text) {
    return text ? PdfTimetableSheet::clock(*text) : QString();
}

std::pair<QString, QString> TimetableSheetPdf::hourColumnPartsForPrint(const StudyHourModel& hour) {
    // A missing start or end is passed on as empty text; the sheet class alone decides how label
    // and range are written.
    const PdfTimetableSheet::Hour h = PdfTimetableSheet::hour(hour.abbreviation ? *hour.abbreviation : hour.title,
                                                              hour.startTime.value_or(QString()), hour.endTime.value_or(QString()));
    return {h.label, h.range};
}

QString TimetableSheetPdf::formatClassRoomPrintLabel(const ClassRoomModel& classRoom, const Context& context) {
    const QString label =
        ClassRoomDisplay::formatAbbrevLabel(classRoom, context.classRooms, context.levels, context.options);
    // A lone dash, long or short, is the formatter's way of having no label, so it is treated like
    // empty text and the class's own label is used.
    if (!label.isEmpty() && label != QStringLiteral("—") && label != QStringLiteral("-")) return label;
    return classRoom.displayClassAbbrevLabel();
}

bool TimetableSheetPdf::scheduleBelongsToClassRoom(const ScheduleModel& slot, qint64 classRoomId,
                                                   const Context& context) {
    // The direct match needs no list. An absent class id is passed as 0, which leaves the
    // reference to decide.
    if (ScheduleEntityMatch::matchesLocalId(slot.classRoomId.value_or(0), slot.classRoomRef, classRoomId)) return true;
    const std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, context.classRooms);
    // Second chance: the slot is resolved to a listed class and the ids are compared, which also
    // covers a slot that names its class in another form.
    return room && room->id == classRoomId;
}

// A slot is tied to a teacher through its class and course: the occupancy is asked who holds that
// pair, and the key must equal the one given.
bool TimetableSheetPdf::scheduleBelongsToTeacher(const ScheduleModel& slot, const QString& teacherKey,
                                                 const Context& context) {
    if (!context.occupancy) return false;
    const qint64 courseId = slot.course ? slot.course->id : slot.courseId;
    std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, context.classRooms);
    if (!room) room = slot.classRoom;
    // The resolved class, listed or nested, gives the id; the slot's own class id is used only
    // when neither was found.
    const std::optional<qint64> classId = room ? std::optional<qint64>(room->id) : slot.classRoomId;
    // Both halves of the pair must be positive ids, otherwise the slot belongs to no teacher.
    if (courseId <= 0 || !classId || *classId <= 0) return false;
    const std::optional<QString> key = context.occupancy->teacherKeyFor(*classId, courseId);
    return key && *key == teacherKey;
}

// Slots keep their input order inside a section. The cost is classes times slots, as each class
// goes through the whole list.
QList<TimetablePrintSection> TimetableSheetPdf::sectionsForClasses(const Context& context,
                                                                   const QList<ScheduleModel>& slotList,
                                                                   const QList<ClassRoomModel>& classRooms) {
    QList<TimetablePrintSection> sections;
    for (const ClassRoomModel& room : classRooms) {
        TimetablePrintSection section;
        for (const ScheduleModel& slot : slotList)
            if (scheduleBelongsToClassRoom(slot, room.id, context)) section.items << slot;
        // Tested before the label is made, so a class that gets no page costs no formatting.
        if (section.items.isEmpty()) continue;
        section.subject = formatClassRoomPrintLabel(room, context);
        sections << section;
    }
    return sections;
}

QList<TimetablePrintSection> TimetableSheetPdf::sectionsForTeachers(const Context& context,
                                                                    const QList<ScheduleModel>& slotList,
                                                                    const QList<ScheduleTeacherOption>& teachers) {
    QList<TimetablePrintSection> sections;
    // An occupancy without teachers is treated like a missing one: the result is empty and the
    // slots are not read.
    if (!context.occupancy || context.occupancy->teacherOptions().isEmpty()) return sections;
    for (const ScheduleTeacherOption& teacher : teachers) {
        TimetablePrintSection section;
        section.teacherMode = true;
        section.subject = teacher.name;
        for (const ScheduleModel& slot : slotList)
            if (scheduleBelongsToTeacher(slot, teacher.id, context)) section.items << slot;
        if (!section.items.isEmpty()) sections << section;
    }
    return sections;
}

// Works on copies of the context lists, so the caller's days and hours stay as they are.
std::pair<QList<StudyDayModel>, QList<StudyHourModel>> TimetableSheetPdf::mergedAxes(
    const Context& context, const QList<TimetablePrintSection>& sections) {
    QList<StudyDayModel> days = context.studyDays;
    QList<StudyHourModel> hours = context.studyHours;
    for (const TimetablePrintSection& section : sections)
        for (const ScheduleModel& slot : section.items) {
            // The test runs against the growing list, so a day nested in five slots but absent
            // from the context is added once.
            if (slot.studyDay && std::none_of(days.begin(), days.end(),
                                              [&](const StudyDayModel& d) { return sameDay(d, *slot.studyDay); }))
                days << *slot.studyDay;
            if (slot.studyHour && std::none_of(hours.begin(), hours.end(),
                                               [&](const StudyHourModel& h) { return sameHour(h, *slot.studyHour); }))
                hours << *slot.studyHour;
        }
    // Sorting comes after the merge because additions land at the end. The sort is stable: entries
    // that compare equal keep the order in which they were found.
    std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    std::stable_sort(hours.begin(), hours.end(), StudyHourModel::compareByStartTime);
    return {days, hours};
}

QString TimetableSheetPdf::documentTitle(const QList<TimetablePrintSection>& sections, bool teachers) {
    // An empty list also falls through to the general title.
    if (sections.size() == 1) return sections.first().subject;
    return teachers ? QStringLiteral("Horaires des enseignants") : QStringLiteral("Horaires des classes");
}

QString TimetableSheetPdf::fileName(const QString& title) {
    QString name = title;
    // A slash would be read as a folder separator in a path: "3A/3B" gives "Horaire 3A-3B.pdf".
    name.replace(u'/', u'-');
    return QStringLiteral("Horaire ") + name + QStringLiteral(".pdf");
}

PdfPageFormat TimetableSheetPdf::pageFormat() { return PdfTimetableSheet::pageFormat(); }

PdfDocument TimetableSheetPdf::document(const Context& context, const QList<TimetablePrintSection>& sections,
                                        const QString& degreeSchoolTitle, const QString& schoolYearTitle,
                                        const QString& title) {
    PdfFonts::loadAll();
    PdfDocument doc(pageFormat());
    doc.setTitle(title);
    // The axes are merged over all the sections, so every page has the same days and hours, even
    // where one class has no lesson on a given day.
    const auto [days, hours] = mergedAxes(context, sections);
    PdfTimetableSheet sheet;
    sheet.sectionTitle = degreeSchoolTitle;
    sheet.schoolYear = schoolYearTitle;
    for (const StudyDayModel& day : days) sheet.days << day.title;
    for (const StudyHourModel& hour : hours) {
        const auto [label, range] = hourColumnPartsForPrint(hour);
        sheet.hours << PdfTimetableSheet::Hour{label, range};
    }
    for (const TimetablePrintSection& section : sections) {
        // Cells: the slots taught at each day and hour.
        QList<QList<QList<ScheduleModel>>> slotsAt(days.size(), QList<QList<ScheduleModel>>(hours.size()));
        for (const ScheduleModel& slot : section.items) {
            // The indexes refer to the merged lists, the same ones that size the grid; another
            // list here would put slots in wrong cells.
            const std::optional<int> d = ScheduleEntityMatch::dayIndexIn(slot, days);
            const std::optional<int> h = ScheduleEntityMatch::hourIndexIn(slot, hours);
            // A slot whose day or hour is on neither axis has no cell and is left out of the page.
            if (!d || !h) continue;
            slotsAt[*d][*h] << slot;
        }
        // The cells must have the shape of the axes: 6 days and 8 hours make 6 lists of 8 cells,
        // each starting empty.
        PdfTimetableSheet::Page page{section.subject, QList<QList<QList<PdfTimetableSheet::Entry>>>(
                                                           days.size(), QList<QList<PdfTimetableSheet::Entry>>(hours.size()))};
        for (qsizetype d = 0; d < days.size(); ++d)
            for (qsizetype h = 0; h < hours.size(); ++h) {
                const QList<ScheduleModel>& slotList = slotsAt[d][h];
                QList<PdfTimetableSheet::Entry>& entries = page.cells[d][h];
                if (!section.teacherMode) {
                    // In a class page each slot makes its own entry, so two courses given at the
                    // same hour both show in the cell.
                    for (const ScheduleModel& slot : slotList) {
                        QString teacher;
                        // Without an occupancy, or without a holder for the slot, the teacher line
                        // stays empty and the course is still printed.
                        if (context.occupancy)
                            if (const std::optional<QString> name = context.occupancy->teacherNameForSchedule(slot, context.classRooms))
                                teacher = name->trimmed();
                        entries << PdfTimetableSheet::Entry{printCourseTitle(slot, context.courses), teacher, 1};
                    }
                } else {
                    // One title per course, with the classes that have it then.
                    QStringList titles;
                    // The hash has no order of its own; the titles list beside it keeps the
                    // courses in the order they were first met.
                    QHash<QString, QStringList> classes;
                    for (const ScheduleModel& slot : slotList) {
                        const QString t = printCourseTitle(slot, context.courses);
                        if (!titles.contains(t)) titles << t;
                        const QString c = printClassLabel(slot, context.classRooms);
                        // Keeps a class from being named twice. Slots for Maths in 1A, 1B and
                        // again 1A give one entry, "Maths" with "1A / 1B".
                        if (!classes[t].contains(c)) classes[t] << c;
                    }
                    for (const QString& t : titles) entries << PdfTimetableSheet::Entry{t, classes[t].join(QStringLiteral(" / ")), 2};
                }
            }
        sheet.pages << page;
    }
    // Pages are added to the document in one go, once every section has been filled.
    sheet.addTo(doc);
    return doc;
}
