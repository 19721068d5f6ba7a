// Single records kept on this machine (students, period and exam evaluation scores), in the table
// local_entities: one JSON object per (entity type, key), with its sync status and scope.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One record to write in a batch.
struct LocalEntityWrite {
    QString key;
    JsonObject json;
    std::optional<QString> scopeKey;
};

// One page of records read back, with the number of records that passed the filter.
struct LocalEntityPage {
    QList<JsonObject> rows;
    int total = 0;
    int scanned = 0;     // rows of the type and scope read, before the filter
    int unreadable = 0;  // rows whose JSON could not be read (left out and logged)
};

class LocalEntityStore {
public:
    LocalEntityStore() = delete;

    static inline const QString kStudent = QStringLiteral("student");
    static inline const QString kSynced = QStringLiteral("synced");
    static inline const QString kPending = QStringLiteral("pending");
    static inline const QString kConflict = QStringLiteral("conflict");
    // The matricule_key column's value in an insert whose first parameter is the entity type and
    // third its JSON: a student's registration number trimmed and in capitals, by which
    // findStudentsByMatricule finds it. Every writer of local_entities gives it.
    static inline const QString kMatriculeKeyOfRow = QStringLiteral(
        "CASE WHEN ?1 = 'student' THEN upper(trim(CASE WHEN json_valid(?3) THEN "
        "json_extract(?3, '$.student_id.registration_number') END)) END");

    // Writes the whole row: a column not given becomes NULL (a record stored again without a
    // scope key loses its scope).
    static QCoro::Task<> upsert(QString entityType, JsonObject json, QString key,
                                std::optional<QString> scopeKey = std::nullopt, QString syncStatus = kSynced,
                                std::optional<qint64> updatedAtServer = std::nullopt);
    // Synced students in one transaction; an item whose key is empty is skipped.
    static QCoro::Task<> upsertMany(QList<JsonObject> items, std::optional<QString> scopeKey,
                                    std::function<QString(const JsonObject&)> keyOf);
    // Records of one type, as synced, in one transaction; an empty key is skipped.
    static QCoro::Task<> upsertAll(QString entityType, QList<LocalEntityWrite> records);
    // As upsertAll, with the records made by `make` on the database thread (it must only read its
    // own copies): a large answer is turned into records without holding the UI thread. The job is
    // queued before the first suspension, so a read asked afterwards finds the records.
    static QCoro::Task<> upsertAllMade(QString entityType, std::function<QList<LocalEntityWrite>()> make);
    // The records of a type (of one scope when given), newest local write first. Rows whose JSON
    // is not an object are left out and logged.
    static QCoro::Task<QList<JsonObject>> listByScope(QString entityType,
                                                      std::optional<QString> scopeKey = std::nullopt);
    // As listByScope, filtered by `keep` and cut to [offset, offset + limit) (limit < 0: all).
    // `keep` runs on the database thread: it must only read its argument and its own copies.
    static QCoro::Task<LocalEntityPage> pageByScope(QString entityType, std::optional<QString> scopeKey,
                                                    std::function<bool(const JsonObject&)> keep, int offset, int limit);
    // Whether the scope (every scope when none) keeps at least one record of the type.
    static QCoro::Task<bool> hasAny(QString entityType, std::optional<QString> scopeKey);
    // The kept students whose "student_id" record holds `matricule` (trimmed, ASCII letters in
    // any case), through an index: the cost does not grow with the number of kept students.
    // Of one scope when given.
    static QCoro::Task<QList<JsonObject>> findStudentsByMatricule(QString matricule,
                                                                  std::optional<QString> scopeKey = std::nullopt);
    // One record, or none.
    static QCoro::Task<std::optional<JsonObject>> find(QString entityType, QString key);
    // The sync status of one record, or none.
    static QCoro::Task<std::optional<QString>> syncStatus(QString entityType, QString key);
    // Marks a record whose queued write was refused; a record not stored yet is stored from
    // `fallbackJson`. The stored JSON and scope are kept.
    static QCoro::Task<> markConflict(QString entityType, QString key, JsonObject fallbackJson,
                                      std::optional<QString> scopeKey);
    static QCoro::Task<> remove(QString key, QString entityType = kStudent);
    // Stores a student as the server confirmed it, in the given scope.
    static QCoro::Task<> markSynced(JsonObject json, QString key, std::optional<QString> scopeKey);

    static qint64 nowMs();
};
