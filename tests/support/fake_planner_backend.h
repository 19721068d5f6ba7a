// The planner's back end for tests, served by a FakeApiServer: one section's school (classes,
// courses, who teaches what for how many hours, study days and hours, weekly availabilities), its
// saved slots, and the routes the planner and the timetable page call:
//   GET  /academic-structure/schedules-context   classes, courses, days, hours and saved slots
//   GET  /schedules                              the saved slots
//   POST /schedules, DELETE /schedules/{id}      one slot at a time (the class-by-class save; a
//                                                taken class cell is refused unless allow_conflicts)
//   POST /schedules/bulk-sync                    replaces the listed classes' slots
//   POST /schedules/proposal                     the saved slots (load_only) or a built proposal
//   POST /schedules/proposal/analyze             teacher conflicts and per-class results of the drafts
//   POST /schedules/proposal/apply-availabilities  adds the items to the teachers' availabilities
//   GET  /teacher-availabilities/degree-school/{id}, PUT /teacher-availabilities  the teachers' weeks
//   GET  /schedules/unassigned-courses, GET /schedules/tronc-commun
//   POST /timetables/generate, GET /timetables/generations/{id}[/solutions], POST …/cancel
// A built proposal or a generated solution is made by construction, never searched: lesson k of the
// class at index c goes to lesson slot (c + k) mod S, S the week's teaching slots; a school from
// `generate` gives each (class, course) a teacher that is free at all of that course's slots, so the
// construction never puts one teacher in two classes at once and stays inside every availability.
// Switches answer a route with a status (always or at its n-th call) or delay it; every request
// still goes to the server's log.
#pragma once

#include "support/fake_api_server.h"

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

struct FakePlannerSchool {
    struct Teacher {
        QString id;  // the user's uuid
        QString name;
        QString email;
    };
    struct ClassRoom {
        QString id;  // uuid
        QString title;
    };
    struct Course {
        QString id;  // uuid
        QString title;
    };
    // Who teaches one course in one class, and for how many lessons a week.
    struct Assignment {
        QString classRoomId;
        QString courseId;
        QString teacherId;  // empty: the course has no teacher (an unassigned course)
        int weeklyHours = 0;
    };
    struct StudyDay {
        QString id;  // uuid
        QString title;
        int order = 0;
    };
    struct StudyHour {
        QString id;  // uuid
        QString title;
        QString start;  // "08:00"
        QString end;
        bool isBreak = false;
    };
    struct Slot {
        QString id;  // uuid
        QString classRoomId;
        QString studyDayId;
        QString studyHourId;
        QString courseId;
    };
    // A saved or proposed common-core group: one teacher gives one course to several classes at once.
    struct TroncGroup {
        QString id;
        QString teacherId;
        QString courseTitle;
        int colorIndex = 0;
        QList<std::pair<QString, QString>> items;  // (class room id, course id)
    };

    struct Options {
        int classCount = 2;
        int coursesPerClass = 4;
        int teacherCount = 0;  // the pool teachers are drawn from; 0: as many as needed
        int dayCount = 5;
        int hourCount = 6;            // teaching hours a day
        int breakAfter = 0;           // > 0: one break hour after that many teaching hours
        int minHours = 1;             // weekly hours of a course are drawn in [minHours, maxHours],
        int maxHours = 3;             // then cut so that a class fits its week
        bool availabilities = false;  // give every teacher a weekly availability (its lessons and a few more)
        quint32 seed = 1;
    };

    QString degreeSchoolId;
    QString levelId;
    QString optionId;
    QList<Teacher> teachers;
    QList<ClassRoom> classRooms;
    QList<Course> courses;
    QList<Assignment> assignments;
    QList<StudyDay> studyDays;    // in week order
    QList<StudyHour> studyHours;  // in day order, breaks included
    // Teacher id → "dayId|hourId" keys where the teacher can teach; a teacher not listed is free all week.
    QHash<QString, QSet<QString>> availabilities;
    QList<TroncGroup> troncGroups;

