// The lists of the student forms' class cascade (the degree school's levels, options and their
// pairs; the classes of one level and option), read from the server when it may be used and kept
// on this machine as the students list is, so that a student can be put in a class without the
// server: a creation then waits in the queue. The last answer of each query is kept; a failed
// server read that got no answer, or a machine without network, gives the kept one (a refusal of
// the server stands). With the levels and options, the degree school's classes are kept too, so
// that a level and option never chosen while the server answered still offers its classes.
#pragma once

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/teacher_loads/data/models/filters_context_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

template <typename T>
struct CascadeAnswer {
    T value;
    bool fromStore = false;  // the kept answer, the server having none to give
};

class ClassCascadeLocalFirstDataSource {
public:
    static inline const QString kNothingKept =
        QStringLiteral("Aucune donnée locale. Connectez-vous une fois pour charger les niveaux et les classes.");

    QCoro::Task<CascadeAnswer<FiltersContextModel>> getFiltersContext(QString degreeSchoolId) const;
    QCoro::Task<CascadeAnswer<QList<ClassRoomModel>>> getClassRooms(ClassRoomsQuery query) const;

    // The keys of the kept answers ("student_form_filters|…", "student_form_classes|…").
    static QString filtersKey(const QString& degreeSchoolId);
    static QString classRoomsKey(const ClassRoomsQuery& query);
    static QString degreeSchoolClassesKey(const QString& degreeSchoolId);
    // Those of `rooms` in the level and option of `query` (each given by its uuid or its id).
    static QList<ClassRoomModel> inLevelAndOption(const QList<ClassRoomModel>& rooms, const ClassRoomsQuery& query);
    // What is kept of a filter context, read back by FiltersContextModel::fromJson.
    static JsonObject filtersJson(const FiltersContextModel& filters);

private:
    static QCoro::Task<> keepDegreeSchoolClasses(QString degreeSchoolId);
};
