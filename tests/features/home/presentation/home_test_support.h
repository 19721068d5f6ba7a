// What the home shell tests share: the cached signed-in user seeded as the sign-in leaves it, a
// session holder the test drives by hand, and fresh root holders and shell slots per test.
#pragma once

#include "support/test_support.h"
#include "shell/shell_registry.h"

#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/preferences.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "shell/home_shell_slots.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/academic/presentation/state/degree_cubit.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace HomeTest {

// The cached user record of a user holding `roles` (as role objects), with extra JSON members.
inline QByteArray userJson(const QStringList& roles, const QByteArray& extra = {}) {
    QByteArray list;
    for (const QString& r : roles) {
        if (!list.isEmpty()) list += ',';
        list += R"({"name":")" + r.toUtf8() + R"("})";
    }
    QByteArray json = R"({"id":"7","uuid":"0b7f6c2a-1d3e-4f5a-8b9c-0d1e2f3a4b5c","name":"Awa Mbuyi",)"
                      R"("email":"awa@ecole.example","roles":[)" +
                      list + "]";
    if (!extra.isEmpty()) json += ',' + extra;
    return json + '}';
}

inline void setCachedUser(const QByteArray& json) {
    Preferences::instance().setString(TokenStorage::kUserKey, QString::fromUtf8(json));
}
inline void setRoles(const QStringList& roles, const QByteArray& extra = {}) { setCachedUser(userJson(roles, extra)); }
inline void setStudent() { setCachedUser(userJson({QStringLiteral("student")}, R"("is_student":true)")); }
inline void setSuperAdmin() { setRoles({QStringLiteral("super-admin")}); }

// The session holder, published by hand.
class TestAuthBloc : public AuthBloc {
public:
    TestAuthBloc() : AuthBloc(nullptr, nullptr, nullptr, nullptr) {}
    void set(AuthState state) { emitState(std::move(state)); }
    void signIn() {
        UserModel user;
        user.id = QStringLiteral("7");
        user.name = QStringLiteral("Awa Mbuyi");
        user.email = QStringLiteral("awa@ecole.example");
        set(AuthAuthenticated{user});
    }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        HomeShellSlots::instance().reset();
        ShellRegistry::clear();
        // A signed-in user has a token: without one, the first HTTP handle drops the cached user.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("test-token")));
        Scope::provideRoot<AuthBloc>([] { return new TestAuthBloc; });
        Scope::provideRoot<SectionCubit>([] { return new SectionCubit; });
        Scope::provideRoot<SchoolCubit>([] { return new SchoolCubit; });
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        Scope::provideRoot<DegreeCubit>([] { return new DegreeCubit; });
    }
    void TearDown() override {
        HomeShellSlots::instance().reset();
        ShellRegistry::clear();
    }
    static TestAuthBloc* auth() { return static_cast<TestAuthBloc*>(Scope::of<AuthBloc>(nullptr)); }
};

}  // namespace HomeTest