    // A deterministic school: the same options give the same ids, names and hours.
    static FakePlannerSchool generate(const Options& options);

    // The teaching (non-break) slots of the week in order: day by day, hour by hour.
    QList<std::pair<QString, QString>> lessonSlots() const;
    QList<Assignment> assignmentsOf(const QString& classRoomId) const;
    std::optional<Assignment> assignment(const QString& classRoomId, const QString& courseId) const;
    int classIndex(const QString& classRoomId) const;  // -1 when unknown
    int totalLessons() const;                          // the weekly hours of every assignment

    // The built timetable of the listed classes (all when empty): lesson k of the class at index c
    // in lesson slot (c + k) mod S, courses in assignment order; courses without teacher are left out.
    QList<Slot> constructedSlots(const QList<QString>& classRoomIds = {}) const;

    // The JSON forms the back end sends, readable by the app's models.
    JsonObject classRoomJson(const ClassRoom& room) const;
    JsonObject courseJson(const Course& course) const;
    JsonObject studyDayJson(const StudyDay& day) const;
    JsonObject studyHourJson(const StudyHour& hour) const;
    JsonObject slotJson(const Slot& slot) const;  // with its nested day, hour, course and class
    QList<JsonObject> classRoomsJson() const;
    QList<JsonObject> coursesJson() const;
    QList<JsonObject> studyDaysJson() const;
    QList<JsonObject> studyHoursJson() const;
};

class FakePlannerBackend {
public:
    using Slot = FakePlannerSchool::Slot;

    // One answer of a generation job's status route; each status read takes the next one, the last stays.
    struct GenerationStep {
        QString status;  // "pending", "running", "completed", "failed", "cancelled"
        QString step;    // "queued", "csp", "done", …
        int progress = 0;
        QString errorMessage;
    };

    FakePlannerBackend(FakeApiServer& server, FakePlannerSchool school);
    ~FakePlannerBackend();
    FakePlannerBackend(const FakePlannerBackend&) = delete;
    FakePlannerBackend& operator=(const FakePlannerBackend&) = delete;

    const FakePlannerSchool& school() const;

    // The saved slots (copies, taken under the lock) and their replacement.
    QList<Slot> savedSlots() const;
    QList<Slot> slotsOf(const QString& classRoomId) const;
    void setSavedSlots(QList<Slot> slots);
    void saveConstructedTimetable();  // the saved slots become the built timetable of every class

    // A route answers `status` (with a French refusal) instead of doing its work: at every call when
    // `nthCall` is 0, else only at that call (1 = the first). `method` "POST", path under /api/v1 with
    // "*" for one segment ("/schedules/*"). A later switch of the same route replaces the earlier one.
    void failRoute(const QString& method, const QString& path, int status, int nthCall = 0);
    // Every call of a route waits `ms` before answering (an overlap of analyses); 0 removes it.
    void delayRoute(const QString& method, const QString& path, int ms);
    // The n-th call of a route waits `ms` (1 = the first), over any delay of the route.
    void delayCall(const QString& method, const QString& path, int nthCall, int ms);
    void clearSwitches();
    // How many calls a route has received, failed or not.
    int calls(const QString& method, const QString& path) const;

    // What the analysis and the proposal add to their answers.
    void setExtraAnomalies(QList<JsonObject> anomalies);
    void setProposedAvailabilities(QList<JsonObject> proposals);
    // The status answers of the next generation jobs (default: running "csp" 50 %, then completed).
    void setGenerationSteps(QList<GenerationStep> steps);
    // The solution's slots instead of the built timetable (an empty list: the built one again).
    void setSolutionSlots(QList<Slot> solution);
    // Teacher id → "dayId|hourId" keys added through apply-availabilities.
    QHash<QString, QSet<QString>> availabilities() const;

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};
