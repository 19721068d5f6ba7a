// What a screen knows of the load it shows: whether one runs, why the last one failed, and which
// request is the newest, since a newer load makes the answers of older ones stale.
#pragma once

#include <QString>

#include <optional>

struct LoadState {
    bool loading = true;
    bool refreshing = false;  // a reload that keeps what is shown meanwhile
    std::optional<QString> error;
    int request = 0;

    // A new load runs, with no error shown; returns its number for isCurrent().
    int begin() {
        loading = true;
        error.reset();
        return ++request;
    }
    // The same, as a refresh of what is shown when `keepContent`.
    int begin(bool keepContent) {
        (keepContent ? refreshing : loading) = true;
        error.reset();
        return ++request;
    }
    bool isCurrent(int number) const { return number == request; }
    bool busy() const { return loading || refreshing; }
    // The load ended: `failure` says why, none when it succeeded.
    void end(std::optional<QString> failure = std::nullopt) {
        loading = false;
        refreshing = false;
        error = std::move(failure);
    }
};
