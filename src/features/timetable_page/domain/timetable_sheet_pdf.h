// The timetable sheet the app lays out itself when the server has no document route: one A4
// landscape page per class or per teacher, study days across and study hours down. Each page
// holds its whole week (shrunk to fit when it is taller than the page), with an hour column of
// fixed width; a course title takes at most two lines and a teacher line one, cut beyond.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/media/pdf_document.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One page of the sheet: its slotList (input order), the line under the heading and its kind.
struct TimetablePrintSection {
    QList<ScheduleModel> items;
    QString subject;
    bool teacherMode = false;
};

class TimetableSheetPdf {
public:
    // What the page has loaded; read, never changed.
    struct Context {
        QList<ClassRoomModel> classRooms;
        QList<CourseModel> courses;
        QList<LevelModel> levels;
        QList<OptionModel> options;
        QList<StudyDayModel> studyDays;
        QList<StudyHourModel> studyHours;
        std::optional<ScheduleTeacherOccupancy> occupancy;
    };

    // One section per class in the given order; classes without a slot are dropped.
    static QList<TimetablePrintSection> sectionsForClasses(const Context& context, const QList<ScheduleModel>& slotList,
                                                           const QList<ClassRoomModel>& classRooms);
    // One section per teacher with the slotList the occupancy gives them. Without an occupancy no
    // slot can be tied to a teacher, so no section is made (never the whole school under one name).
    static QList<TimetablePrintSection> sectionsForTeachers(const Context& context,
                                                            const QList<ScheduleModel>& slotList,
                                                            const QList<ScheduleTeacherOption>& teachers);

    // The page's days and hours with those nested in the sections' slotList added, then sorted.
    static std::pair<QList<StudyDayModel>, QList<StudyHourModel>> mergedAxes(
        const Context& context, const QList<TimetablePrintSection>& sections);

    // One section: its subject; else "Horaires des enseignants" or "Horaires des classes".
    static QString documentTitle(const QList<TimetablePrintSection>& sections, bool teachers);
    // "Horaire " + the title with "/" made "-" + ".pdf".
    static QString fileName(const QString& title);

    static PdfDocument document(const Context& context, const QList<TimetablePrintSection>& sections,
                                const QString& degreeSchoolTitle, const QString& schoolYearTitle, const QString& title);

    static PdfPageFormat pageFormat();

    // The texts of the sheet, each testable alone.
    static QString printCourseTitle(const ScheduleModel& slot, const QList<CourseModel>& courses);
    static QString printClassLabel(const ScheduleModel& slot, const QList<ClassRoomModel>& classRooms);
    static QString formatClockForPrint(const std::optional<QString>& text);
    // The hour's label ("1H", "H") and its time range ("7h30-8h20", or empty).
    static std::pair<QString, QString> hourColumnPartsForPrint(const StudyHourModel& hour);
    static QString formatClassRoomPrintLabel(const ClassRoomModel& classRoom, const Context& context);
    static bool scheduleBelongsToClassRoom(const ScheduleModel& slot, qint64 classRoomId, const Context& context);
    static bool scheduleBelongsToTeacher(const ScheduleModel& slot, const QString& teacherKey, const Context& context);
};
