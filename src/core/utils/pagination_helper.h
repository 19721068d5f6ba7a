// Paged requests and answers: the query of a paged GET, the parsed list with its paging block,
// and the walk over every page where a screen needs all rows.
#pragma once

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/json_records.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class PaginationHelper {
public:
    PaginationHelper() = delete;

    static constexpr int kMaxPages = 50;

    // "page", "per_page", "paginate" "true", then "with" when given (even empty), "search" when
    // not empty (untrimmed), then every entry of `extra`, replacing an entry of the same key in
    // its place.
    static ApiQuery paginatedQuery(int page, int perPage, const std::optional<QString>& search,
                                   const std::optional<QString>& withRelations = std::nullopt,
                                   const ApiQuery& extra = {});

    // `data` is the answer's "data" field: a paginator object whose "data" holds the rows (the
    // paging fields beside them), or a bare list. `reader` turns a row map into a record.
    // Throws ApiException "Format de réponse inattendu" for any other shape or a row that is
    // not a map.
    template <class T, class Reader>
    static PaginatedResult<T> parseList(const Json& data, Reader&& reader) {
        PaginatedResult<T> out;
        const JsonArray* rows = rowsOf(data, out.meta);
        if (!rows) return out;
        out.data.reserve(qsizetype(rows->size()));
        std::optional<JsonText::SharedTexts> texts;
        if (rows->size() >= JsonText::SharedTexts::kMinItems) texts.emplace();
        for (const Json& row : *rows) {
            const JsonObject* map = row.if_object();
            if (!map) throw badRow(row);
            try {
                out.data.append(reader(*map));
            } catch (const std::invalid_argument& e) {  // a nested value of the wrong shape
                throw badShape(e.what());
            }
        }
        return out;
    }

    // The records of `data`, a bare list or a paginator object's "data" list (its paging block not
    // read), for the reads that take one page or none. Throws ApiException "Format de réponse
    // inattendu" for any other shape, a paginator without a "data" list included, and JsonRecords'
    // type error for a row that is not a map.
    template <class T>
    static QList<T> parseRecords(const Json& data) {
        const Json& rows = JsonRecords::listOrPage(data);
        if (!rows.is_array()) throw unexpectedFormat();
        return JsonRecords::strictList<T>(rows, "data");
    }

    // What collectPagesAtOnce gives: every row in page order and page 1's paging block (its last page
    // and total tell whether kMaxPages cut the walk).
    template <class T>
    struct Collected {
        QList<T> rows;
        std::optional<PaginationMeta> meta;
    };

    // Loads page 1, then every other page up to its last (at most kMaxPages) at once, and gives
    // all records in page order: on a slow link the walk costs two round trips, not one per page.
    // Page 1 alone when it has no paging block or is the last page. A failing page fails the walk.
    // `loader` is called once per page; each call's task must hold what it needs by value.
    template <class T>
    static QCoro::Task<Collected<T>> collectPagesAtOnce(std::function<QCoro::Task<PaginatedResult<T>>(int)> loader) {
        Collected<T> out;
        PaginatedResult<T> first = co_await loader(1);
        out.rows = std::move(first.data);
        out.meta = first.meta;
        if (!first.meta || first.meta->currentPage >= first.meta->lastPage || first.meta->lastPage <= 1) co_return out;
        const int last = std::min(first.meta->lastPage, kMaxPages);
        std::vector<QCoro::Task<PaginatedResult<T>>> rest;
        rest.reserve(size_t(last - 1));
        for (int page = 2; page <= last; ++page) rest.push_back(loader(page));
        for (QCoro::Task<PaginatedResult<T>>& task : rest) {
            PaginatedResult<T> result = co_await std::move(task);
            out.rows.append(std::move(result.data));
        }
        co_return out;
    }

    // Loads pages 1, 2, … (at most kMaxPages) one after the other and gives all records in page
    // order; stops after a page without paging block or on the last page (by the page's own
    // number or by the number asked for). A failing page fails the whole walk.
    template <class T>
    static QCoro::Task<QList<T>> collectAllPages(std::function<QCoro::Task<PaginatedResult<T>>(int)> loader) {
        QList<T> all;
        for (int page = 1; page <= kMaxPages; ++page) {
            PaginatedResult<T> result = co_await loader(page);
            all.append(std::move(result.data));
            if (!result.meta) break;
            // The page asked for counts too: a server that keeps answering "page 1 of 2" stops here.
            if (result.meta->currentPage >= result.meta->lastPage || page >= result.meta->lastPage) break;
        }
        co_return all;
    }

private:
    // The rows of `data` (nullptr for an empty list) and its paging block; throws on a wrong shape.
    static const JsonArray* rowsOf(const Json& data, std::optional<PaginationMeta>& meta);
    static ApiException badRow(const Json& row);
    static ApiException unexpectedFormat();
    static ApiException badShape(const char* detail);
};
