// Sign-in, the signed-in user and the reads of the school flow that follow it.
#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_routes.h"

#include <QDateTime>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoRoutes {

namespace {

using DemoJson::str;

const QString kUsers = QStringLiteral("users");

bool hasRole(const JsonObject& user, const char* name) {
    if (const Json* roles = user.if_contains("roles"); roles && roles->is_array()) {
        for (const Json& r : roles->get_array())
            if (r.is_object() && DemoJson::text(r.get_object(), "name") == QLatin1String(name)) return true;
    }
    return false;
}

// The user as sign-in and /auth/me give it: roles, assignments with their section and school,
// and the primary school, section and degree the school flow starts from.
JsonObject userAnswer(const DemoApi& api, DemoStore& store, const JsonObject& user) {
    JsonObject out = user;
    const qint64 userId = DemoJson::id(user);
    const auto assignments = store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
        return DemoJson::id(a, "user_id") == userId;
    });
    JsonArray list;
    for (const JsonObject& a : assignments) {
        JsonObject item = api.present(QStringLiteral("degree_assignments"), a, 3);
        item.erase("user");
        list.push_back(item);
    }
    out["degree_assignments"] = list;
    const bool student = hasRole(user, "student");
    out["is_student"] = student;
    out["can_create_school"] = hasRole(user, "admin");
    out["registration_complete"] = true;
    out["needs_school"] = false;
    out["has_completed_step1"] = true;
    out["has_completed_step2"] = true;
    qint64 degreeSchoolId = 0;
    if (student) {
        if (const auto s = store.findById(QStringLiteral("students"), DemoJson::id(user, "student_id"))) {
            degreeSchoolId = DemoJson::id(*s, "degree_school_id");
            out["student"] = *s;
        }
    } else if (!assignments.empty()) {
        degreeSchoolId = DemoJson::id(assignments.front(), "degree_school_id");
        out["primary_degree_assignment"] = api.present(QStringLiteral("degree_assignments"), assignments.front(), 1);
    }
    if (const auto ds = store.findById(QStringLiteral("degree_schools"), degreeSchoolId)) {
        out["primary_degree_school"] = api.present(QStringLiteral("degree_schools"), *ds, 1);
        if (const auto school = store.findById(QStringLiteral("schools"), DemoJson::id(*ds, "school_id")))
            out["primary_school"] = api.present(QStringLiteral("schools"), *school, 1);
        if (const auto degree = store.findById(QStringLiteral("degrees"), DemoJson::id(*ds, "degree_id")))
            out["primary_degree"] = *degree;
    }
    return out;
}

DemoResponse signedIn(const DemoApi& api, DemoStore& store, const JsonObject& user) {
    const QString token = DemoAuth::newToken();
    store.addToken(DemoAuth::tokenDigest(token), DemoJson::id(user));
    JsonObject data;
    data["user"] = userAnswer(api, store, user);
    data["access_token"] = str(token);
    data["token_type"] = "Bearer";
    return DemoApi::ok(data, QStringLiteral("Connexion réussie"));
}

QString bearer(const DemoRequest& req) {
    const QString h = req.header(QStringLiteral("Authorization"));
    return h.startsWith(QLatin1String("Bearer ")) ? h.mid(7).trimmed() : QString();
}

// The schools a user works in: those of their assignments, and the ones they own.
std::vector<JsonObject> schoolsOf(DemoStore& store, const JsonObject& user) {
    const qint64 userId = DemoJson::id(user);
    QSet<qint64> ids;
    for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& r) {
             return DemoJson::id(r, "user_id") == userId;
         })) {
        if (const auto ds = store.findById(QStringLiteral("degree_schools"), DemoJson::id(a, "degree_school_id")))
            ids.insert(DemoJson::id(*ds, "school_id"));
    }
    return store.select(QStringLiteral("schools"), [&](const JsonObject& s) {
        return ids.contains(DemoJson::id(s)) || DemoJson::id(s, "owner_id") == userId;
    });
}

}  // namespace

