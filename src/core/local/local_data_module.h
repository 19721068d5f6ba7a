// Starts the offline layer once per run, after the first frame: sync mode, database, counts,
// key-value box, automatic flushes.
#pragma once

#include <qcoro/qcorotask.h>

class LocalDataModule {
public:
    LocalDataModule() = delete;

    // Never throws: a step that fails ends the start-up there and is logged, and the app works
    // on without local storage (a later store call tries to open the database again).
    static QCoro::Task<> init();
};
