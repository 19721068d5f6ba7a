// The data model's rules held for every write the routes take, whoever wrote the route: a
// deletion refused while something uses the record (422, saying what), the records that go or are
// cleared with it, a write naming a record that is not there refused (422) rather than landing on
// another, unique keys on create and edit, the numbers a create is given, the bounds a write
// keeps, and validated records left as they are (409). What each collection declares is in
// DemoSchema.
#pragma once

#include "demo_server/demo_api.h"
#include "demo_server/demo_schema.h"

#include <mutex>
#include <optional>
#include <vector>

class DemoRules {
public:
    explicit DemoRules(DemoApi& api);

    // Answers the request with `handler` when the rules let it through.
    DemoResponse apply(const DemoRequest& req, const DemoRoute& route, const DemoApi::Handler& handler);

    // An agent leaves a section: what he held there is ended or cleared as the references to
    // users declare (his classes' titularships, his courses).
    static void leaveSection(DemoStore& store, qint64 userId, qint64 degreeSchoolId);

private:
    struct Step {
        enum class Kind { remove, clear, end } kind;
        const DemoSchema::Reference* reference;  // for clear: the key cleared
        QString collection;
        qint64 id;
        qint64 target;  // for clear: the record it named
    };
    // Why `row` cannot be deleted (something uses it, it holds money), none when it can; `plan`
    // gathers what goes or is cleared with it, `depth` bounds the records followed.
    std::optional<QString> blocked(const QString& collection, const JsonObject& row, std::vector<Step>* plan,
                                   int depth) const;
    void carryOut(const std::vector<Step>& plan);
    std::optional<DemoResponse> validated(const QString& collection, const JsonObject& row, const DemoRequest& req,
                                          bool deleting) const;
    std::optional<DemoResponse> dangling(const QString& collection, const JsonObject& body) const;
    std::optional<DemoResponse> duplicate(const QString& collection, const JsonObject& row, qint64 self) const;
    std::optional<DemoResponse> outOfBounds(const QString& collection, const JsonObject& row,
                                            const JsonObject* held) const;
    void takeFlags(const QString& collection, qint64 id);

    DemoApi& m_api;
    DemoStore& m_store;
    // One write under the rules at a time: what is checked is what the write finds.
    std::mutex m_writes;
};
