// The session's repository over the REST data source. The cached user stands in for the server
// when it cannot be reached, so a user who signed in once stays signed in offline; a 401 to the
// profile request means the token was revoked and ends the session as a sign-out does.
#pragma once

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

class AuthRepositoryImpl : public AuthRepository {
public:
    explicit AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote) : m_remote(std::move(remote)) {}

    QCoro::Task<SignInResult> signInWithEmail(QString email, QString password) override;
    QCoro::Task<SignInResult> signInWithMatricule(QString matricule) override;
    QCoro::Task<SignUpResult> signUpWithEmail(SignUpData data) override;
    QCoro::Task<std::optional<UserModel>> getCurrentUser() override;
    QCoro::Task<SchoolRegistrationStatus> getRegistrationStatus() override;
    QCoro::Task<SignOutResult> signOut() override;

    AuthRemoteDataSource& remote() const { return *m_remote; }

    // Every relation the first screens read of the profile (the school flow, the header's sections,
    // the student's enrolment): they read this one answer instead of asking again.
    static inline const QString kProfileRelations = QStringLiteral(
        "roles,permissions,degree_assignments.degree_school.school,degree_assignments.degree_school.degree,"
        "degree_assignments.degree_school.addresses,student,primary_school,primary_degree_school.school,"
        "degree_assignments.course,primary_degree_school.degree");

private:
    std::shared_ptr<AuthRemoteDataSource> m_remote;
};
