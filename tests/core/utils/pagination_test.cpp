/*
 * Checks the pagination helpers from building a request to gathering every page. Small readers,
 * Row and Record, turn JSON maps into values, so the list parsers can be tried on good, odd and
 * refused bodies without real models. The page-walking tests pass in coroutine lambdas that play
 * the server: they log what was asked and answer with a chosen block, and that block decides
 * whether the walk goes on. Helpers in the unnamed namespaces build the input or flatten results
 * into something easy to compare.
 */
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_helper.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include <stdexcept>

namespace {

// The parse result is dereferenced without a check, so the text must be valid JSON. Bodies such as
// "42" or "null" qualify, since they are complete JSON values.
Json json(const char* text) { return *JsonText::parse(QByteArray(text)); }

// Defaults match what readRow gives for a map with neither key: id 0 and an empty name.
struct Row {
    qint64 id = 0;
    QString name;
};

// A missing id becomes 0 and a missing name becomes empty, so the reader itself accepts incomplete
// rows. An id sent as text is read as a number too: "3" gives 3.
Row readRow(const JsonObject& map) {
    return {JsonParse::asIntOr(JsonParse::field(map, "id"), 0), JsonParse::asText(map, "name").value_or(QString())};
}

// Passes only when parseList throws an ApiException with the generic format message and no field
// errors. An exception of another type is not caught here and fails the calling test.
void expectUnexpectedFormat(const Json& data) {
    try {
        PaginationHelper::parseList<Row>(data, readRow);
        // ADD_FAILURE records the failure without returning, so a caller looping over several
        // bodies still tries the remaining ones.
        ADD_FAILURE() << "no error for " << JsonText::serialize(data);
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Format de réponse inattendu"));
        EXPECT_TRUE(e.errors().isEmpty());
    }
}

// The query's items as "key=value&…", unencoded, in order.
QString queryText(const ApiQuery& query) {
    // Flattening the items into one string makes a single comparison cover the keys, the values
    // and their order. Nothing is percent-encoded, so a blank in a value stays visible.
    QStringList parts;
    for (const auto& [key, value] : query.items()) parts << key + u'=' + value;
    return parts.join(u'&');
}

// One pagination block as the server might send it, with the whole struct expected from it. Fields
// left out of the designated initializer keep their defaults and are compared as well.
struct MetaCase {
    const char* json;
    PaginationMeta expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the JSON text of a case
// instead of its raw bytes. It must stay in the same namespace as MetaCase to be found.
void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.json; }

}  // namespace

TEST(PaginationHelper, PaginatedQuery_AllParts_InOrderExtraLast) {
    // The extra item must come after the built-in ones, and "with" before "search", although the
    // search is passed first.
    const ApiQuery q = PaginationHelper::paginatedQuery(2, 20, QStringLiteral("abc"), QStringLiteral("degree"),
                                                        {{QStringLiteral("degree_school_id"), QStringLiteral("ds-1")}});
    EXPECT_EQ(queryText(q),
              QStringLiteral("page=2&per_page=20&paginate=true&with=degree&search=abc&degree_school_id=ds-1"));
}

TEST(PaginationHelper, PaginatedQuery_EmptySearchAndEmptyWith_SearchLeftOutWithKept) {
    // An empty search is dropped, while an empty "with" is sent as "with=". Leaving the last
    // argument out, as the next call does, removes "with" altogether.
    EXPECT_EQ(queryText(PaginationHelper::paginatedQuery(1, 15, QString(), QString())),
              QStringLiteral("page=1&per_page=15&paginate=true&with="));
    // Only emptiness drops the search. Its surrounding blanks are not trimmed, so " a " goes out
    // as typed.
    EXPECT_EQ(queryText(PaginationHelper::paginatedQuery(1, 15, QStringLiteral(" a "))),
              QStringLiteral("page=1&per_page=15&paginate=true&search= a "));
}

