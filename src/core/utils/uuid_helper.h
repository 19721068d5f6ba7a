// UUIDs for the records the app creates itself.
#pragma once

#include <QString>

#include <optional>

class UuidHelper {
public:
    UuidHelper() = delete;

    // A random version-4 UUID (cryptographically secure bytes), 36 characters, lower-case hex.
    static QString v4();
    // The UUID a create request sends: the existing id when it is a non-empty text, else a new one.
    static QString forApiCreate(const std::optional<QString>& existingId);
};
