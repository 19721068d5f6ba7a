// The signed-in user that screens read; the first screen hands it over on every sign-in.
#pragma once

#include "core/state/cubit.h"
#include "features/auth/data/models/user_model.h"

#include <variant>

struct UserInitial {
    bool operator==(const UserInitial&) const = default;
};
struct UserLoaded {
    UserModel user;
    bool operator==(const UserLoaded& o) const { return user == o.user; }
};
using UserState = std::variant<UserInitial, UserLoaded>;

class UserCubit : public Cubit<UserState> {
    Q_OBJECT
public:
    explicit UserCubit(QObject* parent = nullptr) : Cubit(UserInitial{}, parent) {}
    void updateUser(UserModel user) { emitState(UserLoaded{std::move(user)}); }
    // The loaded user, or nullptr before the first sign-in.
    const UserModel* user() const {
        const auto* loaded = std::get_if<UserLoaded>(&state());
        return loaded ? &loaded->user : nullptr;
    }
};