TEST(PaginationHelper, PaginatedQuery_ExtraPage_ReplacesThePageInPlace) {
    // An extra item whose key is already present overrides the value at its existing position:
    // page 2 becomes 9 and stays first. "sort_by" is new, so it is appended. Sending "page" twice
    // would fail this comparison.
    const ApiQuery q = PaginationHelper::paginatedQuery(
        2, 20, std::nullopt, std::nullopt,
        {{QStringLiteral("page"), 9}, {QStringLiteral("sort_by"), QStringLiteral("name")}});
    EXPECT_EQ(queryText(q), QStringLiteral("page=9&per_page=20&paginate=true&sort_by=name"));
}

class PaginationMetaTest : public ::testing::TestWithParam<MetaCase> {};

TEST_P(PaginationMetaTest, FromJson_Block_ReadsOrDefaults) {
    // The case is bound by reference to the parameter held by GoogleTest, and its JSON is added to
    // the message to identify a failing block.
    const auto& c = GetParam();
    EXPECT_EQ(PaginationMeta::fromJson(json(c.json)), c.expected) << c.json;
}

// Without "last_page" the value is derived by rounding up: 31 rows at 15 per page give 3, 30 give
// 2. No rows, a negative total, or a page size of zero or below gives 1, so there is no division
// by zero. The huge total at 1 per page is held to 1 << 30, which is 1073741824. Numbers sent as
// text are read, and unreadable values fall back to the defaults.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PaginationMetaTest,
    ::testing::Values(
        MetaCase{R"({"total":31,"per_page":15})", {.lastPage = 3, .perPage = 15, .total = 31}},
        MetaCase{R"({"total":30,"per_page":15})", {.lastPage = 2, .perPage = 15, .total = 30}},
        MetaCase{R"({"total":0,"per_page":15})", {.lastPage = 1, .perPage = 15, .total = 0}},
        MetaCase{R"({"total":31,"per_page":0})", {.lastPage = 1, .perPage = 0, .total = 31}},
        MetaCase{R"({"total":31,"per_page":-5})", {.lastPage = 1, .perPage = -5, .total = 31}},
        MetaCase{R"({"total":-4,"per_page":15})", {.lastPage = 1, .perPage = 15, .total = -4}},
        MetaCase{R"({"total":2147483647,"per_page":1})", {.lastPage = 1 << 30, .perPage = 1, .total = 2147483647}},
        MetaCase{R"({"last_page":"4","current_page":"2","per_page":"10","total":"35","from":"11","to":20})",
                 {.currentPage = 2, .from = 11, .lastPage = 4, .perPage = 10, .to = 20, .total = 35}},
        MetaCase{R"({"current_page":"x","per_page":null,"total":"many","from":"?"})", {}},
        MetaCase{R"({})", {.currentPage = 1, .lastPage = 1, .perPage = 15, .total = 0}}));

TEST(PaginationMeta, HasNextPage_OnlyBeforeTheLastPage) {
    EXPECT_TRUE((PaginationMeta{.currentPage = 1, .lastPage = 2}.hasNextPage()));
    EXPECT_FALSE((PaginationMeta{.currentPage = 2, .lastPage = 2}.hasNextPage()));
    // A current page beyond the last one, 3 of 2, must also say no, so the test has to be "less
    // than" and not "different from".
    EXPECT_FALSE((PaginationMeta{.currentPage = 3, .lastPage = 2}.hasNextPage()));
}

TEST(PaginationMeta, ToJson_SixKeysInOrderAbsentAsNull) {
    const PaginationMeta meta{.currentPage = 1, .lastPage = 3, .perPage = 15, .total = 31};
    // "from" and "to" were not set, yet their keys are written as null. The text comparison also
    // fixes the key order.
    EXPECT_EQ(JsonText::serialize(meta.toJson()),
              R"({"current_page":1,"from":null,"last_page":3,"per_page":15,"to":null,"total":31})");
    // Reading the written block back must give an equal struct, which also shows that the null
    // "from" and "to" return as absent.
    EXPECT_EQ(PaginationMeta::fromJson(Json(meta.toJson())), meta);
}

TEST(PaginationMeta, FromJson_NotAMap_ArgumentError) {
    // Missing or unreadable fields have defaults, but a block that is not a map has none: it
    // raises std::invalid_argument rather than an ApiException.
    EXPECT_THROW(PaginationMeta::fromJson(json("[1]")), std::invalid_argument);
}

