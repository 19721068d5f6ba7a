// The signed-in user as the domain sees it: who they are and how they signed in.
#pragma once

#include "core/storage/token_storage.h"

#include <QString>

#include <optional>

struct UserEntity {
    QString id;  // never empty
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> name;
    UserAuthProvider provider = UserAuthProvider::email;

    // Two users are the same user when these five values agree; the rest of a profile may differ.
    bool operator==(const UserEntity& other) const {
        return id == other.id && email == other.email && phone == other.phone && name == other.name &&
               provider == other.provider;
    }
};
