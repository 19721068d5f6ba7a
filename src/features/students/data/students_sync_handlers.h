// The replay of queued student writes, registered with the sync layer at start-up.
#pragma once

class StudentsSyncHandlers {
public:
    StudentsSyncHandlers() = delete;

    // "students.create" and "students.update".
    static void registerAll();
};
