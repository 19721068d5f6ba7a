/*
 * Turns teachers' weekly assignments into the printed table of course attributions. buildRows does
 * the matching and leaves plain text rows, document lays those rows out, and build does the same
 * in a coroutine and returns the PDF bytes. Much of the code above them ties records together: a
 * course, class, day or teacher may be named by a uuid, a route id or a local number, so the
 * helpers gather the possible keys of one side and look for the other among them. Rest days come
 * from the declared availability first, then from the timetable.
 */
#include "features/timetable_page/domain/course_attributions_pdf_builder.h"

#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/pdf_fonts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QColor kGrey(97, 97, 97);
const QColor kHeaderBand(224, 224, 224);

// Two texts name one thing when both are non-empty after trimming and equal, ignoring case.
bool sameKey(const QString& a, const QString& b) {
    // Missing ids reach this function as empty strings, so without the emptiness test two records
    // that both lack an id would count as the same.
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    return !x.isEmpty() && !y.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
}

// Empty keys in the list match nothing, which lets callers add value_or(QString()) without
// filtering.
bool anySame(const QString& a, const QStringList& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return sameKey(a, k); });
}

QString idText(qint64 id) { return QString::number(id); }

// The "-" returned for a room with neither title nor code is also what classLabel tests for, so
// the two have to change together.
QString roomTitle(const ClassRoomModel& room) {
    if (!room.title.trimmed().isEmpty()) return room.title.trimmed();
    if (!room.code.trimmed().isEmpty()) return room.code.trimmed();
    return QStringLiteral("-");
}

// The assignment's own class title wins. Otherwise the class is looked up among the rooms by id,
// and a dash is printed when that gives no name.
QString classLabel(const TeacherWeeklyHoursAssignmentModel& a, const QList<ClassRoomModel>& rooms) {
    if (const auto t = a.classTitleDisplay(); t && !t->trimmed().isEmpty()) return t->trimmed();
    const QString id = a.classRoomId.value_or(QString()).trimmed();
    if (id.isEmpty()) return QStringLiteral("—");
    for (const ClassRoomModel& r : rooms) {
        const QStringList keys{r.apiUuid().value_or(r.routeId()), r.uuid.value_or(idText(r.id)),
                               r.uuid.value_or(QString()), idText(r.id)};
        if (!anySame(id, keys)) continue;
        const QString title = roomTitle(r);
        // A matching room without a title or code does not end the search; a later room with the
        // same key may still give a name.
        if (!title.isEmpty() && title != QStringLiteral("-")) return title;
    }
    return QStringLiteral("—");
}

// The ids under which a slot may name this day. Empty ones are removed because offDays uses
// contains() on this list, which, unlike sameKey, would let an empty id match an empty key. That
// comparison is also exact as to case.
QStringList dayKeys(const StudyDayModel& d) {
    QStringList keys{d.apiRouteId(), d.routeId(), d.uuid.value_or(QString()), idText(d.id)};
    keys.removeAll(QString());
    return keys;
}

QStringList hourKeys(const StudyHourModel& h) {
    QStringList keys{h.apiRouteId(), h.uuid.value_or(QString()), idText(h.id)};
    keys.removeAll(QString());
    return keys;
}

// The position counts from 0, so an hour at position 2 with neither abbreviation nor title becomes
// "3H".
QString hourLabel(const StudyHourModel& h, int position) {
    if (h.abbreviation && !h.abbreviation->trimmed().isEmpty()) return h.abbreviation->trimmed().toUpper();
    if (!h.title.trimmed().isEmpty()) return h.title.trimmed().toUpper();
    return QString::number(position + 1) + u'H';
}