TEST(PaginationHelper, ParseList_Paginator_RowsAndBlockFromSameLevel) {
    // The block's fields sit beside "data", not in a nested object, and both must be read from
    // that one map. The second row has no name and is still accepted.
    const auto result = PaginationHelper::parseList<Row>(
        json(R"({"current_page":2,"data":[{"id":"3","name":"Aïcha"},{"id":4}],"last_page":5,"per_page":2,"total":9})"),
        readRow);
    ASSERT_EQ(result.data.size(), 2);
    EXPECT_EQ(result.data[0].id, 3);
    EXPECT_EQ(result.data[0].name, QStringLiteral("Aïcha"));
    EXPECT_EQ(result.data[1].id, 4);
    ASSERT_TRUE(result.meta);
    EXPECT_EQ(result.meta->currentPage, 2);
    EXPECT_EQ(result.meta->lastPage, 5);
    EXPECT_TRUE(result.meta->hasNextPage());
}

TEST(PaginationHelper, ParseList_DataNullOrNotAList_EmptyWithBlock) {
    // Here the "data" key exists but holds no list. parseList takes that as zero rows and still
    // reads the block, where a total of 0 gives last page 1.
    for (const char* body : {R"({"data":null,"total":0})", R"({"data":{"x":1},"total":0})"}) {
        const auto result = PaginationHelper::parseList<Row>(json(body), readRow);
        EXPECT_TRUE(result.data.isEmpty()) << body;
        ASSERT_TRUE(result.meta) << body;
        EXPECT_EQ(result.meta->lastPage, 1);
    }
}

TEST(PaginationHelper, ParseList_BareList_RecordsWithoutBlock) {
    // A bare list has nowhere to carry a block, so meta stays empty. The walking functions rely on
    // this absence to know that there is nothing more to ask.
    const auto result = PaginationHelper::parseList<Row>(json(R"([{"id":1},{"id":2}])"), readRow);
    EXPECT_EQ(result.data.size(), 2);
    EXPECT_FALSE(result.meta);
}

TEST(PaginationHelper, ParseList_WrongShapes_UnexpectedFormat) {
    // A map without "data", a scalar, null and an HTML page sent as a string are all refused. In
    // the last two bodies one bad element after a good row refuses the whole list instead of being
    // skipped.
    for (const char* body : {R"({"items":[]})", "42", "null", R"("<html><body>Erreur</body></html>")",
                             R"([{"id":1},7])", R"({"data":[{"id":1},"x"]})"})
        expectUnexpectedFormat(json(body));
}

TEST(PaginationHelper, ParseList_ReaderMeetsWrongNestedShape_UnexpectedFormat) {
    // The row itself is a valid map, so the outer shape passes. The trouble starts only inside the
    // reader, which wants a map under "person" and meets the text "Jean".
    const auto nestedReader = [](const JsonObject& map) {
        const JsonObject& person = JsonParse::asObjectMap(JsonParse::field(map, "person"));
        return Row{0, JsonParse::asText(person, "name").value_or(QString())};
    };
    try {
        PaginationHelper::parseList<Row>(json(R"({"data":[{"person":"Jean"}]})"), nestedReader);
        FAIL() << "no error";
    } catch (const ApiException& e) {
        // A failure met while reading a row must reach the caller with the same type and message
        // as a wrong outer shape.
        EXPECT_EQ(e.message(), QStringLiteral("Format de réponse inattendu"));
    }
}

namespace {

// parseRecords is given no reader argument, unlike parseList. The static fromJson supplies the
// conversion, so its name and signature matter.
struct Record {
    qint64 id = 0;
    static Record fromJson(const JsonObject& map) { return {JsonParse::asIntOr(JsonParse::field(map, "id"), 0)}; }
};

// Reduces the records to their ids, so that count and order can be checked with one list
// comparison.
QList<qint64> recordIds(const Json& data) {
    QList<qint64> out;
    for (const Record& r : PaginationHelper::parseRecords<Record>(data)) out << r.id;
    return out;
}

}  // namespace

