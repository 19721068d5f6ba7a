// Query parameters of a request as a JSON map (key order kept, numbers as numbers), turned into
// a URL query with every key and value percent-encoded: "&", "=", "+", "#" and "%" survive.
#pragma once

#include "core/utils/json.h"

#include <QString>

class QUrl;
class QUrlQuery;

class QueryString {
public:
    QueryString() = delete;

    // Null values are left out; numbers in decimal, booleans as "true"/"false", maps and lists
    // as their JSON text.
    static QUrlQuery toUrlQuery(const JsonObject& params);
    // `url` with the parameters appended to any query it already has.
    static QUrl apply(const QString& url, const JsonObject& params);
};