void registerSession(DemoApi& api) {
    DemoStore& store = api.store();

    api.on("POST", QStringLiteral("/login"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("email"), QStringLiteral("e-mail")},
                                                  {QStringLiteral("password"), QStringLiteral("mot de passe")}}))
            return *refused;
        const auto credential = store.credential(req.field("email"));
        // One answer for an unknown e-mail and a wrong password: the form cannot probe accounts.
        const QString password = req.json ? DemoJson::text(*req.json, "password") : QString();
        if (!credential || !DemoAuth::sameHash(DemoAuth::hashPassword(password, credential->salt), credential->hash))
            return DemoApi::failure(401, QStringLiteral("Identifiants incorrects."));
        const auto user = store.findById(kUsers, credential->userId);
        if (!user) return DemoApi::failure(401, QStringLiteral("Identifiants incorrects."));
        return signedIn(api, store, *user);
    }, true);

    api.on("POST", QStringLiteral("/auth/matricule/login"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("matricule"), QStringLiteral("matricule")}})) return *refused;
        const QString matricule = req.field("matricule");
        const auto users = store.select(kUsers, [&](const JsonObject& u) {
            return DemoJson::text(u, "matricule").compare(matricule, Qt::CaseInsensitive) == 0;
        });
        if (users.empty()) return DemoApi::failure(401, QStringLiteral("Matricule inconnu."));
        return signedIn(api, store, users.front());
    }, true);

    api.on("POST", QStringLiteral("/auth/logout"), [&store](const DemoRequest& req) {
        store.removeToken(DemoAuth::tokenDigest(bearer(req)));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Déconnexion réussie"));
    });

    api.on("GET", QStringLiteral("/auth/me"), [&api, &store](const DemoRequest& req) {
        return DemoApi::ok(userAnswer(api, store, *req.user), QStringLiteral("Utilisateur récupéré avec succès"));
    });

    api.on("POST", QStringLiteral("/auth/change-password"), [&store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("current_password"), QStringLiteral("mot de passe actuel")},
                                                  {QStringLiteral("password"), QStringLiteral("nouveau mot de passe")}}))
            return *refused;
        const QString email = DemoJson::text(*req.user, "email");
        const auto credential = store.credential(email);
        if (!credential ||
            !DemoAuth::sameHash(DemoAuth::hashPassword(DemoJson::text(*req.json, "current_password"), credential->salt),
                                credential->hash))
            return DemoApi::invalid({{QStringLiteral("current_password"), QStringLiteral("Le mot de passe actuel est incorrect.")}});
        const QByteArray salt = DemoAuth::newSalt();
        store.setCredential(email, credential->userId, salt,
                            DemoAuth::hashPassword(DemoJson::text(*req.json, "password"), salt));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Mot de passe modifié avec succès"));
    });
    // No mail leaves the demo: the codes are accepted as sent.
    for (const char* path : {"/auth/change-password/send-code", "/auth/email/send-verification-code"})
        api.on("POST", QString::fromLatin1(path), [](const DemoRequest&) {
            return DemoApi::ok(Json(nullptr), QStringLiteral("Code envoyé"));
        });
    for (const char* path : {"/forgot-password", "/reset-password"})
        api.on("POST", QString::fromLatin1(path), [](const DemoRequest&) {
            return DemoApi::ok(Json(nullptr), QStringLiteral("Si ce compte existe, un e-mail a été envoyé."));
        }, true);

    api.on("GET", QStringLiteral("/register/status"), [](const DemoRequest&) {
        JsonObject status;
        status["registration_status"] = "approved";
        return DemoApi::ok(status);
    });
    // The latest published release for the platform asked ("all" releases count for every one).
    api.on(
        "GET", QStringLiteral("/app-version"),
        [&store](const DemoRequest& req) {
            const QString platform = req.query.value(QStringLiteral("platform"));
            std::vector<JsonObject> published = store.select(QStringLiteral("app_releases"), [&](const JsonObject& r) {
                const Json* at = r.if_contains("published_at");
                const QString p = DemoJson::text(r, "platform");
                return at && !at->is_null() && (platform.isEmpty() || p == platform || p == QLatin1String("all"));
            });
            JsonObject data;
            const auto latest =
                std::max_element(published.begin(), published.end(), [](const JsonObject& a, const JsonObject& b) {
                    return DemoJson::id(a, "version_code") < DemoJson::id(b, "version_code");
                });
            data["release"] = latest == published.end() ? Json(nullptr) : Json(*latest);
            return DemoApi::ok(data);
        },
        true);
    // The platform's releases, for its administrators: drafts until published; publishing tells
    // every user through an "app_update" notification.
    api.on("GET", QStringLiteral("/app-releases"), [&store](const DemoRequest&) {
        std::vector<JsonObject> rows =
            store.select(QStringLiteral("app_releases"), [](const JsonObject&) { return true; });
        std::sort(rows.begin(), rows.end(),
                  [](const JsonObject& a, const JsonObject& b) { return DemoJson::id(a) > DemoJson::id(b); });
        JsonArray items(rows.begin(), rows.end());
        return DemoApi::ok(JsonObject{{"items", std::move(items)}});
    });
    api.on("POST", QStringLiteral("/app-releases"), [&store](const DemoRequest& req) {
        if (!req.json)
            return DemoApi::invalid(
                {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("version_name"), QStringLiteral("version")},
                                                  {QStringLiteral("version_code"), QStringLiteral("build")},
                                                  {QStringLiteral("title"), QStringLiteral("titre")}}))
            return *refused;
        JsonObject row = *req.json;
        row["published_at"] = nullptr;
        return DemoApi::created(store.insert(QStringLiteral("app_releases"), std::move(row)).record);
    });
    api.on("POST", QStringLiteral("/app-releases/*/publish"), [&store](const DemoRequest& req) {
        const auto release = store.find(QStringLiteral("app_releases"), req.param(0));
        if (!release) return DemoApi::notFound();
        JsonObject change;
        change["published_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        const auto published = store.update(QStringLiteral("app_releases"), req.param(0), change);
        const bool notify = req.json && req.json->if_contains("notify") && req.json->at("notify").is_bool() &&
                            req.json->at("notify").as_bool();
        if (notify) {
            JsonObject data{{"release_uuid", published->at("uuid")}};
            for (const char* key : {"version_name", "version_code", "platform", "play_store_url", "app_store_url",
                                    "windows_download_url"})
                if (const Json* v = published->if_contains(key)) data[key] = *v;
            for (const JsonObject& user : store.select(QStringLiteral("users"), [](const JsonObject&) { return true; }))
                store.insert(QStringLiteral("notifications"), JsonObject{{"user_id", DemoJson::id(user)},
                                                                         {"type", "app_update"},
                                                                         {"title", published->at("title")},
                                                                         {"body", published->at("changelog")},
                                                                         {"data", data},
                                                                         {"read_at", nullptr},
                                                                         {"created_at", change["published_at"]}});
        }
        return DemoApi::ok(*published, QStringLiteral("Version publiée"));
    });
    api.on("DELETE", QStringLiteral("/app-releases/*"), [&store](const DemoRequest& req) {
        if (!store.find(QStringLiteral("app_releases"), req.param(0))) return DemoApi::notFound();
        store.remove(QStringLiteral("app_releases"), req.param(0));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Version supprimée"));
    });
    api.on("POST", QStringLiteral("/device-push-tokens"), [](const DemoRequest&) { return DemoApi::ok(Json(nullptr)); });
    api.on("POST", QStringLiteral("/device-push-tokens/deactivate"), [](const DemoRequest&) { return DemoApi::ok(Json(nullptr)); });

    // --- the school flow ----------------------------------------------------------------------
    api.on("GET", QStringLiteral("/schools/my-schools"), [&api, &store](const DemoRequest& req) {
        return DemoApi::ok(api.presentAll(QStringLiteral("schools"), schoolsOf(store, *req.user)));
    });
    DemoApi::ListOptions bySchool;
    bySchool.pathKeys = {QStringLiteral("school_id")};
    bySchool.paging = DemoApi::ListOptions::Paging::Never;
    api.on("GET", QStringLiteral("/schools/*/degrees"), [&api, bySchool](const DemoRequest& req) {
        DemoRequest unscoped = req;
        unscoped.degreeSchool.reset();  // every section of the school, whichever one is active
        if (const qint64 school = api.idOf(QStringLiteral("schools"), req.param(0))) unscoped.params = {QString::number(school)};
        return api.listAnswer(QStringLiteral("degree_schools"), api.filtered(QStringLiteral("degree_schools"), unscoped, bySchool),
                              unscoped, bySchool);
    });
    api.on("GET", QStringLiteral("/school-years/current"), [&store](const DemoRequest&) {
        const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) {
            const Json* current = y.if_contains("is_current");
            return current && current->is_bool() && current->get_bool();
        });
        if (years.empty()) return DemoApi::notFound(QStringLiteral("Aucune année scolaire en cours"));
        return DemoApi::ok(years.back(), QStringLiteral("Année scolaire en cours"));
    });
    DemoApi::ListOptions assignments;
    assignments.paging = DemoApi::ListOptions::Paging::Never;
    api.on("GET", QStringLiteral("/user-degree-assignments"), [&api, assignments](const DemoRequest& req) {
        DemoRequest mine = req;
        mine.degreeSchool.reset();
        if (const QString user = req.query.value(QStringLiteral("user_id")); !user.isEmpty())
            if (const qint64 id = api.idOf(QStringLiteral("users"), user)) mine.query.insert(QStringLiteral("user_id"), QString::number(id));
        return api.listAnswer(QStringLiteral("degree_assignments"), api.filtered(QStringLiteral("degree_assignments"), mine, assignments),
                              mine, assignments);
    });
}

}  // namespace DemoRoutes
