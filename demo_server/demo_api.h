// The demo back end's request handling: one table of routes over the generic store. Most routes
// are a collection's list, read, create, update or delete (DemoApi::resource); the few with a rule
// of their own (sign-in, bulk saves, payments, documents) are handlers in the demo_routes_*.cpp
// files. A new route is one line in one of those tables.
#pragma once

#include "core/utils/pagination_meta.h"
#include "demo_server/demo_store.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct DemoFilePart {
    QString name;
    QString filename;
    QString contentType;
    QByteArray content;
};

struct DemoRequest {
    QString method;
    QString path;              // under /api/v1, "/students/12"
    QStringList params;        // what the "*" segments of the route matched, in order
    QMap<QString, QString> query;
    QMap<QString, QString> headers;  // lower-case names
    QByteArray body;
    std::optional<JsonObject> json;  // the body, when it is a JSON object
    QList<DemoFilePart> files;
    std::optional<JsonObject> user;  // the signed-in user (absent on open routes)
    std::optional<JsonObject> degreeSchool;  // the one named by X-Degree-School-Id

    QString param(int i) const { return params.value(i); }
    QString header(const QString& name) const { return headers.value(name.toLower()); }
    // A text field of the JSON body or of the multipart form, trimmed; empty when absent.
    QString field(const char* key) const;
};

struct DemoResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QMap<QByteArray, QByteArray> headers;
};

// How a collection's records are shown: the foreign keys whose record is nested beside them, or
// (`many`) the records of another collection whose `key` names this one, nested as a list with
// its "<nested>_count", or (`idList`) the records whose ids the list under `key` holds, nested as
// a list in that order.
struct DemoRelation {
    const char* key;         // "class_room_id"
    const char* nested;      // "class_room"
    const char* collection;  // "class_rooms"
    bool many = false;
    bool idList = false;  // "option_ids" -> "options"
};

// How a list route filters and pages its collection.
struct DemoListOptions {
    enum class Paging { OnRequest, Always, Never };
    Paging paging = Paging::OnRequest;
    // Keys the "*" segments of the path filter on, in order ("degree_school_id").
    QStringList pathKeys;
    // Fixed conditions (key = text).
    QMap<QString, QString> where;
    int defaultPerPage = 15;
};
// What a create route asks of its body.
struct DemoWriteOptions {
    // Keys a create must carry, with the French name the error gives.
    QList<QPair<QString, QString>> required;
    // Keys set on a create from the degree school of the request when absent.
    bool scopeToDegreeSchool = false;
};

// A route as its table names it: the verb and the pattern ("GET", "/students/*").
struct DemoRoute {
    QString method;
    QString pattern;
    bool open = false;  // answered without a session
};

// What a guard decided for one request.
struct DemoVerdict {
    std::optional<DemoResponse> refusal;  // set: the request ends with this answer
    // Set on a list the user may ask but whose rows are not all his: the rows of the answer (its
    // "data" list, or the page's "data") that are kept.
    std::function<bool(const JsonObject&)> keep;
};

class DemoApi {
public:
    using Handler = std::function<DemoResponse(const DemoRequest&)>;
    // Asked before a signed-in request reaches its handler, with the route it matched.
    using Guard = std::function<DemoVerdict(const DemoRequest&, const DemoRoute&)>;

    explicit DemoApi(DemoStore& store);

    DemoStore& store() { return m_store; }

    // --- the route table -------------------------------------------------------------------
    // `pattern` is under /api/v1; a "*" segment matches one segment (handed in `params`).
    void on(const char* method, const QString& pattern, Handler handler, bool open = false);
    DemoResponse handle(DemoRequest request);
    // Every route of the table, in the order they were added.
    std::vector<DemoRoute> routes() const;
    void setGuard(Guard guard) { m_guard = std::move(guard); }
    // Runs a request's handler once the guard let it through: the data model's rules, which may
    // answer in its place.
    using Rules = std::function<DemoResponse(const DemoRequest&, const DemoRoute&, const Handler&)>;
    void setRules(Rules rules) { m_rules = std::move(rules); }

    using ListOptions = DemoListOptions;
    using WriteOptions = DemoWriteOptions;
    // GET list, POST create, GET/PUT/PATCH/DELETE one, on `path` and `path/*`.
    void resource(const QString& path, const QString& collection, ListOptions list = {}, WriteOptions write = {});
    // `open`: answered without a session (what the sign-up page reads before an account exists).
    void list(const QString& path, const QString& collection, ListOptions options = {}, bool open = false);
    void show(const QString& path, const QString& collection);
    void create(const QString& path, const QString& collection, WriteOptions options = {});
    void update(const QString& path, const QString& collection);
    void remove(const QString& path, const QString& collection);

    // --- how records are shown -------------------------------------------------------------
    // Each related record nested beside its key also names itself by uuid ("regime_id" gives
    // "regime" and "regime_uuid"), and a write may name it either way. The postal addresses of a
    // school or a section ("addresses") get their city, province and country nested.
    void relate(const QString& collection, std::vector<DemoRelation> relations);
    // The record with its related records nested (`depth` levels).
    JsonObject present(const QString& collection, const JsonObject& row, int depth = 2) const;
    JsonArray presentAll(const QString& collection, const std::vector<JsonObject>& rows, int depth = 2) const;
    // The relations a request names in "with", in the records' own spelling, each with the paths
    // that lead to it ("classInstallment.paymentInstallment" gives "class_installment" and
    // "class_installment.payment_installment"); nullopt when the request has no "with" (its
    // records are then shown with all their relations). An empty "with" asks for none.
    static std::optional<QSet<QString>> askedRelations(const DemoRequest& req);
    // Related records already shown in one answer, by collection, id and depth: the rows of a
    // list that share one (the payments of a section share its degree school) shape it once.
    using ShownRecords = QHash<QString, std::optional<JsonObject>>;
    // `present` with, on the record's own level, only the relations `only` names (all when null),
    // and the related records kept in `shown` across the rows of one answer (when given).
    JsonObject present(const QString& collection, const JsonObject& row, int depth, const QSet<QString>* only,
                       ShownRecords* shown) const;

