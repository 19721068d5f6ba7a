/*
 * Passes a matricule sign-in to the shared repository and returns its task unchanged, giving
 * either the failure or the user.
 */
#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

class SignInWithMatriculeUseCase {
public:
    explicit SignInWithMatriculeUseCase(std::shared_ptr<AuthRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<SignInResult> call(QString matricule) const {
        return m_repository->signInWithMatricule(std::move(matricule));
    }

private:
    std::shared_ptr<AuthRepository> m_repository;
};