TEST(PaginationHelper, ParseRecords_BareListOrOnePage_RecordsInOrder) {
    EXPECT_EQ(recordIds(json(R"([{"id":1},{"id":"2"}])")), (QList<qint64>{1, 2}));
    // Only the rows of the given page are returned. The last page being 4 does not trigger further
    // reading here.
    EXPECT_EQ(recordIds(json(R"({"current_page":1,"data":[{"id":3}],"last_page":4})")), QList<qint64>{3});
    // An empty list under "data" is a valid answer with no rows, unlike a null "data", which is
    // refused.
    EXPECT_TRUE(recordIds(json(R"({"data":[]})")).isEmpty());
}

TEST(PaginationHelper, ParseRecords_WrongShapes_UnexpectedFormatOrTheRowsTypeError) {
    // Unlike parseList, a paginator whose "data" is null or not a list is refused: no read here
    // takes "no rows" from it.
    for (const char* body : {R"({"data":null})", R"({"data":{"data":[]}})", R"({"items":[]})", "42", "null"}) {
        try {
            PaginationHelper::parseRecords<Record>(json(body));
            ADD_FAILURE() << "no error for " << body;
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Format de réponse inattendu")) << body;
        }
    }
    // The outer shape is right here, so the error comes from the second row, the number 7. It
    // keeps its own type, std::invalid_argument, and its message names "data" and the kind of
    // value received.
    try {
        PaginationHelper::parseRecords<Record>(json(R"({"data":[{"id":1},7]})"));
        FAIL() << "a row that is not a map was read";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Donnée invalide pour « data » : objet attendu, nombre reçu."));
    }
}

namespace {

// Builds a page holding one row. Passing std::nullopt imitates a server that sends a bare list.
PaginatedResult<int> page(int value, std::optional<PaginationMeta> meta) { return {{value}, meta}; }

}  // namespace

TEST(PaginationHelper, CollectAllPages_ServerRepeatsPageOne_StopsAfterPageTwo) {
    QList<int> asked;
    const auto all =
        TestSupport::await(PaginationHelper::collectAllPages<int>([&asked](int n) -> QCoro::Task<PaginatedResult<int>> {
            asked << n;
            // The block says page 1 of 2 whatever was asked, so hasNextPage() stays true on each
            // answer. The walk must therefore count its own requests: trusting the reported
            // current page would make it go on after page 2.
            co_return page(n, PaginationMeta{.currentPage = 1, .lastPage = 2});
        }));
    EXPECT_EQ(asked, (QList<int>{1, 2}));
    EXPECT_EQ(all, (QList<int>{1, 2}));
}

TEST(PaginationHelper, CollectAllPages_PagesNeverEnd_StopsAfterFifty) {
    int calls = 0;
    const auto all =
        TestSupport::await(PaginationHelper::collectAllPages<int>([&calls](int n) -> QCoro::Task<PaginatedResult<int>> {
            ++calls;
            // The last page moves ahead with each answer, so the block alone would never end the
            // walk. The cap does, after 50 requests, and the rows already read are returned
            // without an error.
            co_return page(n, PaginationMeta{.currentPage = n, .lastPage = n + 1});
        }));
    EXPECT_EQ(calls, 50);
    EXPECT_EQ(all.size(), 50);
    EXPECT_EQ(all.last(), 50);
}

TEST(PaginationHelper, CollectAllPages_LastPageReached_RecordsInPageOrder) {
    QList<int> asked;
    const auto all =
        TestSupport::await(PaginationHelper::collectAllPages<int>([&asked](int n) -> QCoro::Task<PaginatedResult<int>> {
            asked << n;
            // Rows are ten times the page number, so a list of requested numbers cannot pass for
            // the list of rows.
            co_return page(n * 10, PaginationMeta{.currentPage = n, .lastPage = 3});
        }));
    EXPECT_EQ(asked, (QList<int>{1, 2, 3}));
    EXPECT_EQ(all, (QList<int>{10, 20, 30}));
}

