// The one-page landscape A4 sheet of a student's class timetable ("Horaire de la classe"): the
// section, the school year and the class above a grid of study hours by study days whose cells
// name each course with its teacher.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/media/pdf_document.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class StudentScheduleSheet {
public:
    struct Entry {
        QString courseTitle;                 // "—" for a slot without course
        std::optional<QString> teacherName;  // trimmed, never blank
    };

    QString sectionTitle;     // "École" when the section has none
    QString schoolYearTitle;  // empty: no school-year line
    QString classLabel;
    QList<StudyDayModel> days;    // by order
    QList<StudyHourModel> hours;  // by start time
    QList<QList<Entry>> cells;    // hours.size() rows × days.size() columns, row-major

    const QList<Entry>& cell(int hour, int day) const { return cells[hour * days.size() + day]; }

    // Places every slot whose day and hour are found in the sorted axes; the others are left out.
    static StudentScheduleSheet collect(const QString& sectionTitle, const QString& schoolYearTitle,
                                        const ClassRoomModel& classRoom, const QList<ScheduleModel>& schedules,
                                        QList<StudyDayModel> days, QList<StudyHourModel> hours,
                                        const std::function<std::optional<QString>(const ScheduleModel&)>& teacherOf);

    static inline const QString kTitle = QStringLiteral("Horaire de la classe");

    // The document, fonts loaded; throws std::runtime_error (French) when the fonts are missing.
    PdfDocument document() const;
    QCoro::Task<QByteArray> build() const;

    // A4 landscape with 32-point margins.
    static PdfPageFormat pageFormat();
    // "Horaire " + the class label with "/" made "-" + ".pdf".
    static QString fileName(const QString& classLabel);
};
