#include "features/timetable_page/domain/timetable_sheet_pdf.h"

#include "features/classes/presentation/utils/class_room_display.h"
#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/json_parse.h"
#include "core/utils/pdf_fonts.h"

#include <algorithm>

namespace {

const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kHourBackground(0xB3, 0xE5, 0xFC);
constexpr double kHourColumnWidth = 20;

qint64 numericForm(const QString& text) { return JsonParse::modelId(Json(JsonValue::fromQString(text))); }

bool sameDay(const StudyDayModel& a, const StudyDayModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return a.title.compare(b.title, Qt::CaseInsensitive) == 0;
}

QString hourKey(const StudyHourModel& h) { return h.abbreviation ? *h.abbreviation : h.title; }

bool sameHour(const StudyHourModel& a, const StudyHourModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return hourKey(a).compare(hourKey(b), Qt::CaseInsensitive) == 0;
}

PdfParagraph centred(const QString& text, double size, bool bold, double before) {
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold}, Qt::AlignHCenter);
    p.spaceBefore = before;
    p.keepWithNext = true;
    return p;
}

}  // namespace

QString TimetableSheetPdf::printCourseTitle(const ScheduleModel& slot, const QList<CourseModel>& courses) {
    if (slot.course && !slot.course->title.isEmpty()) return slot.course->title;
    const QString raw = slot.courseRef.value_or(QString());
    if (!raw.isEmpty()) {
        const qint64 numeric = numericForm(raw);
        for (const CourseModel& c : courses) {
            const QString idText = QString::number(c.id);
            if (c.apiUuid().value_or(c.uuid.value_or(idText)) == raw || c.uuid.value_or(idText) == raw ||
                numeric == c.id)
                return c.title;
        }
    }
    if (slot.courseId > 0)
        for (const CourseModel& c : courses)
            if (c.id == slot.courseId) return c.title;
    return QStringLiteral("—");
}

QString TimetableSheetPdf::printClassLabel(const ScheduleModel& slot, const QList<ClassRoomModel>& classRooms) {
    std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, classRooms);
    if (!room) room = slot.classRoom;
    if (!room) return QStringLiteral("—");
    if (!room->title.trimmed().isEmpty()) return room->title.trimmed();
    if (!room->code.trimmed().isEmpty()) return room->code.trimmed();
    return QStringLiteral("—");
}

QString TimetableSheetPdf::formatClockForPrint(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return QString();
    const QStringList parts = text->split(u':');
    if (parts.size() < 2) return *text;
    bool ok = false;
    int hours = parts[0].trimmed().toInt(&ok);
    if (!ok) hours = 0;
    int minutes = parts[1].trimmed().toInt(&ok);
    if (!ok) minutes = 0;
    return QString::number(hours) + u'h' + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
}

std::pair<QString, QString> TimetableSheetPdf::hourColumnPartsForPrint(const StudyHourModel& hour) {
    QString label = (hour.abbreviation ? *hour.abbreviation : hour.title).trimmed();
    if (label.isEmpty()) {
        label = QStringLiteral("H");
    } else if (std::all_of(label.begin(), label.end(), [](QChar c) { return c.isDigit(); })) {
        label += u'H';
    }
    const QString start = formatClockForPrint(hour.startTime);
    const QString end = formatClockForPrint(hour.endTime);
    const QString range = !start.isEmpty() && !end.isEmpty() ? start + u'-' + end : QString();
    return {label, range};
}

QString TimetableSheetPdf::formatClassRoomPrintLabel(const ClassRoomModel& classRoom, const Context& context) {
    const QString label =
        ClassRoomDisplay::formatAbbrevLabel(classRoom, context.classRooms, context.levels, context.options);
    if (!label.isEmpty() && label != QStringLiteral("—") && label != QStringLiteral("-")) return label;
    return classRoom.displayClassAbbrevLabel();
}

bool TimetableSheetPdf::scheduleBelongsToClassRoom(const ScheduleModel& slot, qint64 classRoomId,
                                                   const Context& context) {
    if (ScheduleEntityMatch::matchesLocalId(slot.classRoomId.value_or(0), slot.classRoomRef, classRoomId)) return true;
    const std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, context.classRooms);
    return room && room->id == classRoomId;
}