// The classes whose class teacher is this teacher. The ids a room holds for its teacher are
// compared first; the display name is tried only when no id matches and the teacher has a name.
QStringList titularClasses(const TeacherWeeklyHoursModel& teacher, const QList<ClassRoomModel>& rooms) {
    QStringList out;
    const QString name = teacher.name.trimmed().toLower();
    for (const ClassRoomModel& r : rooms) {
        QStringList ids;
        if (r.userRef && !r.userRef->trimmed().isEmpty()) ids << r.userRef->trimmed();
        if (r.userId && *r.userId != 0) ids << idText(*r.userId);
        if (r.teacher) {
            for (const char* key : {"uuid", "id"}) {
                const auto it = r.teacher->find(key);
                if (it == r.teacher->end()) continue;
                // The id may be JSON text or a number, and both become text: 42 and "42" give the
                // same key. A value of another kind is skipped.
                if (it->value().is_string())
                    ids << QString::fromUtf8(it->value().as_string().data(), int(it->value().as_string().size()));
                else if (it->value().is_int64())
                    ids << idText(it->value().as_int64());
            }
        }
        bool titular = anySame(teacher.id, ids);
        if (!titular && !name.isEmpty()) titular = r.teacherDisplayName() && r.teacherDisplayName()->toLower() == name;
        if (titular) out << roomTitle(r);
    }
    return out;
}

// The local course of a slot (0 when none).
qint64 slotCourseLocalId(const ScheduleModel& s, const QList<CourseModel>& courses) {
    if (s.courseId != 0) {
        // Without a course list the slot's id cannot be checked and is taken as it is. With a list
        // that lacks the id, the search goes on with the slot's embedded course, then with its
        // reference.
        if (courses.isEmpty()) return s.courseId;
        for (const CourseModel& c : courses)
            if (c.id == s.courseId) return c.id;
    }
    if (s.course) {
        // c.uuid is tested before the comparison because two empty optionals are equal, and two
        // courses without a uuid would match. The last test compares one key per course, taken
        // from apiUuid(), else uuid, else the local id as text, so a course with id 12 and neither
        // of the others has the key "12".
        for (const CourseModel& c : courses)
            if (c.id == s.course->id || (c.uuid && c.uuid == s.course->uuid) ||
                c.apiUuid().value_or(c.uuid.value_or(idText(c.id))) ==
                    s.course->apiUuid().value_or(s.course->uuid.value_or(idText(s.course->id))))
                return c.id;
        return s.course->id;
    }
    if (s.courseRef && !s.courseRef->isEmpty())
        for (const CourseModel& c : courses)
            if (c.apiUuid().value_or(c.uuid.value_or(idText(c.id))) == *s.courseRef ||
                c.uuid.value_or(idText(c.id)) == *s.courseRef)
                return c.id;
    // Gives 0 when the slot has no id and its reference matched nothing, or the slot's own id when
    // the list did not contain it.
    return s.courseId;
}

// The occupancy is asked with local numbers while an assignment names its course by text, hence
// this translation. Unlike slotCourseLocalId it returns no value, not 0, when nothing matches.
std::optional<qint64> assignmentCourseLocalId(const TeacherWeeklyHoursAssignmentModel& a,
                                              const QList<CourseModel>& courses) {
    const QString id = a.courseId.trimmed();
    // An empty id has to leave here: below, a course without a uuid is compared as an empty string
    // and would match it.
    if (id.isEmpty()) return std::nullopt;
    for (const CourseModel& c : courses)
        if (c.uuid.value_or(QString()) == id || c.apiUuid().value_or(c.uuid.value_or(idText(c.id))) == id ||
            c.uuid.value_or(idText(c.id)) == id || idText(c.id) == id)
            return c.id;
    return std::nullopt;
}

// The same translation for the class. An assignment without a class gives no value, and offDays
// then leaves it out of its occupancy lookup.
std::optional<qint64> assignmentClassLocalId(const TeacherWeeklyHoursAssignmentModel& a,
                                             const QList<ClassRoomModel>& rooms) {
    const QString id = a.classRoomId.value_or(QString()).trimmed();
    if (id.isEmpty()) return std::nullopt;
    for (const ClassRoomModel& r : rooms)
        if (r.uuid.value_or(QString()) == id || r.apiUuid().value_or(r.routeId()) == id ||
            r.uuid.value_or(idText(r.id)) == id || idText(r.id) == id)
            return r.id;
    return std::nullopt;
}

