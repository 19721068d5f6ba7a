// The course attributions document: teacher by teacher, the courses given, in which classes and
// for how many hours a week, the days or hours the teacher is not available ("HEBDO") and the
// classes the teacher is titular of ("TIT"). Built on the device when the server has no route for
// it. Each course line is a row of its own, so a wrapped title never shifts the classes and hours
// against their course; the header and the column titles start every page.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include "core/media/pdf_document.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CourseAttributionRow {
    int number = 0;
    QString teacherName;
    QStringList courses;
    QStringList classLabels;  // entry i: the classes of course line i
    QStringList hours;        // entry i: the weekly hours of course line i
    QStringList offDays;
    QStringList titularClasses;
};

class CourseAttributionsPdfBuilder {
public:
    CourseAttributionsPdfBuilder() = delete;

    struct Inputs {
        QList<TeacherWeeklyHoursModel> teachers;
        QList<TeacherAvailabilityModel> availabilities;
        QList<ClassRoomModel> classRooms;
        QList<CourseModel> courses;
        std::optional<ScheduleTeacherOccupancy> occupancy;
        QList<ScheduleModel> schedules;
        QList<StudyDayModel> studyDays;
        QList<StudyHourModel> studyHours;
    };

    static QList<CourseAttributionRow> buildRows(const Inputs& inputs);

    static QString title(const QString& schoolYearLabel);
    static PdfDocument document(const QString& sectionTitle, const QList<CourseAttributionRow>& rows,
                                const QString& schoolName, const QString& schoolYearLabel);
    static QCoro::Task<QByteArray> build(QString sectionTitle, QList<CourseAttributionRow> rows, QString schoolName,
                                         QString schoolYearLabel);
    // A4 landscape, margins 28 pt left and right, 24 pt top and bottom.
    static PdfPageFormat pageFormat();

    // 4 → "4h", 2.5 → "2.5h".
    static QString formatHours(double hours);
    static inline const QString kFileName = QStringLiteral("Attributions des cours.pdf");
    static inline const QString kNoRows = QStringLiteral("Aucune attribution pour la sélection choisie.");
};
