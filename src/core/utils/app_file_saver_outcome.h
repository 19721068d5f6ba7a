// What became of bytes handed to the file saver.
#pragma once

#include <QString>

#include <optional>

enum class AppFileSaveOutcome { saved, shared, cancelled };

struct AppFileSaveResult {
    AppFileSaveOutcome outcome = AppFileSaveOutcome::cancelled;
    std::optional<QString> path;  // the written file, when there is one

    static AppFileSaveResult cancelled() { return {}; }
    static AppFileSaveResult saved(QString path) { return {AppFileSaveOutcome::saved, std::move(path)}; }
};