// Tells whether a timetable slot is a lesson of this assignment. The course has to match, and so
// does the class when the assignment names one.
bool assignmentMatchesSlot(const TeacherWeeklyHoursAssignmentModel& a, const ScheduleModel& s,
                           const CourseAttributionsPdfBuilder::Inputs& in) {
    const QString courseId = a.courseId.trimmed();
    if (courseId.isEmpty()) return false;
    // The slot may name its course by a reference, an embedded record or a local id. The keys of
    // all three are gathered, the last one through the course list.
    QStringList courseKeys{s.courseRef.value_or(QString())};
    if (s.course)
        courseKeys << s.course->uuid.value_or(QString())
                   << s.course->apiUuid().value_or(s.course->uuid.value_or(idText(s.course->id)));
    if (s.courseId != 0)
        for (const CourseModel& c : in.courses)
            if (c.id == s.courseId) {
                courseKeys << c.uuid.value_or(QString()) << c.apiUuid().value_or(c.uuid.value_or(idText(c.id)));
                break;
            }
    if (!anySame(courseId, courseKeys)) return false;
    const QString classId = a.classRoomId.value_or(QString()).trimmed();
    // An assignment without a class takes the slots of its course in whatever class they are.
    if (classId.isEmpty()) return true;
    QStringList classKeys{s.classRoomRef.value_or(QString())};
    const std::optional<ClassRoomModel> found = ScheduleEntityMatch::classRoomForSchedule(s, in.classRooms);
    // The embedded room and the one found in the list may hold different ids, so both add their
    // keys. When the slot embeds no room the found one comes twice, which only repeats its keys.
    for (const std::optional<ClassRoomModel>& room : {s.classRoom ? s.classRoom : found, found})
        if (room) classKeys << room->uuid.value_or(QString()) << room->apiUuid().value_or(room->routeId());
    return anySame(classId, classKeys);
}

// The text of the rest column. Declared availability gives whole days and single hours; if that
// yields nothing, the days without a lesson of this teacher are used. The days have to be sorted
// already, as they are printed in the order received.
QStringList offDays(const TeacherWeeklyHoursModel& teacher, const CourseAttributionsPdfBuilder::Inputs& in,
                    const QList<StudyDayModel>& days) {
    QStringList out;
    const QString id = teacher.id.trimmed();
    const TeacherAvailabilityModel* availability = nullptr;
    if (!id.isEmpty())
        for (const TeacherAvailabilityModel& a : in.availabilities)
            if (sameKey(a.userId, id)) {
                availability = &a;
                break;
            }
    // A record that is neither configured nor holds a slot says nothing about the teacher. Reading
    // it would turn every day into a rest day, so it is passed over.
    if (availability && (availability->configured || !availability->slotList.isEmpty()) && !days.isEmpty()) {
        const QStringList available = availability->availableDayIds();
        for (const StudyDayModel& day : days) {
            const QString label = day.title.trimmed().toUpper();
            if (label.isEmpty()) continue;
            const QStringList keys = dayKeys(day);
            const bool isAvailable =
                std::any_of(available.begin(), available.end(), [&](const QString& d) { return keys.contains(d); });
            // A day missing from the available ones is written once, as "MARDI". A day that is
            // only partly available gives one entry for each missing hour, such as "MARDI : 3H".
            if (!isAvailable) {
                out << label;
                continue;
            }
            // Without the list of study hours a partly free day cannot be told from a full one, so
            // only whole days are reported.
            if (in.studyHours.isEmpty()) continue;
            QSet<QString> hourIds;
            for (const TeacherAvailabilitySlotModel& slot : availability->slotList)
                if (keys.contains(slot.studyDayId) && !slot.studyHourId.isEmpty()) hourIds.insert(slot.studyHourId);
            for (int h = 0; h < in.studyHours.size(); ++h) {
                const QStringList hk = hourKeys(in.studyHours[h]);
                if (std::none_of(hk.begin(), hk.end(), [&](const QString& k) { return hourIds.contains(k); }))
                    out << label + QStringLiteral(" : ") + hourLabel(in.studyHours[h], h);
            }
        }
    }
    // An empty list goes on to the timetable, both when nothing was declared and when the
    // declaration leaves no day or hour out. Without study days there is nothing to compare.
    if (!out.isEmpty() || days.isEmpty()) return out;

    // Nothing declared: the days without any of the teacher's lessons.
    QStringList teacherKeys{teacher.id};
    // The occupancy may know the teacher by a key other than teacher.id. The key it gives for each
    // class and course assigned to the teacher is collected, to recognise the teacher's other
    // slots below.
    if (in.occupancy)
        for (const TeacherWeeklyHoursAssignmentModel& a : teacher.assignments) {
            const auto course = assignmentCourseLocalId(a, in.courses);
            const auto room = assignmentClassLocalId(a, in.classRooms);
            if (!course || !room) continue;
            if (const auto key = in.occupancy->teacherKeyFor(*room, *course)) teacherKeys << *key;
        }
    QSet<int> busy;
    for (const ScheduleModel& s : in.schedules) {
        bool mine =
            std::any_of(teacher.assignments.begin(), teacher.assignments.end(),
                        [&](const TeacherWeeklyHoursAssignmentModel& a) { return assignmentMatchesSlot(a, s, in); });
        // Asked only when no assignment matched the slot directly. The room comes from the class
        // list, or from the slot's own local id when the list does not have it.
        if (!mine && in.occupancy) {
            const std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(s, in.classRooms);
            const qint64 course = slotCourseLocalId(s, in.courses);
            const std::optional<qint64> roomId = room ? std::optional<qint64>(room->id) : s.classRoomId;
            if (roomId && course != 0)
                if (const auto key = in.occupancy->teacherKeyFor(*roomId, course)) mine = anySame(*key, teacherKeys);
        }
        if (!mine) continue;
        // Busy days are kept as positions in the sorted list. When the helper finds no position,
        // the slot's embedded day is compared by local id.
        if (const auto d = ScheduleEntityMatch::dayIndexIn(s, days)) {
            busy.insert(*d);
        } else if (s.studyDay) {
            for (int i = 0; i < days.size(); ++i)
                if (days[i].id == s.studyDay->id) busy.insert(i);
        }
    }
    // A teacher with no lesson placed gets an empty list, printed as a dash, rather than a rest
    // day for the whole week.
    if (busy.isEmpty()) return out;
    // With six titled days and lessons at positions 0, 1 and 3, the days at 2, 4 and 5 are listed.
    for (int i = 0; i < days.size(); ++i)
        if (!busy.contains(i) && !days[i].title.trimmed().isEmpty()) out << days[i].title.trimmed().toUpper();
    return out;
}

