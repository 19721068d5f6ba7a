// The last answer of each of the session's structure reads (the current school year, the user's
// schools and their sections, the levels, options and classes, the currencies and the fee types),
// kept on this device so that the forms and lists built on them still work when the server cannot
// be reached: the HTTP client keeps every such answer and gives the kept one for a read our server
// did not answer (ApiClient::get). Each answer is kept per server, signed-in user and working
// section, with its path and query, in the list cache of the local database.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class KeptAnswerStore {
public:
    KeptAnswerStore() = delete;

    // Whether the read of `path` (relative to the base URL, without its query) is one kept here.
    static bool keeps(const QString& path);

    // The key of the read of `path` with `query` on the server of `baseUrl` for the signed-in user
    // and the working section; none when it is not kept or no user is signed in.
    static std::optional<QString> keyOf(const QString& baseUrl, const QString& path,
                                        const QList<std::pair<QString, QString>>& query);

    // The answer is stored as it came; a failure to store it is only logged.
    static QCoro::Task<> put(QString key, Json body);
    // The kept answer, or none (also when the local database cannot be read: it is logged).
    static QCoro::Task<std::optional<Json>> read(QString key);
};
