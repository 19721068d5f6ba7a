// Secrets (session token, push token) live in the OS credential store, never in the preferences.
#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;

    // The app-wide store: the OS keychain unless a test installed another one.
    static SecretStore& instance();
    static void setInstance(std::unique_ptr<SecretStore> store);
};

// Keeps secrets in memory for the run: the store of tests, and the keychain's fallback.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
};

// QtKeychain without its insecure fallback. When no credential service answers, secrets are
// kept for the run only and one warning is logged.
//
// The names of the secrets it keeps are listed in the preferences (never their values), so that
// a secret the device never kept is answered without the keychain client, which loads the
// system's credential libraries and opens D-Bus: a first start shows its sign-in page without
// them. An install whose secrets predate the list (a signed-in user is kept and no list exists)
// asks the keychain for every secret, as before, until its user signs out.
class KeychainSecretStore : public SecretStore {
public:
    // `signedInUserKey`: the preference beside which every kept secret has been written.
    KeychainSecretStore(QString service, QString signedInUserKey);
    static inline const QString kIndexKey = QStringLiteral("secret_names_v1");
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    void markUnavailable(const QString& reason);
    // False when the list says the device keeps no such secret; true when the keychain must be asked.
    bool mayHold(const QString& key);
    void listed(const QString& key, bool kept);
    QString m_service;
    QString m_signedInUserKey;
    bool m_unavailable = false;
    MemorySecretStore m_fallback;
};
