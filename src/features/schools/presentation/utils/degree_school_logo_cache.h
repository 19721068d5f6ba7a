// The logos of degree schools, in memory under every key that may name a degree school, loaded
// at most once at a time per key, with small logos kept in the preferences ("ds_logo_<key>") so
// that they survive a restart and work without network. The payment receipt reads it
// synchronously, so callers start loads early with prefetch. A degree school the server says has
// no logo (404) is not asked again for the rest of the session (the same server and token), unless
// a logo is put for it.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class DegreeSchoolLogoCache {
public:
    static DegreeSchoolLogoCache& instance();

    static constexpr qsizetype kMaxPersistedBytes = 409'600;
    static inline const QString kKeyPrefix = QStringLiteral("ds_logo_");

    // The bytes in memory under the trimmed key; never loads.
    std::optional<QByteArray> peek(const std::optional<QString>& key) const;
    // Stores a raster logo (PNG, JPEG, GIF, RIFF/WebP) under the key and the aliases, and keeps a
    // copy of one of at most 400 KiB in the preferences. Other bytes are ignored.
    void put(const QByteArray& bytes, const std::optional<QString>& key,
             const QList<std::optional<QString>>& aliases = {});
    // Makes sure the logo of the key is, or will be, in memory; one load per key at a time.
    void prefetch(const std::optional<QString>& key, const QList<std::optional<QString>>& aliases = {});
    void prefetchDegreeSchool(const std::optional<DegreeSchoolModel>& degreeSchool);
    // The logo of a degree school, loading it when needed; none when it has none.
    QCoro::Task<std::optional<QByteArray>> bytesForDegreeSchool(std::optional<DegreeSchoolModel> degreeSchool);
    // For the payment receipt (memory only): the payment's nested degree school, else the
    // payment's own "degree_school_id" text.
    std::optional<QByteArray> peekForPayment(const std::optional<DegreeSchoolModel>& paymentDegreeSchool,
                                             const std::optional<QString>& paymentDegreeSchoolId) const;

    static bool looksLikeRasterImage(const QByteArray& bytes);

    // Tests: the loads running now, and a cache emptied between cases.
    int loadsInFlight() const { return int(m_inFlight.size()); }
    void resetForTests();

private:
    DegreeSchoolLogoCache() = default;
    struct Load;

    static std::optional<QString> normalize(const std::optional<QString>& key);
    // The key under which "the server has no logo for `key`" is remembered: the server and the
    // session token come with it.
    static QString missingKey(const QString& key);
    QCoro::Task<std::optional<QByteArray>> load(QString key);
    QCoro::Task<> runPrefetch(QString key, QList<std::optional<QString>> aliases, std::shared_ptr<Load> pending);
    static std::optional<QByteArray> readPersisted(const QString& key);

    QHash<QString, QByteArray> m_memory;
    QHash<QString, std::shared_ptr<Load>> m_inFlight;
    QSet<QString> m_missing;  // missingKey() of the logos the server said it does not have
    quint64 m_generation = 0;  // tests' resets make older loads stale
};
