// The students feature's part of the sync layer, registered at start-up: the replay of queued
// student writes and the services that settle their conflicts.
#pragma once

class StudentsSyncHandlers {
public:
    StudentsSyncHandlers() = delete;

    // "students.create", "students.update" and StudentsConflictServices.
    static void registerAll();
};
