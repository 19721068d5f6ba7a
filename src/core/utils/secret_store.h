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
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    void markUnavailable(const QString& reason);
    QString m_service;
    bool m_unavailable = false;
    MemorySecretStore m_fallback;
};
