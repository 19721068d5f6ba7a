// Fees and payments (with what remains to pay), the treasury and the payroll.
#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QUuid>

#include <boost/json.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

const QString kPayments = QStringLiteral("payments");

// This area's writes take the degree school of the request unless told otherwise.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped = true) { return writeNeeds(fields, scoped); }

// Amounts in whole cents, so that sums of payments never drift.
qint64 cents(const JsonObject& row, const char* key) { return qint64(std::llround(DemoJson::number(row, key) * 100)); }
// Expects a count that is not negative; the payment POST refuses zero and below before calling it.
// The second part is padded to two digits, so 12345 gives "123.45" and 5 gives "0.05", not "0.5".
QString amountText(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// What the payments of one answer share, read from the store once per answer rather than once
// per payment: each student's payments per tranche, and each student's enrolments. A list asked
// "with" some relations nests those only (the class's fees tab asks for none: it reads the
// section's payments by the hundred).
class PaymentShapes {
public:
    // Without a value for asked, there is no filter: present gets a null pointer and enrolments
    // are nested. An empty set is different: it is a filter that lets no relation through.
    PaymentShapes(const DemoApi& api, DemoStore& store, std::optional<QSet<QString>> asked = std::nullopt)
        : m_api(api), m_store(store), m_asked(std::move(asked)) {}

    // A payment as the lists read it, with what remains of its tranche for that student.
    JsonObject answer(const JsonObject& payment) {
        // The totals must be in place before anything is computed below. Later calls return at
        // once, which is what makes a list cost one pass instead of one per row.
        load();
        JsonObject out = m_api.present(kPayments, payment, 3, m_asked ? &*m_asked : nullptr, &m_shown);
        // Both ids are read from the stored payment and not from out, whose fields depend on what
        // present does with the relations.
        const qint64 student = DemoJson::id(payment, "student_id"), tranche = DemoJson::id(payment, "class_installment_id");
        // The student's enrolments with their class: the receipt prints the class of the payment's year.
        if (wantsEnrolments())
            if (JsonObject* nested = out.contains("student") ? out["student"].if_object() : nullptr)
                (*nested)["registrations"] = enrolments(student);
        // A tranche that can't be found leaves due at 0, so the remaining amount is then 0 as
        // well.
        qint64 due = 0;
        if (const auto ci = m_store.findById(QStringLiteral("class_installments"), tranche)) due = cents(*ci, "amount");
        qint64 paid = 0;
        // Only payments up to and including this one count, by id, so the figure is what remained
        // just after it. With 100.00 due, payment 1 of 40.00 and payment 2 of 30.00, payment 1
        // shows 60 and payment 2 shows 30. The order inside the list doesn't matter, as ids are
        // compared.
        for (const auto& [id, amount] : m_paid.value({student, tranche}))
            if (id <= DemoJson::id(payment)) paid += amount;
        // The subtraction stays in whole cents and becomes a decimal only here. Paying 120.00 on a
        // tranche of 100.00 gives 0, not -20.
        out["remaining_amount"] = double(std::max<qint64>(0, due - paid)) / 100.0;
        return out;
    }

private:
    // Decides both whether load gathers the registrations and whether answer nests them. The two
    // must agree, or answer would nest an empty list for a student who has enrolments.
    bool wantsEnrolments() const { return !m_asked || m_asked->contains(QStringLiteral("student.registrations")); }

    // Takes a snapshot on first use and never refreshes it. A payment stored afterwards is not in
    // the totals, so an instance belongs to one answer and must be built after any insert that the
    // answer has to reflect.
    void load() {
        if (m_loaded) return;
        m_loaded = true;
        // One pass over each collection; nothing is copied but the keys a payment's answer needs.
        m_store.count(kPayments, [this](const JsonObject& p) {
            // count is used here as a plain walk over the collection: the work is the side effect
            // of the predicate, which returns false for each row because the resulting count is
            // not used.
            m_paid[{DemoJson::id(p, "student_id"), DemoJson::id(p, "class_installment_id")}].append({DemoJson::id(p), cents(p, "amount")});
            return false;
        });
        if (!wantsEnrolments()) return;
        m_store.count(QStringLiteral("registrations"), [this](const JsonObject& r) {
            m_registrations[DemoJson::id(r, "student_id")].append(DemoJson::id(r));
            return false;
        });
    }
    // Expects load to have run with enrolments wanted. A student without any gives an empty array
    // rather than a missing key.
    JsonArray enrolments(qint64 student) {
        JsonArray out;
        for (const qint64 id : m_registrations.value(student)) {
            const std::optional<JsonObject> r = m_store.findById(QStringLiteral("registrations"), id);
            // Only ids were kept by load, so the row is fetched again here and left out if it is
            // no longer found.
            if (!r) continue;
            // The null filter means that the relations asked for on the payment list don't
            // restrict what an enrolment shows.
            JsonObject item = m_api.present(QStringLiteral("registrations"), *r, 2, nullptr, &m_shown);
            // The enrolment is placed inside its student, so a student inside the enrolment would
            // only repeat the parent.
            item.erase("student");
            out.push_back(std::move(item));
        }
        return out;
    }

    // Held by reference: the api and the store must outlive this object, including the copies of
    // the handler that keep it alive through a shared pointer.
    const DemoApi& m_api;
    DemoStore& m_store;
    std::optional<QSet<QString>> m_asked;
    // The same object goes into the present calls for payments and for enrolments, so it lasts for
    // the whole answer and is dropped with it.
    DemoApi::ShownRecords m_shown;
    bool m_loaded = false;
    QHash<QPair<qint64, qint64>, QList<QPair<qint64, qint64>>> m_paid;  // (student, tranche): (payment id, cents)
    QHash<qint64, QList<qint64>> m_registrations;                        // student: registration ids
};

// For answers that hold a single payment. It builds a new PaymentShapes, and so walks both
// collections again, which is why lists go through paymentList instead.
JsonObject paymentAnswer(const DemoApi& api, DemoStore& store, const JsonObject& payment) {
    return PaymentShapes(api, store).answer(payment);
}

// The shapes are created per request, so the totals are those of the moment. The shared pointer
// lets copies of the row callback use one instance; holding it by value would give each copy its
// own load and its own totals.
DemoResponse paymentList(const DemoApi& api, DemoStore& store, const DemoRequest& req, const DemoApi::ListOptions& options) {
    auto shapes = std::make_shared<PaymentShapes>(api, store, DemoApi::askedRelations(req));
    return api.listAnswerFromStore(kPayments, req, options, [shapes](const JsonObject& row) { return shapes->answer(row); });
}

// Registers a POST that only sets the status of the row named by the path. The status pointer is
// kept by the handler and read at each request, so it must point to text that lives as long as the
// api, such as a string literal.
void statusAction(DemoApi& api, const QString& path, const QString& collection, const char* status) {
    api.on("POST", path, [&api, collection, status](const DemoRequest& req) {
        JsonObject change;
        change["status"] = status;
        // Only the status key is sent to the store, and an empty result becomes a not-found
        // answer.
        const auto row = api.store().update(collection, req.param(0), change);
        if (!row) return DemoApi::notFound();
        return DemoApi::ok(api.present(collection, *row), QStringLiteral("Opération enregistrée"));
    });
}

}  // namespace

