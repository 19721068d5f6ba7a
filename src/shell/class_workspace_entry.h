// The workspace of one class (its students, courses, timetable, fees, ...), which the classes
// page and the teachers' weekly hours open in the content area without depending on the feature
// that builds it. `classRoom` is the class record as the opener holds it (JSON text);
// `initialTab` asks for a tab by key ("cotation" or "grading", "proclamation"); the courses-only
// mode shows the class's courses alone, without header or tabs. `onReload` lets the opener refresh
// its own figures after a change made in the workspace.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct ClassWorkspaceRequest {
    QByteArray classRoom;
    QString initialTab;
    bool coursesOnly = false;
    std::function<void()> onBack;
    std::function<void()> onReload;
};

class ClassWorkspaceEntry {
public:
    ClassWorkspaceEntry() = delete;

    struct Factory {
        std::function<QWidget*(const ClassWorkspaceRequest& request, QWidget* parent)> create;
        // Hands an open workspace another class (the courses-only mode follows the opener's choice).
        std::function<void(QWidget* workspace, const QByteArray& classRoom)> setClassRoom;
    };
    static void registerFactory(Factory factory);
    static bool isRegistered();
    // The workspace for `request`; nullptr when no feature registered one or the class is unreadable.
    static QWidget* create(const ClassWorkspaceRequest& request, QWidget* parent);
    static void setClassRoom(QWidget* workspace, const QByteArray& classRoom);
    static void clear();
};
