// Schools and the structure of the year: sections, years, degrees, levels, options, terms,
// periods, exams, study days and hours, domains, geography, and the academic contexts.
#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_images.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_teaching.h"

#include <QColor>
#include <QHash>
#include <QSet>

#include <QDateTime>

#include <boost/json.hpp>

#include <algorithm>
#include <variant>
#include <mutex>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

// This area's writes are not scoped to a degree school unless told so.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped = false) { return writeNeeds(fields, scoped); }

// The degree school a context read is about: "degree_school_id" of the query, else the header's.
qint64 contextDegreeSchool(const DemoApi& api, const DemoRequest& req) {
    // The query value goes through idOf, where 0 means that no record matched. An empty or unknown
    // key therefore does not give an error: the read falls back quietly to the section named by
    // the request's header.
    const QString asked = req.query.value(QStringLiteral("degree_school_id"));
    if (!asked.isEmpty())
        if (const qint64 id = api.idOf(QStringLiteral("degree_schools"), asked)) return id;
    return DemoApi::degreeSchoolId(req);
}

// Answers 0 when the section does not exist, which includes a section id of 0. The filters further
// down read a degree of 0 as "no degree to add", so callers can pass the result on without testing
// it.
qint64 degreeOf(DemoStore& store, qint64 degreeSchool) {
    const auto ds = store.findById(QStringLiteral("degree_schools"), degreeSchool);
    return ds ? DemoJson::id(*ds, "degree_id") : 0;
}

bool idIs(const JsonObject& row, const char* key, qint64 id) { return DemoJson::id(row, key) == id; }

// The postal address a school or section form sends as flat fields, kept as the record's
// address ("addresses"); on an update only what is sent changes.
void foldAddress(DemoApi& api, const JsonObject& body, JsonObject& row) {
    // These are the flat fields that belong to the address. The update handler for schools and
    // sections erases the same names, plus "address_uuid", from its changes, so a field added here
    // has to be added there too or it will also be stored flat on the record.
    static const char* const keys[] = {"commune", "avenue", "number", "city_id", "lat", "long", "altitude"};
    bool sent = false;
    for (const char* key : keys) sent = sent || body.contains(key);
    // With none of the address fields in the body the row is left exactly as it came. An
    // "address_uuid" sent alone does not create an address.
    if (!sent) return;
    // The starting point is the address already in the row. An update must therefore pass a copy
    // of the stored record, while a create passes a fresh row and starts from an empty address.
    // Anything other than an array of objects counts as no address.
    JsonArray addresses = row.contains("addresses") && row.at("addresses").is_array() ? row.at("addresses").as_array() : JsonArray();
    JsonObject address = !addresses.empty() && addresses.front().is_object() ? addresses.front().as_object() : JsonObject();
    for (const char* key : keys) {
        // A field missing from the body keeps its former value, while one sent as null is present
        // and is written as null. Each field sent is also taken off the row, so that it lives in
        // the address alone.
        if (!body.contains(key)) continue;
        address[key] = body.at(key);
        row.erase(key);
    }
    // An address keeps the uuid it has. The one sent is taken only when there is none yet, and
    // only if it is a string, so repeated updates do not change the address's identity.
    if (const Json* uuid = body.if_contains("address_uuid"); uuid && uuid->is_string() && !address.contains("uuid")) address["uuid"] = *uuid;
    row.erase("address_uuid");
    // The city decides the rest. Its key is replaced by the numeric id, then the province is read
    // from the city and the country from the province, so the three ids agree. A city 12 in
    // province 3 of country 1 gives province_id 3 and country_id 1, whatever was stored before.
    // This also runs when the city was not sent, from the one already in the address.
    if (const qint64 city = api.idOf(QStringLiteral("cities"), DemoJson::text(address, "city_id"))) {
        address["city_id"] = city;
        if (const auto c = api.store().findById(QStringLiteral("cities"), city)) {
            address["province_id"] = DemoJson::id(*c, "province_id");
            if (const auto p = api.store().findById(QStringLiteral("provinces"), DemoJson::id(*c, "province_id")))
                address["country_id"] = DemoJson::id(*p, "country_id");
        }
    }
    // Whole place objects kept beside the ids would still describe the former city after a move,
    // so they are dropped and the ids alone are stored.
    address.erase("city");
    address.erase("province");
    address.erase("country");
    // Only the first address is edited. Further entries of the array stay as they are and keep
    // their order.
    if (addresses.empty()) addresses.push_back(address);
    else addresses.front() = address;
    row["addresses"] = std::move(addresses);
}

// Takes the first year whose "is_current" is the JSON value true; a number 1 or a string "true"
// does not match. Without such a year the result is 0, and an assignment created at that time
// carries a school_year_id of 0.
qint64 currentYear(DemoStore& store) {
    for (const JsonObject& y : store.select(QStringLiteral("school_years")))
        if (y.contains("is_current") && y.at("is_current") == true) return DemoJson::id(y);
    return 0;
}

// A new section of a school; the one who creates it runs it (an administrator's assignment).
std::variant<JsonObject, QMap<QString, QString>> newDegreeSchool(DemoApi& api, const DemoRequest& req, const JsonObject& item,
                                                                 const QString& schoolKey) {
    // The result is either the section's record or a map of field names to French messages, and
    // callers must look at which one they hold before reading it. The signed-in user is
    // dereferenced below, so a route that calls this needs one.
    DemoStore& store = api.store();
    // The three checks all run before the function gives up, so a form with no title and an
    // unknown degree gets both messages at once. Nothing is written while the map holds an entry.
    QMap<QString, QString> errors;
    const QString title = DemoJson::text(item, "title").trimmed();
    if (title.isEmpty()) errors.insert(QStringLiteral("title"), QStringLiteral("Le champ nom de la section est obligatoire."));
    const qint64 school = api.idOf(QStringLiteral("schools"), schoolKey);
    if (!school) errors.insert(QStringLiteral("school_id"), QStringLiteral("L'école est introuvable."));
    const qint64 degree = api.idOf(QStringLiteral("degrees"), DemoJson::text(item, "degree_id"));
    if (!degree) errors.insert(QStringLiteral("degree_id"), QStringLiteral("Le degré est introuvable."));
    if (!errors.isEmpty()) return errors;
    // The row is built from chosen fields instead of copying the item, so other fields a form
    // sends are not stored. The optional uuid and motto are added next, and foldAddress adds the
    // address from the item itself.
    JsonObject row{{"title", DemoJson::str(title)}, {"school_id", school}, {"degree_id", degree}, {"user_id", DemoJson::id(*req.user)}};
    if (const Json* uuid = item.if_contains("uuid"); uuid && uuid->is_string()) row["uuid"] = *uuid;
    if (const Json* motto = item.if_contains("motto")) row["motto"] = *motto;
    foldAddress(api, item, row);
    const DemoStore::Inserted put = store.insert(QStringLiteral("degree_schools"), row);
    // The assignment is made only when the insert reports a new record, so a create that yields an
    // existing section does not touch its assignments.
    if (put.created) {
        const qint64 ds = DemoJson::id(put.record);
        const qint64 user = DemoJson::id(*req.user);
        const bool assigned = store.count(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
            return DemoJson::id(a, "user_id") == user && DemoJson::id(a, "degree_school_id") == ds;
        }) > 0;
        // One assignment per user and section is enough, so nothing is added when the store
        // already holds one for this pair, whatever its role or year.
        if (!assigned)
            store.insert(QStringLiteral("degree_assignments"),
                         {{"user_id", user}, {"degree_school_id", ds}, {"school_year_id", currentYear(store)},
                          {"role", JsonObject{{"name", "admin"}, {"title", "Administrateur"}}}, {"is_active", true}});
    }
    return put.record;
}

}  // namespace