PdfParagraph centred(const QString& text, double size, bool bold, double before = 0) {
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold}, Qt::AlignHCenter);
    p.spaceBefore = before;
    return p;
}

}  // namespace

// A whole number loses its decimals: 6 gives "6h", 7.5 gives "7.5h" and 4.333 gives "4.3h". The
// test comes before the rounding, so 5.96 gives "6.0h".
QString CourseAttributionsPdfBuilder::formatHours(double hours) {
    if (hours == double(qint64(hours))) return QString::number(qint64(hours)) + u'h';
    return QString::number(hours, 'f', 1) + u'h';
}

// Makes one row per teacher who has assignments, sorted by name without regard to case. The
// courses, classLabels and hours of a row are parallel lists: the same index is the same printed
// line, so anything added to one has to be added to the others.
QList<CourseAttributionRow> CourseAttributionsPdfBuilder::buildRows(const Inputs& inputs) {
    QList<TeacherWeeklyHoursModel> teachers = inputs.teachers;
    std::stable_sort(teachers.begin(), teachers.end(),
                     [](const auto& a, const auto& b) { return a.name.toLower() < b.name.toLower(); });
    QList<StudyDayModel> days = inputs.studyDays;
    std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    QList<CourseAttributionRow> rows;
    for (const TeacherWeeklyHoursModel& teacher : teachers) {
        if (teacher.assignments.isEmpty()) continue;
        CourseAttributionRow row;
        // Hours stay numbers until all the assignments are read, because a later class of a
        // common-core group can still raise the value of its line.
        QList<double> hours;
        QHash<QString, int> lineOfGroup;
        for (const TeacherWeeklyHoursAssignmentModel& a : teacher.assignments) {
            const QString title = a.courseTitle.trimmed();
            const QString label = classLabel(a, inputs.classRooms);
            const QString group = a.troncCommunId.value_or(QString()).trimmed();
            // A further class of a group joins the group's line and takes the larger hours, not
            // the sum: 1A with 4 hours and 1B with 3 print as "1A, 1B" and "4h". The line keeps
            // the course title of the group's first assignment.
            if (!group.isEmpty() && lineOfGroup.contains(group)) {
                const int line = lineOfGroup.value(group);
                row.classLabels[line] += QStringLiteral(", ") + label;
                hours[line] = std::max(hours[line], a.studyHours);
                continue;
            }
            QString entry = title.isEmpty() ? QStringLiteral("—") : title;
            if (!group.isEmpty()) {
                // The size before the append is the index of the line about to be added, so this
                // has to run before row.courses grows.
                lineOfGroup.insert(group, int(row.courses.size()));
                entry += QStringLiteral(" (tronc commun)");
            }
            row.courses << entry;
            row.classLabels << label;
            hours << a.studyHours;
        }
        for (double h : hours) row.hours << formatHours(h);
        row.offDays = offDays(teacher, inputs, days);
        row.titularClasses = titularClasses(teacher, inputs.classRooms);
        row.teacherName = teacher.name.trimmed().isEmpty() ? QStringLiteral("Enseignant") : teacher.name.trimmed();
        // Counted from the rows already made, so a teacher skipped for having no assignments
        // leaves no gap in the numbers.
        row.number = int(rows.size()) + 1;
        rows << row;
    }
    return rows;
}

