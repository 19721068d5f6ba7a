#include "core/local/sync/sync_handlers.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QHash>

namespace {

QHash<QString, SyncHandler>& handlers() {
    static QHash<QString, SyncHandler> h;
    return h;
}

std::optional<QString> idText(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return JsonParse::asText(value);
}

}  // namespace

void SyncHandlers::registerHandler(const QString& op, SyncHandler handler) {
    handlers().insert(op, std::move(handler));
}

bool SyncHandlers::hasHandler(const QString& op) { return handlers().contains(op); }

QCoro::Task<SyncReplay> SyncHandlers::dispatch(SyncQueueEntry entry) {
    const SyncHandler handler = handlers().value(entry.op);
    if (!handler) {
        Log::warning(QStringLiteral("[SyncHandlers] op inconnue: ") + entry.op);
        co_return SyncReplay::notHandled();
    }
    co_return co_await handler(std::move(entry));
}

QCoro::Task<> SyncHandlers::handleConflict(QString entityType, QString entityUuid, QString errorText,
                                           JsonObject payload, QString op, QString pendingSyncId,
                                           std::optional<QString> scopeKey) {
    QString message = errorText;
    const qsizetype prefix = message.indexOf(QLatin1String("Exception: "));
    if (prefix >= 0) message.remove(prefix, 11);
    const bool duplicate = entityType == LocalEntityStore::kStudent && op == QLatin1String("students.create") &&
                           StudentSyncConflict::isDuplicateMatriculeError(message);
    const QString kind = duplicate ? QStringLiteral("duplicate_matricule") : QStringLiteral("generic");
    Log::warning(QStringLiteral("[SyncHandlers] conflit %1/%2: %3").arg(entityType, entityUuid, errorText));

    JsonObject description;
    description["error"] = "sync_conflict";
    description["message"] = JsonValue::fromQString(message);
    description["pending_sync_id"] = JsonValue::fromQString(pendingSyncId);
    description["op"] = JsonValue::fromQString(op);
    description["kind"] = JsonValue::fromQString(kind);
    co_await SyncConflictStore::add(entityType, entityUuid, payload, description);
    co_await LocalEntityStore::markConflict(entityType, entityUuid, payload, scopeKey);
    SyncCoordinator::instance().notifyListeners();
}

bool SyncHandlers::isRetryable(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        const std::optional<int> status = e.statusCode();
        if (!status) return true;  // no answer: connection, time-out, cancelled
        // A plain 500 is an answer about this write (often a constraint of the data), so it is
        // left to a person; gateways and overload say nothing about the record.
        return *status == 401 || *status == 408 || *status == 429 || *status == 502 || *status == 503 || *status == 504;
    } catch (...) {
        return false;
    }
}

QString SyncHandlers::errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

std::optional<QString> SyncHandlers::takeId(JsonObject& payload) {
    for (std::string_view key : {"_id", "uuid"}) {
        if (const Json* value = payload.if_contains(key)) {
            std::optional<QString> id = idText(*value);
            payload.erase(key);
            if (id) return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> SyncHandlers::peekId(const JsonObject& payload) {
    for (std::string_view key : {"_id", "uuid"}) {
        if (const Json* value = payload.if_contains(key)) {
            if (std::optional<QString> id = idText(*value)) return id;
        }
    }
    return std::nullopt;
}