// Registers each route of this area on the given api. The handlers run long after this function
// has returned and hold references to the api and its store, so both must outlive them. Helper
// lambdas declared here are locals and have to be captured by value; "store" is itself a
// reference, so capturing it by reference reaches the store and not a dead local.
void registerStructure(DemoApi& api) {
    DemoStore& store = api.store();

    // Schools (the platform administrator's pages as well as the owner's).
    api.list(QStringLiteral("/schools"), QStringLiteral("schools"));
    api.show(QStringLiteral("/schools/*"), QStringLiteral("schools"));
    api.remove(QStringLiteral("/schools/*"), QStringLiteral("schools"));
    // A school created from the app: its address kept as its record's, the creator its owner.
    api.on("POST", QStringLiteral("/schools"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("name"), QStringLiteral("nom")},
                                                  {QStringLiteral("city_id"), QStringLiteral("ville")}}))
            return *refused;
        // The body is dereferenced from here on, so the check for missing fields has to stay in
        // front. The flat address fields are still in the normalized row at this point;
        // foldAddress moves them into "addresses".
        JsonObject row = api.normalizeKeys(QStringLiteral("schools"), *req.json);
        foldAddress(api, *req.json, row);
        // Both ids are set after the body has been copied, so they replace values of the same name
        // in it.
        row["owner_id"] = DemoJson::id(*req.user);
        row["user_id"] = DemoJson::id(*req.user);
        // A status in the body is kept, and "pending" puts the school on the /schools/pending
        // list. A body without one gives a school that is approved at once.
        if (!row.contains("registration_status")) row["registration_status"] = "approved";
        return DemoApi::created(api.present(QStringLiteral("schools"), store.insert(QStringLiteral("schools"), row).record));
    });
    // An update of a school or a section: the address it sends becomes the record's.
    const auto addressedUpdate = [&api, &store](const QString& collection) -> DemoApi::Handler {
        // Makes one handler per collection. The collection name is captured by value because the
        // parameter is gone by the time a request arrives.
        return [&api, &store, collection](const DemoRequest& req) {
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            const auto held = store.find(collection, req.param(0));
            if (!held) return DemoApi::notFound();
            JsonObject changes = api.normalizeKeys(collection, *req.json);
            // The address is folded into a copy of the stored record and not into the changes,
            // because the changes hold only what was sent. If the record has an avenue and the
            // body sends just a number, the folded address has both, and the whole array then goes
            // into the changes.
            JsonObject addressed = *held;
            foldAddress(api, *req.json, addressed);
            if (addressed.contains("addresses")) changes["addresses"] = addressed.at("addresses");
            // Without this the flat fields left by normalizeKeys would be saved on the record next
            // to the "addresses" array that already contains them.
            for (const char* key : {"commune", "avenue", "number", "city_id", "lat", "long", "altitude", "address_uuid"}) changes.erase(key);
            // The update's result is dereferenced without a test because the same key was found a
            // few lines earlier.
            return DemoApi::ok(api.present(collection, *store.update(collection, req.param(0), changes)),
                               QStringLiteral("Enregistrement mis à jour avec succès"));
        };
    };
    // PUT and PATCH share the handler, so a PUT also treats its body as a set of changes and a
    // client need not send the whole record.
    const DemoApi::Handler updateSchool = addressedUpdate(QStringLiteral("schools"));
    api.on("PUT", QStringLiteral("/schools/*"), updateSchool);
    api.on("PATCH", QStringLiteral("/schools/*"), updateSchool);
    // The platform administrator removes a school with its sections and their assignments.
    api.on("DELETE", QStringLiteral("/schools/*/purge"), [&store](const DemoRequest& req) {
        const auto school = store.find(QStringLiteral("schools"), req.param(0));
        if (!school) return DemoApi::notFound(QStringLiteral("École introuvable"));
        const qint64 id = DemoJson::id(*school);
        // Records go from the bottom up: the assignments of a section, the section, then the
        // school. The loops walk lists that select has built from its filter, so removing records
        // inside them does not disturb the iteration. The ids become text because remove takes the
        // same kind of key as a path does.
        for (const JsonObject& ds : store.select(QStringLiteral("degree_schools"), [id](const JsonObject& r) { return DemoJson::id(r, "school_id") == id; })) {
            const qint64 dsId = DemoJson::id(ds);
            for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"),
                                                    [dsId](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == dsId; }))
                store.remove(QStringLiteral("degree_assignments"), QString::number(DemoJson::id(a)));
            store.remove(QStringLiteral("degree_schools"), QString::number(dsId));
        }
        store.remove(QStringLiteral("schools"), QString::number(id));
        return DemoApi::ok(Json(nullptr), QStringLiteral("École supprimée définitivement"));
    });
    // The copy of a school's data to its own server: the demo has no school server, so a copy is
    // done as soon as it is asked.
    api.on("POST", QStringLiteral("/schools/*/local-sync/request"), [&store](const DemoRequest& req) {
        const auto school = store.find(QStringLiteral("schools"), req.param(0));
        if (!school) return DemoApi::notFound(QStringLiteral("École introuvable"));
        // The job is stored already finished, with the direction as sent. Its record is what the
        // GET route below finds, so a client that polls sees "completed" and 100 percent on its
        // first call.
        JsonObject job{{"school_id", DemoJson::id(*school)}, {"direction", DemoJson::str(req.field("direction"))},
                       {"status", "completed"}, {"progress_percent", 100}, {"current_step", "Terminé"},
                       {"message", "Copie terminée (école de démonstration)"}};
        return DemoApi::ok(store.insert(QStringLiteral("local_sync_requests"), job).record);
    });
    // Path parameters are numbered in the order of the stars: 0 is the school and 1 is the copy's
    // own key.
    api.on("GET", QStringLiteral("/schools/*/local-sync/*"), [&store](const DemoRequest& req) {
        const auto job = store.find(QStringLiteral("local_sync_requests"), req.param(1));
        if (!job) return DemoApi::notFound(QStringLiteral("Copie introuvable"));
        return DemoApi::ok(*job);
    });
    api.list(QStringLiteral("/schools/pending"), QStringLiteral("schools"), [] {
        DemoApi::ListOptions o;
        o.where.insert(QStringLiteral("registration_status"), QStringLiteral("pending"));
        return o;
    }());
    // One loop registers both decisions. "approve" stores "approved" and "reject" stores
    // "rejected"; the status is captured by value because it ends with each turn of the loop.
    for (const char* action : {"approve", "reject"}) {
        const QString status = QString::fromLatin1(action) == QLatin1String("approve") ? QStringLiteral("approved")
                                                                                        : QStringLiteral("rejected");
        api.on("POST", QStringLiteral("/schools/*/") + QString::fromLatin1(action), [&api, &store, status](const DemoRequest& req) {
            JsonObject change;
            change["registration_status"] = str(status);
            // The platform administrator's reason, which the school's owner reads on his waiting
            // page; an approval, or a refusal without one, leaves none.
            const QString reason = status == QLatin1String("rejected") ? req.field("reason") : QString();
            // The reason is written in every case, as null when there is none. A school refused
            // with a reason and approved later thus loses the old text instead of keeping it
            // beside an approved status.
            change["rejection_reason"] = reason.isEmpty() ? Json(nullptr) : str(reason);
            const auto row = store.update(QStringLiteral("schools"), req.param(0), change);
            if (!row) return DemoApi::notFound();
            return DemoApi::ok(api.present(QStringLiteral("schools"), *row));
        });
    }
    // The same answer goes to every school: the local mode is off, so the app has no school server
    // to connect to.
    api.on("GET", QStringLiteral("/schools/*/local-connection"), [](const DemoRequest&) {
        return DemoApi::ok(JsonObject{{"local_mode_enabled", false}, {"local_server_kind", "lan"}});
    });

    // Sections of a school.
    api.on("POST", QStringLiteral("/degree-schools"), [&api](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        auto made = newDegreeSchool(api, req, *req.json, req.field("school_id"));
        // std::get throws when the variant holds the other alternative, so the errors are tested
        // first and the record is read only after that.
        if (auto* errors = std::get_if<QMap<QString, QString>>(&made)) return DemoApi::invalid(*errors);
        return DemoApi::created(api.present(QStringLiteral("degree_schools"), std::get<JsonObject>(made)));
    });
    api.on("POST", QStringLiteral("/degree-schools/bulk"), [&api](const DemoRequest& req) {
        const Json* items = req.json ? req.json->if_contains("items") : nullptr;
        // A missing body, a missing "items", a value that is not a list and an empty list all get
        // the same message. After this test the pointer can be used as an array.
        if (!items || !items->is_array() || items->get_array().empty())
            return DemoApi::invalid({{QStringLiteral("items"), QStringLiteral("Choisissez au moins une section à organiser.")}});
        JsonArray out;
        for (const Json& item : items->get_array()) {
            if (!item.is_object()) continue;
            // The school is named once for the whole request, while each item brings its own
            // title, degree and address. The first item with errors ends the request with that
            // item's messages.
            auto made = newDegreeSchool(api, req, item.get_object(), req.field("school_id"));
            if (auto* errors = std::get_if<QMap<QString, QString>>(&made)) return DemoApi::invalid(*errors);
            out.push_back(api.present(QStringLiteral("degree_schools"), std::get<JsonObject>(made)));
        }
        return DemoApi::created(out, QStringLiteral("Sections organisées créées"));
    });
    api.show(QStringLiteral("/degree-schools/*"), QStringLiteral("degree_schools"));
    const DemoApi::Handler updateDegreeSchool = addressedUpdate(QStringLiteral("degree_schools"));
    api.on("PUT", QStringLiteral("/degree-schools/*"), updateDegreeSchool);
    api.on("PATCH", QStringLiteral("/degree-schools/*"), updateDegreeSchool);
    api.remove(QStringLiteral("/degree-schools/*"), QStringLiteral("degree_schools"));
    // A section's logo: the one uploaded, else the crest the demo drew for a seeded section; a
    // section without either has none (404, which the app takes as "no logo").
    struct Crests {
        // Guards "drawn" because requests may ask for logos at the same time; hold it for as long
        // as a reference into the hash is in use.
        std::mutex lock;
        // Image bytes by section id. An empty value means that the crest has not been drawn yet,
        // which is also what a first lookup creates.
        QHash<qint64, QByteArray> drawn;
    };
    // Static, so the drawings outlive this function and the handler can use them without capturing
    // anything.
    static Crests crests;
    api.on("GET", QStringLiteral("/degree-schools/*/logo"), [&store](const DemoRequest& req) {
        const auto ds = store.find(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        const qint64 dsId = DemoJson::id(*ds);
        // Returns on the first row found. The upload below keeps a single row per section, so
        // there is no second one to choose from. The image is held as base64 text, since records
        // are JSON, and is decoded here for the answer.
        for (const JsonObject& logo : store.select(QStringLiteral("degree_school_logos"),
                                                   [dsId](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == dsId; })) {
            DemoResponse r;
            r.body = QByteArray::fromBase64(DemoJson::text(logo, "content_base64").toLatin1());
            r.contentType = DemoJson::text(logo, "content_type").toLatin1();
            return r;
        }
        // The crest must be a JSON object; any other value gives a null pointer here and leads to
        // the same 404 as no crest at all.
        const JsonObject* style = ds->contains("crest") ? ds->at("crest").if_object() : nullptr;
        if (!style) return DemoApi::notFound(QStringLiteral("Aucun logo pour cette section"));
        DemoResponse r;
        r.contentType = "image/png";
        // The lock covers the lookup, the drawing and the copy into the answer. The reference
        // taken from the hash can become invalid when another request inserts a section, so it
        // must not be used once the lock is released. Holding it while drawing also keeps two
        // requests from drawing the same crest twice.
        const std::lock_guard guard(crests.lock);
        QByteArray& bytes = crests.drawn[dsId];
        if (bytes.isEmpty())
            bytes = DemoImages::crest(DemoJson::text(*style, "initials"), QColor(DemoJson::text(*style, "colour")));
        r.body = bytes;
        return r;
    });
    api.on("POST", QStringLiteral("/degree-schools/*/logo"), [&api, &store](const DemoRequest& req) {
        const auto ds = store.find(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        const DemoFilePart* file = nullptr;
        // When several parts are called "logo", the last one is used.
        for (const DemoFilePart& part : req.files)
            if (part.name == QLatin1String("logo")) file = &part;
        // The format is read from the first bytes of the content, not from the file's name or the
        // type it declares. PNG starts with 0x89 and "PNG", JPEG with 0xFF 0xD8.
        const bool png = file && file->content.startsWith("\x89PNG"), jpeg = file && file->content.startsWith("\xFF\xD8");
        // "RIFF" alone also begins other formats, such as WAV sound. The four bytes after it are a
        // length, so the word that tells WebP apart is at offset 8.
        const bool webp = file && file->content.startsWith("RIFF") && file->content.mid(8, 4) == "WEBP";
        // With no file the three flags are all false, so this one test refuses both a missing
        // upload and an unknown format. The lines below can then use the pointer without testing
        // it.
        if (!png && !jpeg && !webp)
            return DemoApi::invalid({{QStringLiteral("logo"), QStringLiteral("Le logo doit être une image PNG, JPEG ou WebP.")}});
        // The limit is 2 × 1024 × 1024 = 2,097,152 bytes; a file of exactly that size is accepted.
        if (file->content.size() > 2 * 1024 * 1024)
            return DemoApi::invalid({{QStringLiteral("logo"), QStringLiteral("Le logo ne doit pas dépasser 2 Mo.")}});
        const qint64 dsId = DemoJson::id(*ds);
        JsonObject row{{"degree_school_id", dsId},
                       {"content_type", png ? "image/png" : jpeg ? "image/jpeg" : "image/webp"},
                       {"content_base64", DemoJson::str(QString::fromLatin1(file->content.toBase64()))}};
        // A new upload replaces the section's row when there is one, which keeps the single row
        // per section that the logo's GET relies on.
        const auto held = store.select(QStringLiteral("degree_school_logos"), [dsId](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == dsId; });
        if (held.empty()) store.insert(QStringLiteral("degree_school_logos"), row);
        else store.update(QStringLiteral("degree_school_logos"), QString::number(DemoJson::id(held.front())), row);
        return DemoApi::ok(api.present(QStringLiteral("degree_schools"), *ds), QStringLiteral("Logo enregistré"));
    });

    // Each pair in the needs call gives a required JSON field and then its French name for the
    // message shown to the user.
    api.resource(QStringLiteral("/degrees"), QStringLiteral("degrees"), {}, needs({{"title", "titre"}}));
    api.resource(QStringLiteral("/school-years"), QStringLiteral("school_years"), {},
                 needs({{"title", "titre"}, {"start_date", "date de début"}, {"end_date", "date de fin"}}));
    api.resource(QStringLiteral("/levels"), QStringLiteral("levels"), {}, needs({{"title", "titre"}}));
    // byPath ties the star to a field of the records: /levels/degree/3 lists the levels whose
    // degree_id is 3. Where it names no field, as for some lists further down, the path does not
    // narrow the result.
    api.list(QStringLiteral("/levels/degree/*"), QStringLiteral("levels"), byPath({"degree_id"}));
    api.on("PUT", QStringLiteral("/levels/*/options"), [&api, &store](const DemoRequest& req) {
        JsonObject change;
        // The list sent replaces the former one as a whole. A JSON body without "option_ids"
        // stores an empty list, which takes all options off the level; without a JSON body the
        // change stays empty.
        if (req.json) change["option_ids"] = req.json->contains("option_ids") ? req.json->at("option_ids") : Json(JsonArray());
        const auto row = store.update(QStringLiteral("levels"), req.param(0), change);
        if (!row) return DemoApi::notFound();
        return DemoApi::ok(api.present(QStringLiteral("levels"), *row));
    });
    api.resource(QStringLiteral("/options"), QStringLiteral("options"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/options/degree/*"), QStringLiteral("options"), byPath({"degree_id"}));
    // Two kinds of link are declared. The degree is followed from the term's own degree_id. The
    // entries marked true go the other way: the periods and exams shown under a term are the
    // records whose term_id is that term's id.
    api.relate(QStringLiteral("terms"), {{"degree_id", "degree", "degrees"},
                                        {"term_id", "periods", "periods", true},
                                        {"term_id", "exams", "exams", true}});
    api.resource(QStringLiteral("/terms"), QStringLiteral("terms"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/terms/degree/*"), QStringLiteral("terms"), byPath({"degree_id"}));
    api.resource(QStringLiteral("/periods"), QStringLiteral("periods"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/periods/degree/*"), QStringLiteral("periods"), byPath({"degree_id"}));
    api.list(QStringLiteral("/periods/term/*"), QStringLiteral("periods"), byPath({"term_id"}));
    api.resource(QStringLiteral("/exams"), QStringLiteral("exams"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/exams/degree/*"), QStringLiteral("exams"), byPath({"degree_id"}));
    api.list(QStringLiteral("/exams/term/*"), QStringLiteral("exams"), byPath({"term_id"}));
    api.resource(QStringLiteral("/regimes"), QStringLiteral("regimes"), {}, needs({{"title", "titre"}}));
    // A regime's chief: an account of their own, which signs in with the password given.
    api.on("POST", QStringLiteral("/regimes/*/chiefs"), [&store](const DemoRequest& req) {
        const auto regime = store.find(QStringLiteral("regimes"), req.param(0));
        if (!regime) return DemoApi::notFound(QStringLiteral("Régime introuvable"));
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("name"), QStringLiteral("nom")},
                                                  {QStringLiteral("email"), QStringLiteral("e-mail")},
                                                  {QStringLiteral("password"), QStringLiteral("mot de passe")}}))
            return *refused;
        const QString email = req.field("email");
        // Accounts are looked up by e-mail at sign-in, so an address that already has a credential
        // is refused before anything is written.
        if (store.credential(email)) return DemoApi::invalid({{QStringLiteral("email"), QStringLiteral("Cette adresse e-mail est déjà utilisée.")}});
        const QString password = DemoJson::text(*req.json, "password");
        // Seven characters are refused and eight pass. The confirmation is compared only
        // afterwards, so a short password gets the message about its length first.
        if (password.size() < 8)
            return DemoApi::invalid({{QStringLiteral("password"), QStringLiteral("Le mot de passe doit contenir au moins 8 caractères.")}});
        if (DemoJson::text(*req.json, "password_confirmation") != password)
            return DemoApi::invalid({{QStringLiteral("password_confirmation"), QStringLiteral("La confirmation du mot de passe ne correspond pas.")}});
        // The regime_id written here is what ties the chief to the regime: the chief's own route
        // compares it and chiefs_count counts it. The e-mail is marked as verified at creation,
        // with the present time in UTC.
        JsonObject row{{"name", DemoJson::str(req.field("name"))}, {"email", DemoJson::str(email)},
                       {"roles", JsonArray{JsonObject{{"id", 1}, {"name", "regime_chief"}}}}, {"regime_id", DemoJson::id(*regime)},
                       {"email_verified_at", DemoJson::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}};
        if (!req.field("phone").isEmpty()) row["phone"] = DemoJson::str(req.field("phone"));
        if (!req.field("uuid").isEmpty()) row["uuid"] = DemoJson::str(req.field("uuid"));
        const DemoStore::Inserted user = store.insert(QStringLiteral("users"), row);
        // Credentials are set only for a new account, so a create that yields an existing user
        // leaves that user's password alone. Each account gets its own salt, and the store
        // receives the salt and the hash; the password is not part of the user's record.
        if (user.created) {
            const QByteArray salt = DemoAuth::newSalt();
            store.setCredential(email, DemoJson::id(user.record), salt, DemoAuth::hashPassword(password, salt));
        }
        return DemoApi::created(user.record, QStringLiteral("Chef de régime créé"));
    });
    // A chief of the regime, by id or by the uuid the app gave him when creating him.
    api.on("GET", QStringLiteral("/regimes/*/chiefs/*"), [&store](const DemoRequest& req) {
        const auto regime = store.find(QStringLiteral("regimes"), req.param(0));
        const auto chief = store.find(QStringLiteral("users"), req.param(1));
        // An unknown regime, an unknown user and a user who belongs to another regime all get the
        // same 404, so a chief can be read only under his own regime.
        if (!regime || !chief || DemoJson::id(*chief, "regime_id") != DemoJson::id(*regime))
            return DemoApi::notFound(QStringLiteral("Chef de régime introuvable"));
        return DemoApi::ok(*chief, QStringLiteral("Enregistrement récupéré avec succès"));
    });
    // A regime with what the regimes page counts under it: its schools and its chiefs.
    const DemoApi::Shape regimeShape = [&api, &store](const JsonObject& row) {
        JsonObject out = api.present(QStringLiteral("regimes"), row);
        const qint64 id = DemoJson::id(row);
        // Both numbers are counted afresh for each regime in each answer. Adding or removing a
        // school or a chief therefore needs no counter to be updated.
        out["schools_count"] = store.count(QStringLiteral("schools"), [id](const JsonObject& s) { return idIs(s, "regime_id", id); });
        out["chiefs_count"] = store.count(QStringLiteral("users"), [id](const JsonObject& u) { return idIs(u, "regime_id", id); });
        // A stored status wins. Without one it follows from "is_active": false gives "inactive",
        // while true or no value at all gives "active".
        if (!out.contains("status")) out["status"] = out.contains("is_active") && out.at("is_active") == false ? "inactive" : "active";
        return out;
    };
    api.on("GET", QStringLiteral("/regimes"), [&api, regimeShape](const DemoRequest& req) {
        return api.listAnswerFromStore(QStringLiteral("regimes"), req, {}, regimeShape);
    });
    api.on("GET", QStringLiteral("/regimes/*"), [&store, regimeShape](const DemoRequest& req) {
        const auto row = store.find(QStringLiteral("regimes"), req.param(0));
        if (!row) return DemoApi::notFound(QStringLiteral("Régime introuvable"));
        return DemoApi::ok(regimeShape(*row), QStringLiteral("Enregistrement récupéré avec succès"));
    });
    // The sign-up page reads the active regimes and the cities before any account exists. A
    // regime the platform set "inactive" is no longer offered.
    api.on(
        "GET", QStringLiteral("/regimes/active"),
        [&api, regimeShape](const DemoRequest& req) {
            // Paging is off because the sign-up form needs the whole list to choose from.
            DemoApi::ListOptions o;
            o.paging = Paging::Never;
            std::vector<JsonObject> rows = api.filtered(QStringLiteral("regimes"), req, o);
            // A regime can be switched off in two ways, by its status or by "is_active", so both
            // are tested on the stored rows before regimeShape fills in a status. A row with
            // neither field stays in the list, in line with the default of that shape.
            std::erase_if(rows, [](const JsonObject& r) {
                return DemoJson::text(r, "status") == QLatin1String("inactive") || (r.contains("is_active") && r.at("is_active") == false);
            });
            return api.listAnswer(QStringLiteral("regimes"), std::move(rows), req, o, regimeShape);
        },
        true);

    // The true passed to needs ties these writes to a degree school, unlike the shared catalogues
    // above. Study hours and study days do the same.
    api.resource(QStringLiteral("/option-degree-schools"), QStringLiteral("option_degree_schools"), {},
                 needs({{"option_id", "option"}}, true));
    // Paging::Never gives the complete list in one answer, whatever its length.
    api.list(QStringLiteral("/option-degree-schools/degree-school/*"), QStringLiteral("option_degree_schools"),
             byPath({"degree_school_id"}, Paging::Never));
    api.list(QStringLiteral("/option-degree-schools/school-year/*"), QStringLiteral("option_degree_schools"),
             byPath({"school_year_id"}, Paging::Never));

    api.resource(QStringLiteral("/study-hours"), QStringLiteral("study_hours"), {}, needs({{"title", "titre"}}, true));
    api.list(QStringLiteral("/study-hours/degree-school/*"), QStringLiteral("study_hours"), byPath({"degree_school_id"}, Paging::Never));
    api.resource(QStringLiteral("/study-days"), QStringLiteral("study_days"), {}, needs({{"title", "titre"}}, true));
    // The demo keeps the week per section: in the list of every day, each names its section.
    api.on("GET", QStringLiteral("/study-days"), [&api, &store](const DemoRequest& req) {
        return api.listAnswerFromStore(QStringLiteral("study_days"), req, {}, [&api, &store](const JsonObject& row) {
            JsonObject day = api.present(QStringLiteral("study_days"), row);
            // A day that names no section, as the platform's own days do, is listed without
            // "degree_school".
            if (const auto section = store.findById(QStringLiteral("degree_schools"), DemoJson::id(row, "degree_school_id")))
                day["degree_school"] = api.present(QStringLiteral("degree_schools"), *section, 1);
            return day;
        });
    });
    // The week of a section: the catalogue of days, the ones it keeps (all until it chooses) and
    // those its timetable already uses, named by their uuids.
    const auto uuidOf = [](const JsonObject& row) {
        // A record without a uuid is named by its numeric id as text. The lists of selected and
        // locked days and the comparison with the saved choice all use this form, so they have to
        // go through this helper.
        const QString uuid = DemoJson::text(row, "uuid");
        return uuid.isEmpty() ? QString::number(DemoJson::id(row)) : uuid;
    };
    // Both the GET and the PUT of a section's week answer with this, so a save returns the week as
    // it stands afterwards. The id must already be resolved; the routes refuse a section they
    // cannot find before calling it.
    const auto sectionDays = [&api, &store, uuidOf](qint64 ds) {
        // The section's own days; a section that has none yet (a new school's) chooses among the
        // platform's, which name no section: never among another school's.
        auto days = store.select(QStringLiteral("study_days"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        if (days.empty())
            days = store.select(QStringLiteral("study_days"), [](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") <= 0; });
        const auto chosen = store.select(QStringLiteral("study_day_selections"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        QSet<QString> kept;
        // No saved row and a saved empty list are different. Without a row the section has not
        // chosen and keeps every day; with an empty list it keeps only the days its timetable
        // uses. Entries that are not strings are passed over.
        if (!chosen.empty())
            if (const Json* ids = chosen.front().if_contains("study_day_ids"); ids && ids->is_array())
                for (const Json& id : ids->get_array())
                    if (id.is_string()) kept.insert(QString::fromUtf8(id.get_string().data(), qsizetype(id.get_string().size())));
        // This set holds numeric ids, because timetable slots refer to a day by its study_day_id,
        // while "kept" holds the text form of uuidOf. Each must be asked with its own kind of key.
        QSet<qint64> used;
        for (const JsonObject& slot : store.select(QStringLiteral("schedules"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); }))
            used.insert(DemoJson::id(slot, "study_day_id"));
        std::vector<JsonObject> keptDays;
        JsonArray selected, locked;
        for (const JsonObject& day : days) {
            const QString id = uuidOf(day);
            // A day in use stays in the week even if the section unticked it, or its lessons would
            // have no day to appear under. With Monday, Tuesday and Wednesday in the catalogue,
            // Tuesday chosen and Wednesday in the timetable, the selection is Tuesday and
            // Wednesday and the locked list is Wednesday. Locked days are thus part of the
            // selected ones.
            if (chosen.empty() || kept.contains(id) || used.contains(DemoJson::id(day))) {
                keptDays.push_back(day);
                selected.push_back(DemoJson::str(id));
            }
            if (used.contains(DemoJson::id(day))) locked.push_back(DemoJson::str(id));
        }
        JsonObject data;
        data["catalog"] = api.presentAll(QStringLiteral("study_days"), days);
        data["study_days"] = api.presentAll(QStringLiteral("study_days"), keptDays);
        data["selected_ids"] = selected;
        data["locked_ids"] = locked;
        return data;
    };
    api.on("GET", QStringLiteral("/study-days/degree-school/*"), [&api, sectionDays](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        return DemoApi::ok(sectionDays(ds));
    });
    api.on("PUT", QStringLiteral("/study-days/degree-school/*"), [&api, &store, sectionDays](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        const Json* ids = req.json ? req.json->if_contains("study_day_ids") : nullptr;
        // The key must be present and hold a list. An empty list is a valid answer and means that
        // no day is chosen.
        if (!ids || !ids->is_array())
            return DemoApi::invalid({{QStringLiteral("study_day_ids"), QStringLiteral("La liste des jours d'étude est requise.")}});
        JsonObject row{{"degree_school_id", ds}, {"study_day_ids", *ids}};
        // A section has one selection row, updated in place once it exists, because sectionDays
        // reads only the first one it finds.
        const auto held = store.select(QStringLiteral("study_day_selections"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        if (held.empty()) store.insert(QStringLiteral("study_day_selections"), row);
        else store.update(QStringLiteral("study_day_selections"), QString::number(DemoJson::id(held.front())), row);
        return DemoApi::ok(sectionDays(ds), QStringLiteral("Jours d'étude enregistrés"));
    });

    api.relate(QStringLiteral("study_domains"), {{"study_domain_id", "study_sub_domains", "study_sub_domains", true}});
    api.create(QStringLiteral("/study-domains"), QStringLiteral("study_domains"), needs({{"title", "titre"}}));
    api.show(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    api.update(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    api.remove(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    // Neither star is tied to a field, so the level and the option in the path do not narrow the
    // domains, and the list comes without paging.
    api.list(QStringLiteral("/study-domains/level/*/option/*"), QStringLiteral("study_domains"), byPath({}, Paging::Never));
    // A domain with its sub-domains in one go: the sub-domains are records of their own, as those
    // the sub-domain form adds (the course form and the domains page read them there).
    api.on("POST", QStringLiteral("/study-domains/with-sub-domains"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("title"), QStringLiteral("titre")}})) return *refused;
        // A repeated request with the same uuid gets the domain made the first time. The test
        // comes before any insert, so the sub-domains are not added a second time either.
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(QStringLiteral("study_domains"), uuid))
                return DemoApi::created(api.present(QStringLiteral("study_domains"), *held));
        JsonObject row = api.normalizeKeys(QStringLiteral("study_domains"), *req.json);
        // The list is copied before it is erased from the row. Left in place, it would be stored
        // inside the domain as well as in records of its own.
        const Json subs = row.contains("sub_domains") ? row.at("sub_domains") : Json(JsonArray());
        row.erase("sub_domains");
        JsonObject domain;
        // The domain and its sub-domains are written in one batch. The domain goes first because
        // its id, known only after the insert, is what each child refers to. It is declared
        // outside the lambda so that the answer can present it.
        store.batch([&](DemoStore::Batch& batch) {
            domain = batch.insert(QStringLiteral("study_domains"), std::move(row));
            // A value that is not a list gives a domain without children. Entries that are not
            // objects or have a blank title are left out without an error, so an empty line in the
            // form does no harm.
            if (const JsonArray* list = subs.if_array())
                for (const Json& item : *list)
                    if (const JsonObject* sub = item.if_object(); sub && !DemoJson::text(*sub, "title").trimmed().isEmpty()) {
                        JsonObject child = *sub;
                        // Set on the copy after its fields were taken over, so a study_domain_id
                        // in the item gives way to the new domain's id.
                        child["study_domain_id"] = DemoJson::id(domain);
                        batch.insert(QStringLiteral("study_sub_domains"), std::move(child));
                    }
        });
        return DemoApi::created(api.present(QStringLiteral("study_domains"), domain));
    });
    api.create(QStringLiteral("/study-sub-domains"), QStringLiteral("study_sub_domains"), needs({{"title", "titre"}}));
    api.on("POST", QStringLiteral("/study-sub-domains/bulk"), [&api, &store](const DemoRequest& req) {
        const qint64 domain = api.idOf(QStringLiteral("study_domains"), req.field("study_domain_id"));
        if (!domain) return DemoApi::invalid({{QStringLiteral("study_domain_id"), QStringLiteral("Le domaine d'étude est introuvable.")}});
        const Json* items = req.json ? req.json->if_contains("sub_domains") : nullptr;
        if (!items || !items->is_array() || items->get_array().empty())
            return DemoApi::invalid({{QStringLiteral("sub_domains"), QStringLiteral("Ajoutez au moins un sous-domaine.")}});
        JsonArray out;
        for (const Json& item : items->get_array()) {
            const JsonObject* o = item.if_object();
            // Here an entry without a title refuses the request, unlike the combined form above,
            // which passes over such entries.
            if (!o || DemoJson::text(*o, "title").trimmed().isEmpty())
                return DemoApi::invalid({{QStringLiteral("sub_domains"), QStringLiteral("Chaque sous-domaine doit avoir un titre.")}});
            JsonObject row = *o;
            // The domain was resolved once for the whole list, so every row gets the same numeric
            // id, even if the request named the domain by another key or an item carries its own.
            row["study_domain_id"] = domain;
            out.push_back(store.insert(QStringLiteral("study_sub_domains"), row).record);
        }
        return DemoApi::created(out, QStringLiteral("Sous-domaines créés"));
    });
    // What a create made, by the uuid the app gave it (a create whose answer was lost is looked up
    // under its own path).
    api.show(QStringLiteral("/study-sub-domains/*"), QStringLiteral("study_sub_domains"));
    api.show(QStringLiteral("/study-domains/with-sub-domains/*"), QStringLiteral("study_domains"));
    api.update(QStringLiteral("/study-sub-domains/*"), QStringLiteral("study_sub_domains"));
    api.remove(QStringLiteral("/study-sub-domains/*"), QStringLiteral("study_sub_domains"));
    api.list(QStringLiteral("/study-sub-domains/level/*/option/*"), QStringLiteral("study_sub_domains"), byPath({}, Paging::Never));

    // Geography: the form names a place by its "title" (the records also carry it as "name"); a
    // country counts its provinces, a province its cities, as the geography page shows them.
    const auto placeCreate = [&api, &store](const QString& collection) {
        return [&api, &store, collection](const DemoRequest& req) {
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            JsonObject row = api.normalizeKeys(collection, *req.json);
            // "title" is preferred and "name" is the fallback, both trimmed. A body with only a
            // name gets a title made from it, and one with only a title gets the same text as its
            // name; a name that was sent stays as it is. Readers can then use either field.
            QString title = DemoJson::text(row, "title").trimmed();
            if (title.isEmpty()) title = DemoJson::text(row, "name").trimmed();
            if (title.isEmpty()) return DemoApi::invalid({{QStringLiteral("title"), QStringLiteral("Le champ nom est obligatoire.")}});
            row["title"] = str(title);
            if (DemoJson::text(row, "name").trimmed().isEmpty()) row["name"] = str(title);
            // A city is in its province's country.
            if (collection == QLatin1String("cities") && !DemoJson::id(row, "country_id"))
                if (const auto province = store.findById(QStringLiteral("provinces"), DemoJson::id(row, "province_id")))
                    row["country_id"] = DemoJson::id(*province, "country_id");
            return DemoApi::created(api.present(collection, store.insert(collection, std::move(row)).record));
        };
    };
    const auto counting = [&api, &store](const QString& collection, const char* childCollection, const char* key, const char* count) {
        // The three const char* arguments are captured as bare pointers and read at each request,
        // so they must be string literals or other text that lives as long as the routes.
        return DemoApi::Shape([&api, &store, collection, childCollection, key, count](const JsonObject& row) {
            JsonObject out = api.present(collection, row);
            const qint64 id = DemoJson::id(row);
            // For country 1 this counts the provinces whose country_id is 1 and stores the number
            // under "provinces_count"; provinces count their cities the same way.
            out[count] = store.count(QString::fromLatin1(childCollection), [id, key](const JsonObject& c) { return idIs(c, key, id); });
            return out;
        });
    };
    const DemoApi::Shape countryShape = counting(QStringLiteral("countries"), "provinces", "country_id", "provinces_count");
    const DemoApi::Shape provinceShape = counting(QStringLiteral("provinces"), "cities", "province_id", "cities_count");
    // Countries and provinces list no required fields here because placeCreate, which handles
    // their POST, checks the title itself.
    api.resource(QStringLiteral("/countries"), QStringLiteral("countries"));
    api.resource(QStringLiteral("/provinces"), QStringLiteral("provinces"));
    api.on("POST", QStringLiteral("/countries"), placeCreate(QStringLiteral("countries")));
    api.on("POST", QStringLiteral("/provinces"), placeCreate(QStringLiteral("provinces")));
    api.on("GET", QStringLiteral("/countries"), [&api, countryShape](const DemoRequest& req) {
        return api.listAnswerFromStore(QStringLiteral("countries"), req, {}, countryShape);
    });
    api.on("GET", QStringLiteral("/provinces"), [&api, provinceShape](const DemoRequest& req) {
        return api.listAnswerFromStore(QStringLiteral("provinces"), req, {}, provinceShape);
    });
    // The extra true goes with the sign-up page, which reads the cities before any account exists,
    // as it does the active regimes.
    api.list(QStringLiteral("/cities"), QStringLiteral("cities"), {}, true);
    api.on("POST", QStringLiteral("/cities"), placeCreate(QStringLiteral("cities")));
    api.show(QStringLiteral("/cities/*"), QStringLiteral("cities"));
    api.update(QStringLiteral("/cities/*"), QStringLiteral("cities"));
    api.remove(QStringLiteral("/cities/*"), QStringLiteral("cities"));
    api.resource(QStringLiteral("/currencies"), QStringLiteral("currencies"), {}, needs({{"code", "code"}}));
    // The section in the path is not tied to a field, so the currencies are the same for every
    // section.
    api.list(QStringLiteral("/currencies/degree-school/*"), QStringLiteral("currencies"), byPath({}, Paging::Never));
    // The support contacts: one record, kept once written.
    api.on("GET", QStringLiteral("/customer-support"), [&store](const DemoRequest&) {
        // Until something has been saved the answer is a fixed set of contacts. Reading it does
        // not create a record.
        const auto held = store.select(QStringLiteral("customer_support_settings"));
        if (held.empty())
            return DemoApi::ok(JsonObject{{"phone", "+243810000000"}, {"email", "support@ecole-demo.test"}, {"whatsapp", "+243810000000"},
                                          {"ai_available", false}, {"ai_message", nullptr}});
        return DemoApi::ok(held.front());
    });
    api.on("PUT", QStringLiteral("/customer-support"), [&store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // Only the five keys below are taken from the body, and only if present, so other fields
        // are ignored and those not sent stay unchanged. A null is copied too, which lets a
        // contact be cleared.
        JsonObject changes;
        for (const char* key : {"whatsapp", "phone", "email", "ai_available", "ai_message"})
            if (const Json* v = req.json->if_contains(key)) changes[key] = *v;
        changes["updated_at"] = DemoJson::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        const auto held = store.select(QStringLiteral("customer_support_settings"));
        // The first save inserts the record and later ones update it, so the collection stays at
        // one row. The update can be dereferenced because its id comes from the row just read.
        const JsonObject saved = held.empty() ? store.insert(QStringLiteral("customer_support_settings"), changes).record
                                              : *store.update(QStringLiteral("customer_support_settings"),
                                                              QString::number(DemoJson::id(held.front())), changes);
        return DemoApi::ok(saved, QStringLiteral("Configuration enregistrée avec succès"));
    });
    // The addresses told of each new school registration, listed under "items".
    api.on("GET", QStringLiteral("/registration-alert-emails"), [&store](const DemoRequest&) {
        JsonArray items;
        for (const JsonObject& row : store.select(QStringLiteral("registration_alert_emails"))) items.push_back(row);
        return DemoApi::ok(JsonObject{{"items", items}});
    });
    api.create(QStringLiteral("/registration-alert-emails"), QStringLiteral("registration_alert_emails"));
    api.update(QStringLiteral("/registration-alert-emails/*"), QStringLiteral("registration_alert_emails"));
    api.remove(QStringLiteral("/registration-alert-emails/*"), QStringLiteral("registration_alert_emails"));

    // --- the school calendar --------------------------------------------------------------------
    // An event of a school year applies to every section, or to the sections it names
    // ("degree_school_ids" on the way in, "degree_schools" on the way out).
    const auto eventAnswer = [&api, &store](JsonObject row) {
        // The row is a copy, so adding and erasing fields changes the answer and not the stored
        // event. Each section key is wrapped in a small object so that DemoJson::text can turn a
        // number or a string into the text that find expects. Keys that match no section are left
        // out.
        JsonArray sections;
        if (const Json* ids = row.if_contains("degree_school_ids"); ids && ids->is_array())
            for (const Json& id : ids->get_array())
                if (const auto ds = store.find(QStringLiteral("degree_schools"), DemoJson::text(JsonObject{{"id", id}}, "id")))
                    sections.push_back(api.present(QStringLiteral("degree_schools"), *ds, 1));
        row.erase("degree_school_ids");
        // Has to be read before the next line moves the array away. No section in the list means
        // that the event is for the whole school year.
        row["applies_to_all_sections"] = sections.empty();
        row["degree_schools"] = std::move(sections);
        // at() throws on a missing key, so a school year that events refer to must have a uuid.
        if (const qint64 year = DemoJson::id(row, "school_year_id"))
            if (const auto y = store.findById(QStringLiteral("school_years"), year)) row["school_year_uuid"] = y->at("uuid");
        return row;
    };
    // The event's fields of a write, or the errors in French.
    const auto eventFields = [&api](const DemoRequest& req, bool creating, JsonObject* out) {
        // With "creating" set, the title, both dates and the school year are required; otherwise
        // only the fields sent are checked. Valid fields are put in "out" even when others fail,
        // so callers must look at the returned errors before they use it.
        QMap<QString, QString> errors;
        if (!req.json) {
            errors.insert(QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON."));
            return errors;
        }
        const JsonObject& body = *req.json;
        // An update may omit the title but may not blank it: a title that is sent goes through the
        // same test as on creation.
        if (creating || body.contains("title")) {
            if (req.field("title").isEmpty()) errors.insert(QStringLiteral("title"), QStringLiteral("Le champ titre est obligatoire."));
            else (*out)["title"] = DemoJson::str(req.field("title"));
        }
        if (body.contains("description")) (*out)["description"] = body.at("description");
        for (const char* key : {"start_date", "end_date"}) {
            if (!creating && !body.contains(key)) continue;
            // The first ten characters are the date, so "2025-09-01T08:00:00" is read as
            // 2025-09-01. On creation a missing date is parsed as empty text, which is not valid
            // and gives the error.
            const QDate date = QDate::fromString(req.field(key).left(10), Qt::ISODate);
            if (!date.isValid()) errors.insert(QString::fromLatin1(key), QStringLiteral("La date doit être au format AAAA-MM-JJ."));
            else (*out)[key] = DemoJson::str(date.toString(Qt::ISODate));
        }
        // Plain text comparison is enough because both dates were rewritten as year, month and day
        // with leading zeros: "2025-09-30" sorts before "2025-10-01". Equal dates pass, which
        // gives an event of a single day.
        if (out->contains("start_date") && out->contains("end_date") &&
            DemoJson::text(*out, "end_date") < DemoJson::text(*out, "start_date"))
            errors.insert(QStringLiteral("end_date"), QStringLiteral("La date de fin doit être égale ou postérieure à la date de début."));
        // The school year and the uuid are taken on creation only, so an update cannot move an
        // event to another year or change its identity.
        if (creating) {
            const qint64 year = api.idOf(QStringLiteral("school_years"), req.field("school_year_id"));
            if (!year) errors.insert(QStringLiteral("school_year_id"), QStringLiteral("L'année scolaire est introuvable."));
            else (*out)["school_year_id"] = year;
            if (body.contains("uuid")) (*out)["uuid"] = body.at("uuid");
        }
        // On an update a missing key leaves the sections as they are, while null or an empty list
        // makes the event apply to every section. Any other value that is not a list is an error.
        // On creation a missing key counts as an empty list.
        if (const Json* ids = body.if_contains("degree_school_ids")) {
            JsonArray kept;
            if (ids->is_array()) {
                for (const Json& id : ids->get_array()) {
                    const QString text = DemoJson::text(JsonObject{{"id", id}}, "id").trimmed();
                    // Sections are stored by numeric id whatever key was sent, since the list
                    // route compares them with the header's numeric id. The same section named
                    // twice, even by two different keys, resolves to one number and is kept once.
                    const qint64 ds = api.idOf(QStringLiteral("degree_schools"), text);
                    if (!ds) errors.insert(QStringLiteral("degree_school_ids"), QStringLiteral("Section introuvable : %1").arg(text));
                    else if (std::find(kept.begin(), kept.end(), Json(ds)) == kept.end()) kept.push_back(ds);
                }
            } else if (!ids->is_null()) {
                errors.insert(QStringLiteral("degree_school_ids"), QStringLiteral("Les sections doivent être une liste."));
            }
            (*out)["degree_school_ids"] = std::move(kept);
        } else if (creating) {
            (*out)["degree_school_ids"] = JsonArray();
        }
        return errors;
    };
    api.on("GET", QStringLiteral("/school-year-events"), [&api, &store, eventAnswer](const DemoRequest& req) {
        // A missing or unknown year gives 0, and the list then covers all years.
        const qint64 year = api.idOf(QStringLiteral("school_years"), req.query.value(QStringLiteral("school_year_id")));
        // The platform administrator manages every event; the others see those of their section.
        const bool manager = JsonText::toString(req.user->contains("roles") ? req.user->at("roles") : Json())
                                 .contains(QLatin1String("\"super_admin\""));
        const qint64 section = DemoApi::degreeSchoolId(req);
        std::vector<JsonObject> rows = store.select(QStringLiteral("school_year_events"), [&](const JsonObject& e) {
            if (year && DemoJson::id(e, "school_year_id") != year) return false;
            const Json* ids = e.if_contains("degree_school_ids");
            // The year has already been applied, to managers as well. For an event naming sections
            // 4 and 7, a reader in section 7 sees it, one in section 5 does not, and a manager
            // does. Events without a list and readers without a section are not filtered.
            if (manager || !section || !ids || !ids->is_array() || ids->get_array().empty()) return true;
            return std::find(ids->get_array().begin(), ids->get_array().end(), Json(section)) != ids->get_array().end();
        });
        // The dates are stored as year, month and day, so sorting the text sorts by time. The
        // stable sort leaves events that start on the same day in the order of the store.
        std::stable_sort(rows.begin(), rows.end(), [](const JsonObject& a, const JsonObject& b) {
            return DemoJson::text(a, "start_date") < DemoJson::text(b, "start_date");
        });
        JsonArray out;
        for (JsonObject& row : rows) out.push_back(eventAnswer(std::move(row)));
        return DemoApi::ok(out, QStringLiteral("Liste récupérée avec succès"));
    });
    api.on("GET", QStringLiteral("/school-year-events/*"), [&store, eventAnswer](const DemoRequest& req) {
        const auto row = store.find(QStringLiteral("school_year_events"), req.param(0));
        if (!row) return DemoApi::notFound(QStringLiteral("Événement introuvable"));
        return DemoApi::ok(eventAnswer(*row));
    });
    api.on("POST", QStringLiteral("/school-year-events"), [&store, eventAnswer, eventFields](const DemoRequest& req) {
        JsonObject row;
        if (const auto errors = eventFields(req, true, &row); !errors.isEmpty()) return DemoApi::invalid(errors);
        return DemoApi::created(eventAnswer(store.insert(QStringLiteral("school_year_events"), row).record),
                                QStringLiteral("Événement créé avec succès"));
    });
    const DemoApi::Handler updateEvent = [&store, eventAnswer, eventFields](const DemoRequest& req) {
        // The event is looked up before the fields are checked, so an unknown one gets a 404 and
        // not messages about its fields. It also means that the update below has a record to
        // return.
        if (!store.find(QStringLiteral("school_year_events"), req.param(0))) return DemoApi::notFound(QStringLiteral("Événement introuvable"));
        JsonObject changes;
        if (const auto errors = eventFields(req, false, &changes); !errors.isEmpty()) return DemoApi::invalid(errors);
        return DemoApi::ok(eventAnswer(*store.update(QStringLiteral("school_year_events"), req.param(0), changes)),
                           QStringLiteral("Événement mis à jour avec succès"));
    };
    api.on("PUT", QStringLiteral("/school-year-events/*"), updateEvent);
    api.on("PATCH", QStringLiteral("/school-year-events/*"), updateEvent);
    api.remove(QStringLiteral("/school-year-events/*"), QStringLiteral("school_year_events"));

    // --- academic contexts ---------------------------------------------------------------------
    api.on("GET", QStringLiteral("/academic-structure/dashboard-context"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        // Class ids are the link to the section: registrations and course holders carry a
        // class_room_id, so this set must be filled before the counts that follow.
        QSet<qint64> rooms;
        QSet<qint64> levelOptions;
        for (const JsonObject& c : store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); })) {
            rooms.insert(DemoJson::id(c));
        }
        // Counts active registrations in the section's classes. Those with another status do not
        // add to the total.
        const int students = store.count(QStringLiteral("registrations"), [&](const JsonObject& r) {
            return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoJson::text(r, "status") == QLatin1String("active");
        });
        // A set, so a teacher who holds three courses in the section counts once. The courses
        // below are counted the same way: one taught in two classes is one course.
        QSet<qint64> teachers;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoTeaching::holderIsActive(r);
             }))
            teachers.insert(DemoJson::id(h, "user_id"));
        QSet<qint64> courses;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoTeaching::holderIsActive(r);
             }))
            courses.insert(DemoJson::id(h, "course_id"));
        // Payments carry the section's id themselves, so the sum does not go through the classes.
        double paid = 0;
        for (const JsonObject& p : store.select(QStringLiteral("payments"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); }))
            paid += DemoJson::number(p, "amount");
        JsonObject data;
        data["total_students"] = students;
        data["total_teachers"] = teachers.size();
        data["total_classes"] = rooms.size();
        data["total_courses"] = courses.size();
        data["total_paid_fees"] = paid;
        data["total_organized_options"] = store.count(QStringLiteral("option_degree_schools"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        Q_UNUSED(levelOptions);
        return DemoApi::ok(data);
    });

    // Levels, options and the level/option pairs that have classes, for the filters.
    const auto filters = [&api, &store](qint64 degreeSchool, qint64 degree) {
        // A section of 0 means no section in particular, and every class is taken.
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return degreeSchool ? idIs(r, "degree_school_id", degreeSchool) : true;
        });
        QSet<qint64> levelIds, optionIds;
        JsonArray combinations;
        // Several classes can share a level and an option. Three parallel classes at level 2 with
        // option 5 give one combination, while all three remain in "class_rooms".
        QSet<QPair<qint64, qint64>> seen;
        for (const JsonObject& r : rooms) {
            const qint64 level = DemoJson::id(r, "level_id"), option = DemoJson::id(r, "option_id");
            levelIds.insert(level);
            optionIds.insert(option);
            if (seen.contains({level, option})) continue;
            seen.insert({level, option});
            const auto l = store.findById(QStringLiteral("levels"), level);
            const auto o = store.findById(QStringLiteral("options"), option);
            JsonObject combo;
            combo["level_id"] = level;
            combo["option_id"] = option;
            // The level and option records are added when they exist. Otherwise the combination
            // still carries the two ids, so the pair is not lost.
            if (l) combo["level"] = *l;
            if (o) combo["option"] = *o;
            combinations.push_back(combo);
        }
        // Holds the levels that have classes and, when a degree is known, all levels of that
        // degree, so one without a class yet can still be chosen. The options are picked by the
        // same rule.
        const auto levels = store.select(QStringLiteral("levels"), [&](const JsonObject& r) {
            return levelIds.contains(DemoJson::id(r)) || (degree && idIs(r, "degree_id", degree));
        });
        const auto options = store.select(QStringLiteral("options"), [&](const JsonObject& r) {
            return optionIds.contains(DemoJson::id(r)) || (degree && idIs(r, "degree_id", degree));
        });
        JsonObject data;
        data["levels"] = api.presentAll(QStringLiteral("levels"), levels, 1);
        data["options"] = api.presentAll(QStringLiteral("options"), options, 1);
        data["option_degree_schools"] = api.presentAll(
            QStringLiteral("option_degree_schools"),
            store.select(QStringLiteral("option_degree_schools"), [&](const JsonObject& r) { return !degreeSchool || idIs(r, "degree_school_id", degreeSchool); }), 1);
        data["class_combinations"] = combinations;
        data["class_rooms"] = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        return data;
    };
    api.on("GET", QStringLiteral("/academic-structure/filters-context"), [&api, &store, filters](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        return DemoApi::ok(filters(ds, degreeOf(store, ds)));
    });
    api.on("GET", QStringLiteral("/academic-structure/class-combinations"), [&api, &store, filters](const DemoRequest& req) {
        qint64 degree = api.idOf(QStringLiteral("degrees"), req.query.value(QStringLiteral("degree_id")));
        qint64 ds = DemoApi::degreeSchoolId(req);
        // A section from the header that belongs to another degree would hide the classes asked
        // for, so it is dropped. With a section of degree 2 in the header and degree 3 in the
        // query, the filters are built over all classes with degree 3's levels and options added.
        // Without a degree in the query the section stays.
        if (degree && degreeOf(store, ds) != degree) ds = 0;
        return DemoApi::ok(filters(ds, degree));
    });
    api.on("GET", QStringLiteral("/academic-structure/class-rooms-context"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        // The section must match, while the level and option narrow the list only when they
        // resolve to an id. One that is missing or unknown gives 0 and is not applied.
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return idIs(r, "degree_school_id", ds) && (!level || idIs(r, "level_id", level)) && (!option || idIs(r, "option_id", option));
        });
        JsonArray presented = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        // Each class with the number of its students (the deliberation lists only classes that hold some).
        for (Json& room : presented)
            if (JsonObject* r = room.if_object()) (*r)["registrations_count"] = enrolledCount(store, DemoJson::id(*r));
        JsonObject data;
        data["class_rooms"] = std::move(presented);
        return DemoApi::ok(data);
    });
}

}  // namespace DemoRoutes
