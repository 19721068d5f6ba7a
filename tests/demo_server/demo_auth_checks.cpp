// The demo back end's password hashes: the credentials a data folder already holds were derived
// with Qt's PBKDF2 (SHA-256, 20 000 rounds, 32 bytes); the hash the sign-in computes now must be
// the same bytes, or every stored account stops signing in.
#include "demo_server/demo_auth.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

TEST(DemoAuth, HashPassword_SameBytesAsTheStoredCredentials) {
    const QByteArray salt = DemoAuth::newSalt();
    for (const QString& password : {QStringLiteral("demo-admin"), QString(), QStringLiteral("mot de passé ü 👋"),
                                    QString(200, QLatin1Char('x'))}) {
        const QByteArray stored =
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 20'000, 32);
        const QByteArray computed = DemoAuth::hashPassword(password, salt);
        EXPECT_EQ(computed.size(), 32) << password.toStdString();
        EXPECT_TRUE(DemoAuth::sameHash(computed, stored)) << password.toStdString();
    }
}

TEST(DemoAuth, HashPassword_OtherSaltOrPassword_OtherHash) {
    const QByteArray salt = DemoAuth::newSalt();
    const QByteArray hash = DemoAuth::hashPassword(QStringLiteral("demo-admin"), salt);
    EXPECT_FALSE(DemoAuth::sameHash(hash, DemoAuth::hashPassword(QStringLiteral("demo-admin"), DemoAuth::newSalt())));
    EXPECT_FALSE(DemoAuth::sameHash(hash, DemoAuth::hashPassword(QStringLiteral("demo-Admin"), salt)));
}

}  // namespace
