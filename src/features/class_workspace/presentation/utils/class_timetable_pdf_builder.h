// The A4 landscape timetable of a class: the school, its section and degree, the class and the
// school year above a table of study hours by study days whose cells name the course.
#pragma once

#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/media/pdf_document.h"

#include <QHash>
#include <QList>
#include <QString>

struct ClassTimetablePdfInput {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;
    QString classLabel;
    QString schoolYearTitle;
    QList<StudyDayModel> days;    // sorted
    QList<StudyHourModel> hours;  // sorted
    // Day index -> hour index -> the course title printed there.
    QHash<int, QHash<int, QString>> cells;
};

namespace ClassTimetablePdfBuilder {

inline const QString kTitle = QStringLiteral("Horaire de la classe");

// Two-digit hours and minutes joined by ":" (8:5 gives 08:05); the text unchanged when unreadable.
QString formatTime(const QString& text);
// "07:30 - 08:20", one side alone when only one is known, empty when none.
QString formatTimeRange(const std::optional<QString>& start, const std::optional<QString>& end);
// The course printed for a slot: its nested course's title, else the title of the course its
// raw course id names among `courses`; empty otherwise.
QString scheduleCourseTitle(const ScheduleModel* slot, const QList<CourseModel>& courses);
// Slots placed by day and hour; the later of two slots of one cell wins, a slot without a day
// or hour is left out.
QHash<int, QHash<int, QString>> placeSlots(const QList<ScheduleModel>& placed, const QList<StudyDayModel>& days,
                                           const QList<StudyHourModel>& hours, const QList<CourseModel>& courses);

PdfDocument document(const ClassTimetablePdfInput& input);
// "Horaire " + the class label with "/" as "-" + ".pdf".
QString fileName(const QString& classLabel);

}  // namespace ClassTimetablePdfBuilder
