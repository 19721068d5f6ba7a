// Who may ask what of the demo back end: one table of rules over the route table, asked once for
// every signed-in request before it reaches its handler (DemoApi's guard).
//
// A user works in the menus the app's own role rights give his role names (the same role sets and
// menu indices as the home shell's permissions): a route answers the users whose menus hold one
// of the pages that ask it. Two kinds of users are held to their own records besides: a student
// reads his own student record, registrations, scores and results, payments, his class's
// timetable and courses, and the announcements addressed to him; a teacher who holds no other
// staff role reads the classes and courses she holds (titular or teacher of a course there) and
// what those pages need. The super administrator works on the whole platform. Anything else is
// refused with 403 and a French message in the app's error envelope.
#pragma once

#include "demo_server/demo_api.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class DemoStore;

class DemoRights {
public:
    explicit DemoRights(const DemoStore& store);

    DemoVerdict check(const DemoRequest& req, const DemoRoute& route) const;

    // Holds a request that `check` let through to the records of the schools the user works in,
    // studies in or owns: one of another school named by its path, its query, its body or the
    // section it works in is refused, and a list keeps the rows of his schools and the platform's.
    // The super administrator works on every school.
    DemoVerdict keepToOwnSchools(const DemoRequest& req, const DemoRoute& route, DemoVerdict verdict) const;
    // Whether the user administers his school (its owner's roles) or the platform.
    static bool administers(const DemoStore& store, const JsonObject& user);

    // The routes of `routes` that no rule names ("GET /path"): each is refused to everyone but
    // the super administrator until it has one.
    QStringList withoutRule(const std::vector<DemoRoute>& routes) const;

    // Whether an announcement is addressed to a student: to him, to a class he is enrolled in,
    // to that class's option, or to its section.
    static bool addressedToStudent(const DemoStore& store, const JsonObject& announcement, qint64 studentId);
    // The recipients that reach a student ("Student:12", "ClassRoom:3", "Option:2",
    // "DegreeSchool:1"), and whether one of an announcement's recipients is among them (its id
    // sent as a number or as the record's uuid): asked once for a list of announcements.
    static QSet<QString> recipientsOf(const DemoStore& store, qint64 studentId);
    static bool addressedTo(const DemoStore& store, const JsonObject& announcement, const QSet<QString>& recipients);

    // The message of a refusal.
    static QString refusedMessage();

    struct Rule;

private:
    const Rule* ruleFor(const DemoRoute& route) const;

    const DemoStore& m_store;
};
