/*
 * Passes an e-mail sign-in to the shared repository and returns its task unchanged, so a refusal
 * arrives as an AuthFailure value.
 */
#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

class SignInWithEmailUseCase {
public:
    explicit SignInWithEmailUseCase(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<SignInResult> call(QString email, QString password) const {
        return m_repository->signInWithEmail(std::move(email), std::move(password));
    }

private:
    std::shared_ptr<AuthRepository> m_repository;
};