bool TimetableSheetPdf::scheduleBelongsToTeacher(const ScheduleModel& slot, const QString& teacherKey,
                                                 const Context& context) {
    if (!context.occupancy) return false;
    const qint64 courseId = slot.course ? slot.course->id : slot.courseId;
    std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, context.classRooms);
    if (!room) room = slot.classRoom;
    const std::optional<qint64> classId = room ? std::optional<qint64>(room->id) : slot.classRoomId;
    if (courseId <= 0 || !classId || *classId <= 0) return false;
    const std::optional<QString> key = context.occupancy->teacherKeyFor(*classId, courseId);
    return key && *key == teacherKey;
}

QList<TimetablePrintSection> TimetableSheetPdf::sectionsForClasses(const Context& context,
                                                                   const QList<ScheduleModel>& slotList,
                                                                   const QList<ClassRoomModel>& classRooms) {
    QList<TimetablePrintSection> sections;
    for (const ClassRoomModel& room : classRooms) {
        TimetablePrintSection section;
        for (const ScheduleModel& slot : slotList)
            if (scheduleBelongsToClassRoom(slot, room.id, context)) section.items << slot;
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

std::pair<QList<StudyDayModel>, QList<StudyHourModel>> TimetableSheetPdf::mergedAxes(
    const Context& context, const QList<TimetablePrintSection>& sections) {
    QList<StudyDayModel> days = context.studyDays;
    QList<StudyHourModel> hours = context.studyHours;
    for (const TimetablePrintSection& section : sections)
        for (const ScheduleModel& slot : section.items) {
            if (slot.studyDay && std::none_of(days.begin(), days.end(),
                                              [&](const StudyDayModel& d) { return sameDay(d, *slot.studyDay); }))
                days << *slot.studyDay;
            if (slot.studyHour && std::none_of(hours.begin(), hours.end(),
                                               [&](const StudyHourModel& h) { return sameHour(h, *slot.studyHour); }))
                hours << *slot.studyHour;
        }
    std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    std::stable_sort(hours.begin(), hours.end(), StudyHourModel::compareByStartTime);
    return {days, hours};
}

QString TimetableSheetPdf::documentTitle(const QList<TimetablePrintSection>& sections, bool teachers) {
    if (sections.size() == 1) return sections.first().subject;
    return teachers ? QStringLiteral("Horaires des enseignants") : QStringLiteral("Horaires des classes");
}

QString TimetableSheetPdf::fileName(const QString& title) {
    QString name = title;
    name.replace(u'/', u'-');
    return QStringLiteral("Horaire ") + name + QStringLiteral(".pdf");
}

PdfPageFormat TimetableSheetPdf::pageFormat() {
    return PdfPageFormat(QSizeF(841.89, 595.28), QMarginsF(42, 40, 42, 20));
}

PdfDocument TimetableSheetPdf::document(const Context& context, const QList<TimetablePrintSection>& sections,
                                        const QString& degreeSchoolTitle, const QString& schoolYearTitle,
                                        const QString& title) {
    PdfFonts::loadAll();
    PdfDocument doc(pageFormat());
    doc.setTitle(title);
    const auto [days, hours] = mergedAxes(context, sections);
    const QString school = degreeSchoolTitle.trimmed().toUpper();
    const QString year = schoolYearTitle.trimmed();
    const PdfTextStyle white{.size = 8, .bold = true, .color = Qt::white};
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const TimetablePrintSection& section = sections[s];
        if (s > 0) doc.add(PdfPageBreak{});
        bool first = true;
        if (!school.isEmpty()) {
            doc.add(centred(school, 13, true, 0));
            first = false;
        }
        if (!section.subject.isEmpty()) {
            doc.add(centred(section.subject, 10, true, first ? 0 : 3));
            first = false;
        }
        if (!year.isEmpty()) doc.add(centred(year, 8, false, first ? 0 : 2));

        // Cells: day-major lists of the slotList taught at each hour.
        QList<QList<ScheduleModel>> cells(days.size() * hours.size());
        for (const ScheduleModel& slot : section.items) {
            const std::optional<int> d = ScheduleEntityMatch::dayIndexIn(slot, days);
            const std::optional<int> h = ScheduleEntityMatch::hourIndexIn(slot, hours);
            if (!d || !h) continue;
            cells[*d * hours.size() + *h] << slot;
        }

        PdfTable table;
        table.columns << PdfTableColumn{.width = kHourColumnWidth, .alignment = Qt::AlignHCenter | Qt::AlignVCenter};
        for (qsizetype d = 0; d < days.size(); ++d)
            table.columns << PdfTableColumn{.width = 0, .flex = 1, .alignment = Qt::AlignHCenter | Qt::AlignVCenter};
        table.borderColor = kBlue;
        table.borderWidth = 0.5;
        table.headerBackground = kBlue;
        table.headerStyle = white;
        table.style = PdfTextStyle{.size = 9};
        table.padding = 6;
        table.spaceBefore = 8;
        table.spaceAfter = 0;
        // One class (or teacher) per sheet: the week stays on its page, shrunk when it is too tall.
        table.keepOnOnePage = true;
        table.fillPage = true;
        PdfTableCell corner = PdfTableCell::styled(QStringLiteral("H"), white);
        corner.padding = 5;
        table.header << corner;
        for (const StudyDayModel& day : days) {
            PdfTableCell head = PdfTableCell::styled(day.title.toUpper(), white);
            head.padding = 5;
            table.header << head;
        }
        for (qsizetype h = 0; h < hours.size(); ++h) {
            PdfTableRow row;
            const auto [label, range] = hourColumnPartsForPrint(hours[h]);
            PdfTableCell hourCell;
            hourCell.paragraphs << PdfCellParagraph{{PdfRun{label, PdfTextStyle{.size = 6, .bold = true}}}, 1};
            // The narrow column breaks the range after its dash ("7h30-" over "8h20"), never
            // inside a time.
            if (!range.isEmpty())
                hourCell.paragraphs << PdfCellParagraph{
                    {PdfRun{QString(range).replace(u'-', QStringLiteral("-\u200B")), PdfTextStyle{.size = 5}}}, 2};
            hourCell.background = kHourBackground;
            hourCell.padding = 1;
            row << hourCell;
            for (qsizetype d = 0; d < days.size(); ++d) {
                const QList<ScheduleModel>& slotList = cells[d * hours.size() + h];
                if (slotList.isEmpty()) {
                    row << PdfTableCell::styled(QString(), PdfTextStyle{.size = 9});
                    continue;
                }
                PdfTableCell cell;
                cell.padding = 4;
                // Each text on its own lines, cut beyond its count: a long title never pushes the
                // week off its page.
                auto addLine = [&cell](const QString& text, double size, bool bold, int maxLines) {
                    cell.paragraphs << PdfCellParagraph{{PdfRun{text, PdfTextStyle{.size = size, .bold = bold}}},
                                                        maxLines};
                };
                if (!section.teacherMode) {
                    for (const ScheduleModel& slot : slotList) {
                        addLine(printCourseTitle(slot, context.courses), 8, true, 2);
                        if (context.occupancy)
                            if (const std::optional<QString> name =
                                    context.occupancy->teacherNameForSchedule(slot, context.classRooms);
                                name && !name->trimmed().isEmpty())
                                addLine(u'(' + name->trimmed() + u')', 7, false, 1);
                    }
                } else {
                    // One title per course, with the classes that have it then.
                    QStringList titles;
                    QHash<QString, QStringList> classes;
                    for (const ScheduleModel& slot : slotList) {
                        const QString t = printCourseTitle(slot, context.courses);
                        if (!titles.contains(t)) titles << t;
                        const QString c = printClassLabel(slot, context.classRooms);
                        if (!classes[t].contains(c)) classes[t] << c;
                    }
                    for (const QString& t : titles) {
                        addLine(t, 8, true, 2);
                        if (!classes[t].isEmpty())
                            addLine(u'(' + classes[t].join(QStringLiteral(" / ")) + u')', 7, false, 2);
                    }
                }
                row << cell;
            }
            table.rows << row;
        }
        doc.add(std::move(table));
    }
    return doc;
}