TEST(PaginationHelper, CollectAllPages_NoBlock_AsksPageOneOnly) {
    int calls = 0;
    const auto all =
        TestSupport::await(PaginationHelper::collectAllPages<int>([&calls](int n) -> QCoro::Task<PaginatedResult<int>> {
            ++calls;
            // With no block there is no sign of a next page, so one request is enough and its rows
            // are the result.
            co_return page(n, std::nullopt);
        }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(all, QList<int>{1});
}

TEST(PaginationHelper, CollectAllPages_FailingPage_FailsTheWalk) {
    int calls = 0;
    // The counter is captured by reference and so has to outlive the walk, which is moved into the
    // await further down.
    auto walk = PaginationHelper::collectAllPages<int>([&calls](int n) -> QCoro::Task<PaginatedResult<int>> {
        ++calls;
        // An exception thrown inside a coroutine is stored in its task and rethrown where the task
        // is awaited, so it passes through the walk to the test.
        if (n == 2) throw ApiException(QStringLiteral("Serveur indisponible"), {}, 503);
        co_return page(n, PaginationMeta{.currentPage = n, .lastPage = 4});
    });
    try {
        TestSupport::await(std::move(walk));
        FAIL() << "no error";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Serveur indisponible"));
        EXPECT_EQ(e.statusCode(), 503);
    }
    // Page 1 succeeded and page 2 failed. Pages 3 and 4 must not be asked, and the row of page 1
    // is not handed back as a partial result.
    EXPECT_EQ(calls, 2);
}

// Page 1 tells the last page; every other page is asked before any of them has answered, the
// rows come in page order whatever order the pages answer in, the cap holds and a failing page
// fails the walk.
TEST(PaginationHelper, CollectPagesAtOnce_AsksTheOtherPagesTogether) {
    QList<int> asked;
    int answered = 0;
    QList<int> answeredBeforeAsking;
    const auto loader = [&](int n) -> QCoro::Task<PaginatedResult<int>> {
        // Both records are made before the first suspension, so they show the state at the moment
        // the page is asked.
        asked << n;
        answeredBeforeAsking << answered;
        // Page 2 waits 60 ms and the others 10 ms, so pages 3 and 4 normally answer before it.
        // Joining rows in order of arrival would then give 10, 30, 40, 20.
        co_await QCoro::sleepFor(std::chrono::milliseconds(n == 2 ? 60 : 10));
        ++answered;
        co_return page(n * 10, PaginationMeta{.currentPage = n, .lastPage = 4, .total = 4});
    };
    const auto all = TestSupport::await(PaginationHelper::collectPagesAtOnce<int>(loader));
    EXPECT_EQ(asked, (QList<int>{1, 2, 3, 4}));
    // Page 1 is asked when nothing has answered, then pages 2, 3 and 4 when only page 1 has.
    // Asking them one after another would give 0, 1, 2, 3.
    EXPECT_EQ(answeredBeforeAsking, (QList<int>{0, 1, 1, 1}));
    EXPECT_EQ(all.rows, (QList<int>{10, 20, 30, 40}));
    ASSERT_TRUE(all.meta);
    EXPECT_EQ(all.meta->lastPage, 4);

    int calls = 0;
    const auto capped = TestSupport::await(
        PaginationHelper::collectPagesAtOnce<int>([&calls](int n) -> QCoro::Task<PaginatedResult<int>> {
            ++calls;
            // The server announces 80 pages, more than the cap. Each row equals its page number,
            // so the last row also tells which page was the last one read.
            co_return page(n, PaginationMeta{.currentPage = n, .lastPage = 80});
        }));
    EXPECT_EQ(calls, PaginationHelper::kMaxPages);
    EXPECT_EQ(capped.rows.last(), PaginationHelper::kMaxPages);

    // Page 3 fails while pages 1 and 2 succeed. The error must still surface rather than yield a
    // list with a hole in it.
    auto failing = PaginationHelper::collectPagesAtOnce<int>([](int n) -> QCoro::Task<PaginatedResult<int>> {
        if (n == 3) throw ApiException(QStringLiteral("Serveur indisponible"), {}, 503);
        co_return page(n, PaginationMeta{.currentPage = n, .lastPage = 3});
    });
    EXPECT_THROW(TestSupport::await(std::move(failing)), ApiException);
}