    // The records a list route answers: the store's rows filtered by the path keys, the query
    // (any key the records carry), "search" over their texts and the request's degree school.
    std::vector<JsonObject> filtered(const QString& collection, const DemoRequest& req, const ListOptions& options) const;
    // The test `filtered` puts each row to (it holds what it needs: it outlives the request).
    DemoStore::Predicate listFilter(const QString& collection, const DemoRequest& req, const ListOptions& options) const;
    // Answers `rows` as a list or a paginator, as the request and the options ask.
    // `shape`, when given, makes each answered row (else the collection's relations are nested).
    using Shape = std::function<JsonObject(const JsonObject&)>;
    DemoResponse listAnswer(const QString& collection, std::vector<JsonObject> rows, const DemoRequest& req,
                            const ListOptions& options, const Shape& shape = {}) const;
    // The same answer for the rows `filtered` gives, where a page copies its own rows only.
    DemoResponse listAnswerFromStore(const QString& collection, const DemoRequest& req, const ListOptions& options,
                                     const Shape& shape = {}) const;

    // --- answers ---------------------------------------------------------------------------
    static DemoResponse ok(const Json& data, const QString& message = QStringLiteral("Opération réussie"), int status = 200);
    static DemoResponse created(const Json& data, const QString& message = QStringLiteral("Enregistrement créé avec succès"));
    static DemoResponse failure(int status, const QString& message);
    static DemoResponse notFound(const QString& message = QStringLiteral("Enregistrement introuvable"));
    // 422 with the Laravel shape: {"message", "errors": {field: [texts]}}.
    static DemoResponse invalid(const QMap<QString, QString>& errors);
    static DemoResponse pdf(const QByteArray& bytes, const QString& fileName);
    // A missing required field as 422, or nullopt when all are there.
    static std::optional<DemoResponse> missing(const DemoRequest& req, const QList<QPair<QString, QString>>& required);

    // Foreign keys the app sends as uuids or decimal texts ("degree_school_id": "8d2e…"), or by
    // uuid under their own name ("regime_uuid"), become the numeric ids the store relates and
    // filters on; unknown ones are left as sent.
    JsonObject normalizeKeys(const QString& collection, JsonObject row) const;
    // The collection a foreign key of `collection` names: its relation, else "<key minus _id>s".
    QString targetOf(const QString& collection, const QString& key) const;

    // A write's body laid over a held record: each key at the top level, and also inside each
    // nested record of the row that holds that key, unless the body sends that record itself (a
    // student keeps his names in "person": a PUT of "last_name" changes "person.last_name" too).
    // A "full_name" beside changed name parts is made again from them. An object the body sends
    // replaces the one held.
    static void layOver(JsonObject& row, const JsonObject& changes);
    // The record `key` names with the body (its keys normalised) laid over it, kept; nullopt
    // when there is none.
    std::optional<JsonObject> updateRecord(const QString& collection, const QString& key, const JsonObject& body);

    // The id of the record `collection` holds under `key` (id or uuid), 0 when none.
    qint64 idOf(const QString& collection, const QString& key) const;
    // The request's degree school id, 0 when the request names none.
    static qint64 degreeSchoolId(const DemoRequest& req);

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
        bool open = false;
    };
    static void narrow(DemoResponse& answer, const std::function<bool(const JsonObject&)>& keep);
    static bool paged(const DemoRequest& req, const ListOptions& options);
    static PaginationMeta pageOf(int total, const DemoRequest& req, const ListOptions& options);
    JsonArray answerRows(const QString& collection, const std::vector<JsonObject>& rows, const Shape& shape) const;
    DemoResponse pageAnswer(const QString& collection, const std::vector<JsonObject>& rows, const PaginationMeta& meta,
                            const Shape& shape) const;
    // `shown`: the record answered itself, not one nested in another.
    // `only`: the relations of this level to nest (all without it); `memo`: see ShownRecords.
    JsonObject nest(const QString& collection, JsonObject row, int depth, bool shown = false,
                    const QSet<QString>* only = nullptr, ShownRecords* memo = nullptr) const;
    void nestPlace(JsonObject& address) const;

    std::vector<Route> m_routes;
    Guard m_guard;
    Rules m_rules;
    QMap<QString, std::vector<DemoRelation>> m_relations;
    DemoStore& m_store;
};

// Small readers shared by the handlers.
namespace DemoJson {
qint64 id(const JsonObject& row, const char* key = "id");
QString text(const JsonObject& row, const char* key);
// The object a key holds, null when it holds none.
const JsonObject* object(const JsonObject& row, const char* key);
double number(const JsonObject& row, const char* key);
// A key's value compared as text ("12" matches 12).
bool sameText(const Json* value, const QString& text);
Json str(const QString& text);
}  // namespace DemoJson
