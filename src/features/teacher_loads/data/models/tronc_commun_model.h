// The common-core overview of a degree school: the groups that tie one teacher's course in
// several classes to the same slot, the teachers with their (course, class) pairs, and the classes
// offered for filtering. Read only; every reader is tolerant (a missing or ill-typed key takes
// its default) and a list may come wrapped as {"data": [...]} at any depth.
#pragma once

#include "features/classes/data/models/class_room_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct TroncCommunClassItem {
    QString courseId;
    QString courseTitle = QStringLiteral("Cours");
    QString classRoomId;
    QString classRoomTitle = QStringLiteral("Classe");
    std::optional<QString> groupId;
    bool inGroup = false;
    double studyHours = 0.0;

    static TroncCommunClassItem fromJson(const JsonObject& json);
    // "<course id>|<class id>": a pair's identity in every selection.
    QString pairKey() const { return courseId + QLatin1Char('|') + classRoomId; }
};

struct TroncCommunSavedGroup {
    QString id;
    QString teacherId;
    QString teacherName = QStringLiteral("Enseignant");
    QString courseTitle = QStringLiteral("Cours");
    int colorIndex = 0;
    QList<TroncCommunClassItem> classes;

    static TroncCommunSavedGroup fromJson(const JsonObject& json);
};

struct TroncCommunTeacher {
    QString id;
    QString name = QStringLiteral("Enseignant");
    QList<TroncCommunClassItem> courses;

    static TroncCommunTeacher fromJson(const JsonObject& json);
};

struct TroncCommunOverview {
    QList<ClassRoomModel> classRooms;
    QList<TroncCommunTeacher> teachers;
    QList<TroncCommunSavedGroup> groups;

    static TroncCommunOverview fromJson(const JsonObject& json);
};
