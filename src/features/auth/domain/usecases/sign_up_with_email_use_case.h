/*
 * Moves the sign-up data into the shared repository and returns its task unchanged, giving either
 * the failure or the user.
 */
#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

class SignUpWithEmailUseCase {
public:
    explicit SignUpWithEmailUseCase(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<SignUpResult> call(SignUpData data) const { return m_repository->signUpWithEmail(std::move(data)); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};