// Handlers registered here run long after this function has returned. Capturing store by reference
// is still valid, because it refers to the object that the api hands out and not to a local. Local
// helpers and options, on the other hand, have to be captured by value.
void registerFinance(DemoApi& api) {
    DemoStore& store = api.store();

    // The pair holds the JSON key that is required and the French label that goes with it.
    api.resource(QStringLiteral("/fee-types"), QStringLiteral("fee_types"), {}, needs({{"title", "intitulé"}}));
    api.resource(QStringLiteral("/payment-installments"), QStringLiteral("payment_installments"), {}, needs({{"title", "intitulé"}}));
    api.list(QStringLiteral("/payment-installments/fee-type/*"), QStringLiteral("payment_installments"), byPath({"fee_type_id"}));
    api.resource(QStringLiteral("/class-installments"), QStringLiteral("class_installments"), {}, needs({{"amount", "montant"}}));
    api.list(QStringLiteral("/class-installments/payment-installment/*"), QStringLiteral("class_installments"),
             byPath({"payment_installment_id"}, Paging::Never));
    // The amounts of one tranche for many levels and options at once: each pair's amount is
    // updated when the tranche has one, created otherwise.
    api.on("POST", QStringLiteral("/class-installments"), [&api, &store](const DemoRequest& req) {
        // The tranche is required at the top level because it is shared by the whole list, then
        // copied into the rows below.
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("payment_installment_id"), QStringLiteral("tranche")}})) return *refused;
        const Json* list = req.json->if_contains("installments");
        if (!list || !list->is_array())
            return DemoApi::invalid({{QStringLiteral("installments"), QStringLiteral("Le champ montants est obligatoire.")}});
        const QString kCollection = QStringLiteral("class_installments");
        // The shared fields and the rows both pass through normalizeKeys before their ids are
        // compared with stored ones or saved.
        const JsonObject common = api.normalizeKeys(kCollection, *req.json);
        JsonArray saved;
        for (const Json& item : list->get_array()) {
            // An entry that is not an object is passed over without an error, so the answer can
            // hold fewer rows than were sent.
            if (!item.is_object()) continue;
            JsonObject row = api.normalizeKeys(kCollection, item.get_object());
            // Shared values win over those of the entry itself. This also gives the row its
            // tranche id, which the lookup below compares.
            for (const char* key : {"payment_installment_id", "school_year_id", "degree_school_id"})
                if (common.contains(key)) row[key] = common.at(key);
            // The store is read again for each entry, so a level and option pair sent twice in one
            // request creates a row the first time and updates it the second: the later amount
            // stands.
            const auto held = store.select(kCollection, [&](const JsonObject& r) {
                return DemoJson::id(r, "payment_installment_id") == DemoJson::id(row, "payment_installment_id") &&
                       DemoJson::id(r, "level_id") == DemoJson::id(row, "level_id") &&
                       DemoJson::id(r, "option_id") == DemoJson::id(row, "option_id");
            });
            if (!held.empty()) {
                JsonObject change;
                // Only the amount of a held row changes. An entry without an amount writes 0 here,
                // whereas in the insert branch the row is stored without that key.
                change["amount"] = row.contains("amount") ? row.at("amount") : Json(0);
                saved.push_back(api.present(kCollection, *store.update(kCollection, QString::number(DemoJson::id(held.front())), change)));
            } else {
                saved.push_back(api.present(kCollection, store.insert(kCollection, row).record));
            }
        }
        return DemoApi::ok(saved, QStringLiteral("Montants enregistrés avec succès"));
    });

    DemoApi::ListOptions paged;
    paged.paging = Paging::Always;
    api.on("GET", QStringLiteral("/payments"), [&api, &store, paged](const DemoRequest& req) { return paymentList(api, store, req, paged); });
    const DemoApi::ListOptions byStudent = byPath({"student_id"});
    api.on("GET", QStringLiteral("/payments/student/*"), [&api, &store, byStudent](const DemoRequest& req) {
        // The request is const, so a copy is changed. Payments store the numeric student_id, and
        // the path part is turned into that id for the filter to match; idOf gives 0 when there is
        // no such student.
        DemoRequest r = req;
        r.params = {QString::number(api.idOf(QStringLiteral("students"), req.param(0)))};
        return paymentList(api, store, r, byStudent);
    });
    const DemoApi::ListOptions byTranche = byPath({"class_installment_id"});
    api.on("GET", QStringLiteral("/payments/class-installment/*"), [&api, &store, byTranche](const DemoRequest& req) {
        // Same conversion as for students: the filter compares class_installment_id, which is
        // stored as a number.
        DemoRequest r = req;
        r.params = {QString::number(api.idOf(QStringLiteral("class_installments"), req.param(0)))};
        return paymentList(api, store, r, byTranche);
    });
    // A payment names its student and tranche; a replayed uuid answers the first. Its receipt
    // number comes from the payments' sequence.
    api.on("POST", QStringLiteral("/payments"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("amount"), QStringLiteral("montant")},
                                                  {QStringLiteral("student_id"), QStringLiteral("élève")},
                                                  {QStringLiteral("class_installment_id"), QStringLiteral("tranche")}}))
            return *refused;
        // Comes before the other checks, so a retry gets its first payment back without a second
        // row being stored. Since the remaining amount counts payments up to that id, later
        // payments don't alter it in the replayed answer. A request without a uuid skips this
        // step.
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(kPayments, uuid)) return DemoApi::created(paymentAnswer(api, store, *held));
        // The two references are resolved first and then refused separately, so that the error
        // names the field at fault. An id of 0 stands for an unknown student.
        const qint64 student = api.idOf(QStringLiteral("students"), req.field("student_id"));
        const auto tranche = store.find(QStringLiteral("class_installments"), req.field("class_installment_id"));
        if (!student) return DemoApi::invalid({{QStringLiteral("student_id"), QStringLiteral("L'élève sélectionné n'existe pas.")}});
        if (!tranche) return DemoApi::invalid({{QStringLiteral("class_installment_id"), QStringLiteral("La tranche sélectionnée n'existe pas.")}});
        JsonObject row = *req.json;
        // The test is made on rounded cents, so an amount such as 0.004 becomes 0 and is refused
        // rather than stored as "0.00".
        const qint64 amount = cents(row, "amount");
        if (amount <= 0) return DemoApi::invalid({{QStringLiteral("amount"), QStringLiteral("Le montant doit être supérieur à zéro.")}});
        // What remains of the tranche bounds it, as it bounds an edit (the data model's rule).
        row["amount"] = str(amountText(amount));
        // From here on, values sent by the client for these keys are replaced: references become
        // numeric ids, the section and year come from the tranche, and the user is the one making
        // the request.
        row["student_id"] = student;
        row["class_installment_id"] = DemoJson::id(*tranche);
        row["degree_school_id"] = DemoJson::id(*tranche, "degree_school_id");
        row["school_year_id"] = DemoJson::id(*tranche, "school_year_id");
        row["user_id"] = DemoJson::id(*req.user);
        // Paid in the tranche's currency, into the register that takes the section's student
        // payments: the dashboards count it there, in that currency only.
        if (const auto fee = store.findById(QStringLiteral("payment_installments"), DemoJson::id(*tranche, "payment_installment_id")))
            if (const qint64 currency = DemoJson::id(*fee, "currency_id")) row["currency_id"] = currency;
        // A result of 0 means no register, and the key is then left as it was sent. The currency
        // above works the same way when the fee is not found or has none.
        if (const qint64 reg = DemoLedger::studentPaymentsRegister(store, DemoJson::id(*tranche, "degree_school_id"))) row["cash_register_id"] = reg;
        const auto put = store.insert(kPayments, row);
        // Built from the inserted record and not from row, because the remaining amount is
        // computed from the payment's id. The insert comes first so that this payment is part of
        // the totals.
        return DemoApi::created(paymentAnswer(api, store, put.record), QStringLiteral("Paiement enregistré avec succès"));
    });
    // One payment by id or by the uuid the app gave it: a create whose answer was lost is looked up here.
    api.on("GET", QStringLiteral("/payments/*"), [&api, &store](const DemoRequest& req) {
        const auto row = store.find(kPayments, req.param(0));
        if (!row) return DemoApi::notFound(QStringLiteral("Paiement introuvable"));
        return DemoApi::ok(paymentAnswer(api, store, *row), QStringLiteral("Enregistrement récupéré avec succès"));
    });
    api.update(QStringLiteral("/payments/*"), kPayments);
    api.remove(QStringLiteral("/payments/*"), kPayments);

    registerTreasury(api);

    // --- payroll ---------------------------------------------------------------------------------
    struct PayrollPart {
        const char* path;
        const char* collection;
    };
    // None of these requires a field. GET on profiles and on runs is registered again further down
    // with handlers of their own, so this loop has to stay ahead of them.
    for (const PayrollPart& p : {PayrollPart{"/payroll/component-categories", "payroll_component_categories"},
                                 PayrollPart{"/payroll/components", "payroll_components"},
                                 PayrollPart{"/payroll/functions", "payroll_functions"},
                                 PayrollPart{"/payroll/grades", "payroll_grades"},
                                 PayrollPart{"/payroll/staff-categories", "payroll_staff_categories"},
                                 PayrollPart{"/payroll/advances", "payroll_advances"},
                                 PayrollPart{"/payroll/loans", "payroll_loans"},
                                 PayrollPart{"/payroll/periods", "payroll_periods"},
                                 PayrollPart{"/payroll/runs", "payroll_runs"},
                                 PayrollPart{"/payroll/profiles", "payroll_profiles"},
                                 PayrollPart{"/payroll/confirmations", "payroll_confirmations"}})
        api.resource(QString::fromLatin1(p.path), QString::fromLatin1(p.collection), {}, needs({}));
    for (const char* action : {"validate", "unvalidate", "close", "cancel"}) {
        // Built once and shared by the passes of the loop. An action added to the list above needs
        // an entry here: a missing key would give a null pointer, which statusAction would then
        // try to store as text.
        static const QMap<QString, const char*> status{{QStringLiteral("validate"), "validated"},
                                                       {QStringLiteral("unvalidate"), "draft"},
                                                       {QStringLiteral("close"), "closed"},
                                                       {QStringLiteral("cancel"), "cancelled"}};
        statusAction(api, QStringLiteral("/payroll/periods/*/") + QString::fromLatin1(action), QStringLiteral("payroll_periods"),
                     status.value(QString::fromLatin1(action)));
    }
    statusAction(api, QStringLiteral("/payroll/runs/*/validate"), QStringLiteral("payroll_runs"), "validated");
    statusAction(api, QStringLiteral("/payroll/runs/*/unvalidate"), QStringLiteral("payroll_runs"), "draft");
    // The payroll settings of a section: a default until written.
    const auto settingsOf = [&store](qint64 ds) {
        // Returns a list, but the PUT below updates the row it finds instead of adding another, so
        // the callers work with the first.
        return store.select(QStringLiteral("payroll_settings"), [ds](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
    };
    api.on("GET", QStringLiteral("/payroll/settings"), [&api, settingsOf](const DemoRequest& req) {
        // The section named in the query comes first; when it is absent or unknown, idOf gives 0
        // and the section of the request is used.
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const auto held = settingsOf(ds);
        if (!held.empty()) return DemoApi::ok(held.front());
        // The default is only answered, not stored, so reading the settings leaves the collection
        // unchanged.
        return DemoApi::ok(JsonObject{{"degree_school_id", ds}, {"currency", "USD"}, {"currency_code", "USD"}, {"pay_day", 28}});
    });
    api.on("PUT", QStringLiteral("/payroll/settings"), [&api, &store, settingsOf](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        JsonObject row = *req.json;
        // Set after the body is copied, to replace whatever form of the id was sent. settingsOf
        // compares numeric ids and would not find the row again otherwise.
        row["degree_school_id"] = ds;
        const auto held = settingsOf(ds);
        if (!held.empty())
            return DemoApi::ok(*store.update(QStringLiteral("payroll_settings"), QString::number(DemoJson::id(held.front())), row));
        return DemoApi::ok(store.insert(QStringLiteral("payroll_settings"), row).record, QStringLiteral("Paramètres enregistrés"));
    });
    // A component's rules, and the steps the demo has no engine for (they answer as done).
    // Rules name their component by its numeric id; the path names it by uuid or id.
    api.on("GET", QStringLiteral("/payroll/components/*/rules"), [&api, &store](const DemoRequest& req) {
        // Resolved before the select because the stored rules carry the numeric id.
        const qint64 component = api.idOf(QStringLiteral("payroll_components"), req.param(0));
        JsonArray rules;
        for (const JsonObject& rule : store.select(QStringLiteral("payroll_rules"), [component](const JsonObject& r) {
                 return DemoJson::id(r, "component_id") == component;
             }))
            rules.push_back(rule);
        return DemoApi::ok(rules);
    });
    api.on("POST", QStringLiteral("/payroll/components/*/rules"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        JsonObject row = *req.json;
        // The path decides the component, even if the body names another one. The numeric form is
        // what the GET above looks for.
        row["component_id"] = api.idOf(QStringLiteral("payroll_components"), req.param(0));
        return DemoApi::created(store.insert(QStringLiteral("payroll_rules"), row).record);
    });
    api.update(QStringLiteral("/payroll/rules/*"), QStringLiteral("payroll_rules"));
    api.remove(QStringLiteral("/payroll/rules/*"), QStringLiteral("payroll_rules"));
    // A new formula version becomes the component's current one (first of its formula_versions).
    api.on("POST", QStringLiteral("/payroll/components/*/formula-versions"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // The whole component is needed here and not only its id, as its present list of versions
        // is extended below.
        const auto component = store.find(QStringLiteral("payroll_components"), req.param(0));
        if (!component) return DemoApi::notFound();
        JsonObject row = *req.json;
        row["component_id"] = DemoJson::id(*component);
        // Inserted before the list is built, so that the copy placed in the component is the
        // stored record and not the bare body.
        const JsonObject version = store.insert(QStringLiteral("payroll_formula_versions"), row).record;
        // The new version goes in front and the older ones keep their order: a component holding
        // [v1] ends up with [v2, v1]. If formula_versions is missing or is not an array, the list
        // starts with the new version alone.
        JsonArray versions{version};
        if (const auto it = component->find("formula_versions"); it != component->end() && it->value().is_array())
            for (const Json& v : it->value().as_array()) versions.push_back(v);
        store.update(QStringLiteral("payroll_components"), QString::number(DemoJson::id(*component)), {{"formula_versions", versions}});
        return DemoApi::created(version);
    });

    // --- payroll personnel -----------------------------------------------------------------------
    // Profiles, runs, advances and loans name their agent by the user's numeric id; the app knows
    // agents by their user uuid (as the assignments give them), so the answers name them by uuid.
    const auto sectionOf = [&api](const DemoRequest& req, const QString& given) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), given);
        return ds ? ds : DemoApi::degreeSchoolId(req);
    };
    // Takes the row by value, so the uuid and the nested summaries go into the answer while the
    // stored profile keeps its numeric user_id, which the sync relies on to find it.
    const auto presentProfile = [&store](JsonObject row) {
        if (const auto user = store.find(QStringLiteral("users"), QString::number(DemoJson::id(row, "user_id")))) {
            row["user_id"] = str(DemoJson::text(*user, "uuid"));
            // A name already held by the profile is kept; the user's name only fills the gap.
            if (!row.contains("agent_name")) row["agent_name"] = str(DemoJson::text(*user, "name"));
        }
        // Adds a short summary beside the reference and leaves the reference itself in place. When
        // nothing is found, the nested key is not added.
        const auto nest = [&](const char* key, const char* collection, const char* nested) {
            if (const auto found = store.find(QString::fromLatin1(collection), DemoJson::text(row, key)))
                row[nested] = JsonObject{{"uuid", str(DemoJson::text(*found, "uuid"))}, {"id", DemoJson::id(*found)},
                                         {"code", str(DemoJson::text(*found, "code"))}, {"name", str(DemoJson::text(*found, "name"))}};
        };
        nest("payroll_grade_id", "payroll_grades", "grade");
        nest("payroll_staff_category_id", "payroll_staff_categories", "staff_category");
        nest("payroll_function_id", "payroll_functions", "payroll_function");
        // Collected apart and assigned after the loop, because the iterator points into row.
        // Entries whose function is not found are dropped, and counts_for_salary is true unless
        // the entry says otherwise.
        JsonArray functions;
        if (const auto it = row.find("payroll_functions"); it != row.end() && it->value().is_array())
            for (const Json& entry : it->value().as_array())
                if (const JsonObject* f = entry.if_object())
                    if (const auto found = store.find(QStringLiteral("payroll_functions"), DemoJson::text(*f, "payroll_function_id")))
                        functions.push_back(JsonObject{{"uuid", str(DemoJson::text(*found, "uuid"))},
                                                       {"name", str(DemoJson::text(*found, "name"))},
                                                       {"counts_for_salary", f->contains("counts_for_salary") ? f->at("counts_for_salary") : Json(true)}});
        // When no entry could be resolved, the list held by the profile is left as it is rather
        // than emptied.
        if (!functions.empty()) row["payroll_functions"] = functions;
        return row;
    };
    api.on("GET", QStringLiteral("/payroll/profiles"), [&store, sectionOf, presentProfile](const DemoRequest& req) {
        const qint64 ds = sectionOf(req, req.query.value(QStringLiteral("degree_school_id")));
        JsonArray rows;
        for (const JsonObject& row : store.select(QStringLiteral("payroll_profiles"), [ds](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds;
             }))
            rows.push_back(presentProfile(row));
        return DemoApi::ok(rows);
    });
    // A sync lays the fields sent over the agent's profile of the section (made on first use).
    api.on("POST", QStringLiteral("/payroll/profiles/sync"), [&api, &store, sectionOf, presentProfile](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // The user is checked before anything is written, so an unknown agent never gets a
        // profile.
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        if (!user) return DemoApi::notFound(QStringLiteral("Agent introuvable"));
        const qint64 ds = sectionOf(req, req.field("degree_school_id"));
        JsonObject changes = *req.json;
        // Written over the copied body: the app sends a uuid, while the lookup below and
        // presentProfile both work with the numeric id.
        changes["user_id"] = user;
        changes["degree_school_id"] = ds;
        // Accounts added here get their id, and the split lines naming them follow.
        if (auto it = changes.find("bank_accounts"); it != changes.end() && it->value().is_array()) {
            // The accounts must have their uuid before the split lines are handled, since those
            // copy it as their destination. Accounts that already have one keep it, so existing
            // references stay valid.
            JsonArray& accounts = it->value().as_array();
            for (Json& a : accounts)
                if (JsonObject* account = a.if_object(); account && (!account->contains("uuid") || account->at("uuid").is_null()))
                    (*account)["uuid"] = str(QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (auto splits = changes.find("payment_splits"); splits != changes.end() && splits->value().is_array())
                for (Json& line : splits->value().as_array())
                    if (JsonObject* l = line.if_object(); l && l->at("destination_id").is_null())
                        for (const Json& a : accounts)
                            if (DemoJson::text(a.as_object(), "treasury_account_id") == DemoJson::text(*l, "treasury_account_id"))
                                (*l)["destination_id"] = a.as_object().at("uuid");
        }
        // User and section together identify a profile, so an agent working in two sections has
        // two of them.
        const auto held = store.select(QStringLiteral("payroll_profiles"), [&](const JsonObject& r) {
            return DemoJson::id(r, "user_id") == user && DemoJson::id(r, "degree_school_id") == ds;
        });
        // On an update, only the fields sent are passed on. The result can be dereferenced because
        // the row was selected just before.
        const JsonObject saved = held.empty()
                                     ? store.insert(QStringLiteral("payroll_profiles"), changes).record
                                     : *store.update(QStringLiteral("payroll_profiles"), QString::number(DemoJson::id(held.front())), changes);
        return DemoApi::ok(presentProfile(saved), QStringLiteral("Profil paie enregistré"));
    });
    // As with profiles, the change from numeric id to uuid is made on a copy, and the stored run
    // keeps the id that the calculate handler searches by.
    const auto presentRun = [&store](JsonObject row) {
        if (const auto user = store.find(QStringLiteral("users"), QString::number(DemoJson::id(row, "user_id"))))
            row["user_id"] = str(DemoJson::text(*user, "uuid"));
        return row;
    };
    api.on("GET", QStringLiteral("/payroll/runs"), [&api, &store, presentRun](const DemoRequest& req) {
        // The period is turned into its numeric id because that is how calculate stores it in the
        // run.
        const qint64 period = api.idOf(QStringLiteral("payroll_periods"), req.query.value(QStringLiteral("payroll_period_id")));
        JsonArray rows;
        for (const JsonObject& row : store.select(QStringLiteral("payroll_runs"), [period](const JsonObject& r) {
                 return DemoJson::id(r, "payroll_period_id") == period;
             }))
            rows.push_back(presentRun(row));
        return DemoApi::ok(rows);
    });
    // One agent's run: the demo has no pay engine; the manual amounts sent become the run's lines.
    api.on("POST", QStringLiteral("/payroll/runs/calculate"), [&api, &store, presentRun](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 period = api.idOf(QStringLiteral("payroll_periods"), req.field("payroll_period_id"));
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        if (!period || !user) return DemoApi::notFound();
        // Each input becomes one line: {"BONUS": 50} gives a line with code and code_snapshot
        // "BONUS", amount 50 and the same value in its details. Without an inputs object the run
        // is stored with no lines.
        JsonArray items;
        if (const auto it = req.json->find("inputs"); it != req.json->end() && it->value().is_object())
            for (const auto& entry : it->value().as_object())
                items.push_back(JsonObject{{"code", entry.key()}, {"code_snapshot", entry.key()}, {"amount", entry.value()},
                                           {"calculation_details", JsonObject{{"source", "input"}, {"value", entry.value()}}}});
        // Calculating again replaces the whole items list, so lines from an earlier call don't add
        // up, and the status is written as draft again.
        JsonObject run{{"payroll_period_id", period}, {"user_id", user}, {"status", "draft"}, {"items", items}};
        // Period and agent together identify a run, so repeating a calculation updates the held
        // run and keeps its id.
        const auto held = store.select(QStringLiteral("payroll_runs"), [&](const JsonObject& r) {
            return DemoJson::id(r, "payroll_period_id") == period && DemoJson::id(r, "user_id") == user;
        });
        const JsonObject saved = held.empty() ? store.insert(QStringLiteral("payroll_runs"), run).record
                                              : *store.update(QStringLiteral("payroll_runs"), QString::number(DemoJson::id(held.front())), run);
        return DemoApi::ok(presentRun(saved), QStringLiteral("Paie calculée"));
    });
    // Last: its routes take the place of the generic ones above.
    registerPayrollMonth(api);
}

}  // namespace DemoRoutes