QString CourseAttributionsPdfBuilder::title(const QString& schoolYearLabel) {
    QString t = QStringLiteral("ATTRIBUTIONS DES COURS");
    if (!schoolYearLabel.trimmed().isEmpty()) t += QStringLiteral(" : ANNÉE SCOLAIRE ") + schoolYearLabel.trimmed();
    return t;
}

// A4 in landscape, in points: 297 by 210 mm.
PdfPageFormat CourseAttributionsPdfBuilder::pageFormat() {
    return PdfPageFormat(QSizeF(841.89, 595.28), QMarginsF(28, 24, 28, 24));
}

PdfDocument CourseAttributionsPdfBuilder::document(const QString& sectionTitle, const QList<CourseAttributionRow>& rows,
                                                   const QString& schoolName, const QString& schoolYearLabel) {
    // Loaded here as well as awaited in build, so document can be called on its own.
    PdfFonts::loadAll();
    PdfDocument doc(pageFormat());
    const QString docTitle = title(schoolYearLabel);
    doc.setTitle(docTitle);
    const QString section = sectionTitle.trimmed();
    // The header is a function called with a page number and the page count. It captures by copy
    // because the document is returned and outlives this function's locals and reference
    // parameters.
    doc.setHeader(
        [=](int page, int count) {
            std::vector<PdfBlock> blocks;
            blocks.emplace_back(centred(QStringLiteral("RÉPUBLIQUE DÉMOCRATIQUE DU CONGO"), 9, true));
            blocks.emplace_back(
                centred(QStringLiteral("MINISTÈRE DE L'ÉDUCATION NATIONALE ET NOUVELLE CITOYENNETÉ"), 7, true));
            blocks.emplace_back(centred(QStringLiteral("« EDU-NC »"), 7, false));
            blocks.emplace_back(centred(schoolName.toUpper(), 12, true, 6));
            if (!section.isEmpty()) blocks.emplace_back(centred(section, 9, false));
            blocks.emplace_back(centred(docTitle, 11, true, 8));
            PdfParagraph pages = PdfParagraph::text(QStringLiteral("Page %1 / %2").arg(page).arg(count),
                                                    PdfTextStyle{.size = 7}, Qt::AlignRight);
            pages.spaceBefore = 4;
            blocks.emplace_back(pages);
            blocks.emplace_back(PdfDivider{.thickness = 0.6, .color = kGrey, .spaceBefore = 4, .spaceAfter = 0});
            return blocks;
        },
        8);
    PdfTable table;
    // The columns, the header texts and the cells added to each row below follow one order, seven
    // of each, and have to change together.
    table.columns = {
        PdfTableColumn{.width = 28, .alignment = Qt::AlignHCenter | Qt::AlignTop},
        PdfTableColumn{.width = 0, .flex = 2.2, .alignment = Qt::AlignLeft | Qt::AlignTop},
        PdfTableColumn{.width = 0, .flex = 2.6, .alignment = Qt::AlignLeft | Qt::AlignTop},
        PdfTableColumn{.width = 0, .flex = 2.4, .alignment = Qt::AlignLeft | Qt::AlignTop},
        PdfTableColumn{.width = 42, .alignment = Qt::AlignHCenter | Qt::AlignTop},
        PdfTableColumn{.width = 0, .flex = 1.6, .alignment = Qt::AlignHCenter | Qt::AlignTop},
        PdfTableColumn{.width = 0, .flex = 1.5, .alignment = Qt::AlignHCenter | Qt::AlignTop},
    };
    table.borderColor = kGrey;
    table.borderWidth = 0.5;
    table.padding = 4;
    table.headerBackground = kHeaderBand;
    table.headerStyle = PdfTextStyle{.size = 8, .bold = true};
    table.style = PdfTextStyle{.size = 7.5};
    table.repeatHeader = true;
    for (const char* h : {"N°", "NOMS & POSTNOMS", "COURS", "CLASSE", "HEURES", "HEBDO", "TIT"}) {
        PdfTableCell cell = PdfTableCell::styled(QString::fromUtf8(h), table.headerStyle);
        cell.alignment = Qt::AlignCenter;
        table.header << cell;
    }
    const PdfTextStyle bold{.size = 7.5, .bold = true};
    const PdfTextStyle regular{.size = 7.5};
    // An empty list gives an empty text. That is why the rest column tests for it and prints a
    // dash, while the class teacher column stays blank.
    auto bulleted = [](const QStringList& items) {
        QStringList lines;
        for (const QString& i : items) lines << QStringLiteral("- ") + i;
        return lines.join(u'\n');
    };
    for (const CourseAttributionRow& r : rows) {
        // A teacher takes one table row per course. A row without courses still gets one, so that
        // its name is printed; buildRows makes no such row, but a caller may pass one.
        const qsizetype lines = std::max<qsizetype>(1, r.courses.size());
        for (qsizetype i = 0; i < lines; ++i) {
            // The number, name, rest days and class teacher column are filled on the teacher's
            // first line only. A teacher with three courses has them once, followed by two lines
            // with those cells empty.
            const bool first = i == 0;
            PdfTableRow row;
            row << PdfTableCell::styled(first ? QString::number(r.number) : QString(), bold);
            row << PdfTableCell::styled(first ? r.teacherName.toUpper() : QString(), bold);
            // Each list is checked against its own length, so a row whose three lists differ in
            // size prints empty cells instead of reading past the end.
            row << PdfTableCell::styled(i < r.courses.size() ? QStringLiteral("- ") + r.courses[i] : QString(),
                                        regular);
            row << PdfTableCell::styled(i < r.classLabels.size() ? QStringLiteral("- ") + r.classLabels[i] : QString(),
                                        regular);
            row << PdfTableCell::styled(i < r.hours.size() ? QStringLiteral("- ") + r.hours[i] : QString(), regular);
            row << PdfTableCell::styled(
                first ? (r.offDays.isEmpty() ? QStringLiteral("—") : bulleted(r.offDays)) : QString(), bold);
            row << PdfTableCell::styled(first ? bulleted(r.titularClasses) : QString(), regular);
            table.rows << row;
        }
    }
    table.spaceBefore = 8;
    doc.add(std::move(table));
    return doc;
}

// The parameters are taken by value because the coroutine can suspend: references to a caller's
// temporaries could be dead when it resumes.
QCoro::Task<QByteArray> CourseAttributionsPdfBuilder::build(QString sectionTitle, QList<CourseAttributionRow> rows,
                                                            QString schoolName, QString schoolYearLabel) {
    co_await PdfFonts::warm();
    // The document stays a local of the coroutine, so it is still alive while buildAsync is
    // awaited.
    const PdfDocument doc = document(sectionTitle, rows, schoolName, schoolYearLabel);
    co_return co_await doc.buildAsync();
}
