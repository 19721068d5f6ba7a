/*
 * Keeps secrets in the system keychain, and in memory for the session once the keychain fails.
 * SecretStore::instance hands out one shared store, a KeychainSecretStore unless setInstance
 * supplied another. Each keychain access is a job awaited with a time limit; a failure sets
 * m_unavailable, and from then on reads and writes go to m_fallback. A list of key names in the
 * preferences lets reads and removals skip the keychain for a key it does not name.
 */
#include "core/utils/secret_store.h"

#include "core/di/first_frame_gate.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>

namespace {
// Held in a function, the store pointer exists at its first use, whatever the order of static
// initialisation.
std::unique_ptr<SecretStore>& slot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}
// A credential service that does not answer must not hold up the start of the app.
constexpr auto kJobTimeout = std::chrono::milliseconds(3000);
}  // namespace

SecretStore& SecretStore::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<KeychainSecretStore>(QStringLiteral("Veltra SCHOOL"), TokenStorage::kUserKey);
    return *s;
}

// Destroys the previous store, so references from earlier instance() calls must no longer be in
// use. After a null store, instance() creates the keychain one again.
void SecretStore::setInstance(std::unique_ptr<SecretStore> store) { slot() = std::move(store); }

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<bool> MemorySecretStore::write(QString key, QString value) {
    m_values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(QString key) {
    m_values.remove(key);
    co_return true;
}

KeychainSecretStore::KeychainSecretStore(QString service, QString signedInUserKey)
    : m_service(std::move(service)), m_signedInUserKey(std::move(signedInUserKey)) {}

// True means "perhaps": the caller still has to ask the keychain.
bool KeychainSecretStore::mayHold(const QString& key) {
    Preferences& prefs = Preferences::instance();
    if (const auto names = prefs.getStringList(kIndexKey)) return names->contains(key);
    // No list yet: with nobody signed in nothing was kept, so the list starts empty; secrets kept
    // beside a signed-in user by an earlier version may be anywhere.
    if (prefs.contains(m_signedInUserKey)) return true;
    // Needed although this is a query: listed() updates only a list that exists, so later writes
    // could not be recorded without it.
    prefs.setStringList(kIndexKey, {});
    return false;
}

void KeychainSecretStore::listed(const QString& key, bool kept) {
    Preferences& prefs = Preferences::instance();
    const auto current = prefs.getStringList(kIndexKey);
    // Without a list (secrets of an earlier version) there is nothing to keep up to date.
    if (!current) return;
    QStringList names = *current;
    // Nothing to do when the list already agrees, which also keeps a key rewritten several times
    // from being listed twice.
    if (kept == names.contains(key)) return;
    if (kept)
        names.append(key);
    else
        names.removeAll(key);
    prefs.setStringList(kIndexKey, names);
}

// One way for the life of this store: the flag is not cleared here, and only the first reason is
// logged.
void KeychainSecretStore::markUnavailable(const QString& reason) {
    if (m_unavailable) return;
    m_unavailable = true;
    Log::warning(QStringLiteral("[SecretStore] Aucun coffre de secrets du système ne répond (%1) : "
                                "les secrets sont gardés pour cette session seulement.")
                     .arg(reason));
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    // The keychain client loads its libraries and opens D-Bus: not before the first screen.
    co_await FirstFrameGate::wait();
    if (m_unavailable || !mayHold(key)) co_return co_await m_fallback.read(key);
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    // Without a keychain the job must report an error rather than keep the secret unencrypted in
    // settings.
    job->setInsecureFallback(false);
    job->setKey(key);
    // The job deletes itself after finishing, so the raw pointer is used after the wait only if
    // `guard` is still set.
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    job->start();
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, kJobTimeout);
    if (!done || !guard) {
        markUnavailable(QStringLiteral("délai dépassé"));
        co_return co_await m_fallback.read(key);
    }
    switch (job->error()) {
        case QKeychain::NoError:
            co_return job->textData();
        // A missing entry is a normal answer from a working keychain, so the store stays
        // available.
        case QKeychain::EntryNotFound:
            co_return std::nullopt;
        default:
            markUnavailable(job->errorString());
            co_return co_await m_fallback.read(key);
    }
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value) {
    if (m_unavailable) co_return co_await m_fallback.write(key, value);
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    QPointer<QKeychain::WritePasswordJob> guard(job);
    job->start();
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, kJobTimeout);
    if (!done || !guard || job->error() != QKeychain::NoError) {
        markUnavailable(done && guard ? job->errorString() : QStringLiteral("délai dépassé"));
        co_return co_await m_fallback.write(key, value);
    }
    // Listed only after the job succeeded; a value that went to the fallback never enters the
    // list.
    listed(key, true);
    co_return true;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key) {
    // The memory copy goes first, because the next line may return before the keychain is reached.
    co_await m_fallback.remove(key);
    if (m_unavailable || !mayHold(key)) co_return true;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QPointer<QKeychain::DeletePasswordJob> guard(job);
    job->start();
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, kJobTimeout);
    if (!done || !guard) {
        markUnavailable(QStringLiteral("délai dépassé"));
        co_return true;
    }
    const auto err = job->error();
    // An entry already missing counts as removed and leaves the list. After another error the name
    // stays, since the keychain may still hold the secret.
    if (err != QKeychain::NoError && err != QKeychain::EntryNotFound) {
        markUnavailable(job->errorString());
    } else {
        listed(key, false);
    }
    co_return true;
}
