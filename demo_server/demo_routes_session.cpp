// Sign-in, the signed-in user and the reads of the school flow that follow it.
#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_routes.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace DemoRoutes {

namespace {

using DemoJson::str;

// Registers the handlers for sign-in, mailed codes, school registration, app releases and the
// lists a user picks a school from, with the helpers they share. Handlers read and write rows in
// the api's DemoStore, while mailed codes and sign-in limits live outside it, in objects shared
// through the handlers' captures. Sign-in and registration both end in signedIn, which records a
// token's digest and answers with the token and the user as userAnswer builds it. A code is issued
// under a purpose and an address, and a later request must take it under the same pair. Password
// changes and resets both go through newPasswordWithCode.
const QString kUsers = QStringLiteral("users");

// Exact, case-sensitive match on the role's name, so "super_admin" does not count as "admin". A
// user without a roles array has no role, and entries that are not objects are skipped.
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
    // Works on a copy, so the keys added below reach the answer and not the stored row. A stored
    // key of the same name is overwritten in the answer.
    JsonObject out = user;
    const qint64 userId = DemoJson::id(user);
    const auto assignments = store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
        return DemoJson::id(a, "user_id") == userId;
    });
    JsonArray list;
    for (const JsonObject& a : assignments) {
        JsonObject item = api.present(QStringLiteral("degree_assignments"), a, 3);
        // Each item sits inside the user's own answer, so repeating the user in it would be
        // redundant.
        item.erase("user");
        list.push_back(item);
    }
    out["degree_assignments"] = list;
    // Decides below whether the primary section comes from the student's row or from an
    // assignment.
    const bool student = hasRole(user, "student");
    out["is_student"] = student;
    out["can_create_school"] = hasRole(user, "admin");
    // These four flags are constants here: they do not depend on the user's row or on how far a
    // school's registration has come.
    out["registration_complete"] = true;
    out["needs_school"] = false;
    out["has_completed_step1"] = true;
    out["has_completed_step2"] = true;
    // Stays 0 for a student whose row is not found and for a user without assignments.
    qint64 degreeSchoolId = 0;
    if (student) {
        // A student's section comes from the row that student_id points to, even when the user
        // also has assignments.
        if (const auto s = store.findById(QStringLiteral("students"), DemoJson::id(user, "student_id"))) {
            degreeSchoolId = DemoJson::id(*s, "degree_school_id");
            out["student"] = *s;
        }
    } else if (!assignments.empty()) {
        // Other users start from their first assignment in the order select returns them; the rest
        // are only listed in degree_assignments.
        degreeSchoolId = DemoJson::id(assignments.front(), "degree_school_id");
        out["primary_degree_assignment"] = api.present(QStringLiteral("degree_assignments"), assignments.front(), 1);
    }
    // Each step hangs on the one before: without the section there is no primary school or degree
    // either. What is not found is left out of the answer instead of being set to null, so readers
    // must test for the key.
    if (const auto ds = store.findById(QStringLiteral("degree_schools"), degreeSchoolId)) {
        out["primary_degree_school"] = api.present(QStringLiteral("degree_schools"), *ds, 1);
        if (const auto school = store.findById(QStringLiteral("schools"), DemoJson::id(*ds, "school_id")))
            out["primary_school"] = api.present(QStringLiteral("schools"), *school, 1);
        if (const auto degree = store.findById(QStringLiteral("degrees"), DemoJson::id(*ds, "degree_id")))
            out["primary_degree"] = *degree;
    }
    return out;
}

// Shared end of the sign-in routes and of registration. Each call makes a new token and adds it
// without removing the user's earlier ones here.
DemoResponse signedIn(const DemoApi& api, DemoStore& store, const JsonObject& user) {
    const QString token = DemoAuth::newToken();
    // The store is given only the digest. The token itself leaves in this answer, and /auth/logout
    // has to digest what the client sends back to find the entry.
    store.addToken(DemoAuth::tokenDigest(token), DemoJson::id(user));
    JsonObject data;
    data["user"] = userAnswer(api, store, user);
    data["access_token"] = str(token);
    data["token_type"] = "Bearer";
    return DemoApi::ok(data, QStringLiteral("Connexion réussie"));
}

QString bearer(const DemoRequest& req) {
    const QString h = req.header(QStringLiteral("Authorization"));
    // The prefix is matched with its capital and its space, and 7 is its length: "Bearer abc"
    // gives "abc". A missing header or another scheme gives an empty string.
    return h.startsWith(QLatin1String("Bearer ")) ? h.mid(7).trimmed() : QString();
}

// The schools a user works in: those of their assignments, and the ones they own.
std::vector<JsonObject> schoolsOf(DemoStore& store, const JsonObject& user) {
    const qint64 userId = DemoJson::id(user);
    // A set, because several assignments can lead to one school: sections 4 and 5 of school 2
    // leave the single id 2.
    QSet<qint64> ids;
    for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& r) {
             return DemoJson::id(r, "user_id") == userId;
         })) {
        // An assignment whose section no longer exists adds nothing and does not stop the others.
        if (const auto ds = store.findById(QStringLiteral("degree_schools"), DemoJson::id(a, "degree_school_id")))
            ids.insert(DemoJson::id(*ds, "school_id"));
    }
    // Selecting from the schools, not from the assignments, lists a school once even when the user
    // both owns it and works in it. The owner test is what lets a newly registered school appear,
    // since registration creates no assignment.
    return store.select(QStringLiteral("schools"), [&](const JsonObject& s) {
        return ids.contains(DemoJson::id(s)) || DemoJson::id(s, "owner_id") == userId;
    });
}

using DemoAuth::MailedCodes;

// A refused code as the forms read it: under the code's own key.
DemoResponse codeRefused(MailedCodes::Outcome outcome) {
    // Any outcome but tooManyTries reads as a wrong code, accepted included, so callers must test
    // for accepted first.
    return DemoApi::invalid({{QStringLiteral("otp_code"), outcome == MailedCodes::Outcome::tooManyTries
                                                              ? DemoAuth::tooManyTriesMessage()
                                                              : DemoAuth::wrongCodeMessage()}});
}

// A new password and its confirmation, as the account forms send them; the errors in French
// under the keys given.
QMap<QString, QString> passwordErrors(const QString& password, const QString& confirmation, const QString& key,
                                      const QString& confirmationKey) {
    // Holds at most one entry, since the tests are chained: presence, then length, then
    // confirmation. A seven-character password with a different confirmation is told only about
    // its length. An empty map means the password is acceptable.
    QMap<QString, QString> errors;
    if (password.isEmpty()) errors.insert(key, QStringLiteral("Le mot de passe est obligatoire."));
    else if (password.size() < 8) errors.insert(key, QStringLiteral("Le mot de passe doit contenir au moins 8 caractères."));
    else if (confirmation != password)
        errors.insert(confirmationKey, QStringLiteral("La confirmation du mot de passe ne correspond pas."));
    return errors;
}

// Used for a new account as well as for a change. The credential is filed under the e-mail, which
// is also what /login looks it up by.
void setPassword(DemoStore& store, const QString& email, qint64 userId, const QString& password) {
    // The salt that goes into the hash must be the one stored beside it, because /login hashes the
    // typed password again with the stored salt and compares the two results.
    const QByteArray salt = DemoAuth::newSalt();
    store.setCredential(email, userId, salt, DemoAuth::hashPassword(password, salt));
}

// Exactly as sent: passwords are never trimmed.
QString rawText(const DemoRequest& req, const char* key) { return req.json ? DemoJson::text(*req.json, key) : QString(); }

// A new password of `email` given under `key` (and its confirmation) with the code mailed for
// `purpose`; `userId` 0 when the address has no account.
DemoResponse newPasswordWithCode(DemoStore& store, MailedCodes& codes, const DemoRequest& req, const QString& purpose,
                                 const QString& email, qint64 userId, const char* key, const QString& done) {
    // `key` names the password field in the request: "new_password" for a change, "password" for a
    // reset. The errors go back under the same name, so each form finds its own field.
    if (auto refused = DemoApi::missing(req, {{QStringLiteral("otp_code"), QStringLiteral("code de vérification")},
                                              {QString::fromLatin1(key), QStringLiteral("nouveau mot de passe")}}))
        return *refused;
    const QString password = rawText(req, key);
    // "new_password" becomes "new_password_confirmation", the name under which both the value is
    // read and a mismatch is reported.
    const QString confirmationKey = QString::fromLatin1(key) + QStringLiteral("_confirmation");
    const auto errors = passwordErrors(password, rawText(req, confirmationKey.toLatin1().constData()), QString::fromLatin1(key),
                                       confirmationKey);
    // Comes before the code is taken, so that a password that is too short or badly confirmed
    // never reaches codes.take and the same code can be sent again with a better one.
    if (!errors.isEmpty()) return DemoApi::invalid(errors);
    // An address without an account is answered like a wrong code, and returning here also keeps a
    // credential from being written for user 0.
    if (!userId) return codeRefused(MailedCodes::Outcome::wrong);
    // Purpose and address must be the ones the code was issued under, so a code mailed to verify
    // an address does not change a password. Nothing is written unless the outcome is accepted.
    if (const auto outcome = codes.take(purpose, email, req.field("otp_code")); outcome != MailedCodes::Outcome::accepted)
        return codeRefused(outcome);
    setPassword(store, email, userId, password);
    return DemoApi::ok(Json(nullptr), done);
}

bool looksLikeEmail(const QString& email) {
    // Static, so the pattern is built on the first call and reused by later ones.
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(email).hasMatch();
}

// Where the registration of the schools a user owns stands: the newest one's status; a user who
// owns none (a staff member, a student) is approved.
JsonObject registrationStatus(const DemoApi& api, DemoStore& store, const JsonObject& user) {
    const qint64 userId = DemoJson::id(user);
    const auto owned = store.select(QStringLiteral("schools"), [&](const JsonObject& s) { return DemoJson::id(s, "owner_id") == userId; });
    // The default also covers an owned school whose row has no registration_status or an empty
    // one.
    QString status = QStringLiteral("approved");
    JsonObject out;
    if (!owned.empty()) {
        // The last row stands for the newest, which relies on select returning schools in the
        // order they were added.
        const QString held = DemoJson::text(owned.back(), "registration_status");
        if (!held.isEmpty()) status = held;
        out["school"] = api.present(QStringLiteral("schools"), owned.back(), 2);
        // The key exists only for a rejected school, and is null when no reason was recorded.
        if (status == QLatin1String("rejected")) out["rejection_reason"] = owned.back().contains("rejection_reason") ? owned.back().at("rejection_reason") : Json(nullptr);
    }
    // A missing key and a null both mean not verified; registration writes the null and
    // /auth/email/confirm-verification replaces it with a time.
    const Json* verified = user.if_contains("email_verified_at");
    out["registration_status"] = DemoJson::str(status);
    // Access follows the school's status alone. An unverified address is reported beside it and
    // does not change it.
    out["can_access"] = status == QLatin1String("approved");
    out["email_verified"] = verified && !verified->is_null();
    return out;
}

}  // namespace

// Handlers capture the api and its store by reference, so both must outlive any request. The
// handlers that read *req.user do so without testing it, and they are all registered without the
// final `true`; keep it that way when adding one.
void registerSession(DemoApi& api) {
    DemoStore& store = api.store();

    // Each server keeps its own codes and its own count of wrong passwords.
    const auto codes = std::make_shared<MailedCodes>();
    // Shared ownership keeps these objects alive in the handlers' captures after this function has
    // returned. A copy per handler would break the codes, since one route issues them and another
    // takes them.
    const auto limits = std::make_shared<DemoAuth::SignInLimits>();

    api.on("POST", QStringLiteral("/login"), [&api, &store, limits](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("email"), QStringLiteral("e-mail")},
                                                  {QStringLiteral("password"), QStringLiteral("mot de passe")}}))
            return *refused;
        const QString login = req.field("email");
        // Too many wrong passwords: the account waits, and the password is not even looked at, so
        // that guessing goes no faster with the right one among the tries.
        if (const int wait = limits->attempt(login); wait > 0) {
            DemoResponse answer = DemoApi::invalid({{QStringLiteral("email"), DemoAuth::SignInLimits::waitMessage(wait)}});
            // The body keeps the form of a validation error, so the message shows under the e-mail
            // field; only the status and the header tell a client that it has to wait.
            answer.status = 429;
            answer.headers.insert("Retry-After", QByteArray::number(wait));
            return answer;
        }
        const auto credential = store.credential(login);
        // One answer for an unknown e-mail and a wrong password: the form cannot probe accounts.
        const QString password = req.json ? DemoJson::text(*req.json, "password") : QString();
        // The && stops at a missing credential, so its salt and hash are never read. A credential
        // whose user row is gone also ends as no user, and gets the same 401.
        const auto user = credential && DemoAuth::sameHash(DemoAuth::hashPassword(password, credential->salt), credential->hash)
                              ? store.findById(kUsers, credential->userId)
                              : std::nullopt;
        if (!user) return DemoApi::failure(401, QStringLiteral("Identifiants incorrects."));
        // Reached only after the password matched and the user was found; the refusals above
        // return without reporting a success.
        limits->succeeded(login);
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
        // Removes only the token this request came with, so the user's other sessions stay signed
        // in.
        store.removeToken(DemoAuth::tokenDigest(bearer(req)));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Déconnexion réussie"));
    });

    api.on("GET", QStringLiteral("/auth/me"), [&api, &store](const DemoRequest& req) {
        // Built anew from the store on each call, so a changed assignment or section shows without
        // signing in again.
        return DemoApi::ok(userAnswer(api, store, *req.user), QStringLiteral("Utilisateur récupéré avec succès"));
    });

    // The codes of the signed-in user: for a password change, for the address of a registration.
    for (const auto& [path, purpose] : {std::pair{"/auth/change-password/send-code", "password"},
                                        std::pair{"/auth/email/send-verification-code", "email"}})
        api.on("POST", QString::fromLatin1(path), [codes, purpose = QString::fromLatin1(purpose)](const DemoRequest& req) {
            // The address comes from the signed-in user and not from the body, so a code cannot be
            // sent elsewhere. The purpose is copied into a QString owned by the handler, and must
            // match the one taken later: "password" in /auth/change-password, "email" in
            // /auth/email/confirm-verification.
            const QString email = DemoJson::text(*req.user, "email");
            codes->issue(purpose, email);
            return DemoApi::ok(JsonObject{{"email", DemoJson::str(email)}}, QStringLiteral("Code envoyé à %1").arg(email));
        });
    // A password changed with the code mailed to the signed-in user; the session stays open.
    api.on("POST", QStringLiteral("/auth/change-password"), [&store, codes](const DemoRequest& req) {
        // E-mail and id both come from the signed-in user, so the request can change no other
        // account's password.
        return newPasswordWithCode(store, *codes, req, QStringLiteral("password"), DemoJson::text(*req.user, "email"), DemoJson::id(*req.user),
                                   "new_password", QStringLiteral("Mot de passe modifié avec succès"));
    });
    // The forgotten password: a code for an address the demo knows (the answer is the same for
    // one it does not, so the form cannot probe accounts), then the new password with that code.
    api.on(
        "POST", QStringLiteral("/forgot-password"),
        [&store, codes](const DemoRequest& req) {
            if (auto refused = DemoApi::missing(req, {{QStringLiteral("email"), QStringLiteral("e-mail")}})) return *refused;
            const QString email = req.field("email");
            // Nothing is issued for an unknown address, but the answer below is returned either
            // way.
            if (store.credential(email)) codes->issue(QStringLiteral("reset"), email);
            return DemoApi::ok(Json(nullptr), QStringLiteral("Si ce compte existe, un code de vérification a été envoyé à %1.").arg(email));
        },
        true);
    api.on(
        "POST", QStringLiteral("/reset-password"),
        [&store, codes](const DemoRequest& req) {
            if (auto refused = DemoApi::missing(req, {{QStringLiteral("email"), QStringLiteral("e-mail")}})) return *refused;
            const QString email = req.field("email");
            const auto credential = store.credential(email);
            // A missing credential is passed on as user id 0, which newPasswordWithCode answers as
            // a wrong code. The purpose has to stay the one /forgot-password issues under.
            return newPasswordWithCode(store, *codes, req, QStringLiteral("reset"), email, credential ? credential->userId : 0, "password",
                                       QStringLiteral("Mot de passe réinitialisé avec succès"));
        },
        true);
    // The e-mail of a new registration, confirmed by the code mailed to it.
    api.on("POST", QStringLiteral("/auth/email/confirm-verification"), [&api, &store, codes](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("otp_code"), QStringLiteral("code de vérification")}})) return *refused;
        const QString email = DemoJson::text(*req.user, "email");
        // The code is looked up under the user's stored address, so it proves that address and no
        // other.
        if (const auto outcome = codes->take(QStringLiteral("email"), email, req.field("otp_code"));
            outcome != MailedCodes::Outcome::accepted)
            return codeRefused(outcome);
        // The answer is built from the row update returns, because req.user still holds the user
        // as it was before the verification.
        const auto user = store.update(kUsers, QString::number(DemoJson::id(*req.user)),
                                       {{"email_verified_at", DemoJson::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}});
        return DemoApi::ok(JsonObject{{"user", userAnswer(api, store, *user)}}, QStringLiteral("Adresse e-mail vérifiée"));
    });

    // Sign-up: the administrator's account and the school in one request; the school waits for
    // the platform administrator's approval, the address for its verification.
    api.on(
        "POST", QStringLiteral("/register"),
        [&api, &store, codes](const DemoRequest& req) {
            // Tested first because the handler later reads req.json directly for the coordinates.
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            // Errors are gathered from all the fields, so the form can show them together. Nothing
            // is written to the store until this map has been found empty.
            QMap<QString, QString> errors;
            const QString name = req.field("name"), email = req.field("email"), schoolName = req.field("school_name");
            if (name.size() < 2) errors.insert(QStringLiteral("name"), QStringLiteral("Le champ nom est obligatoire."));
            // The store is asked about the address only when its shape is right, so the field gets
            // one message or the other.
            if (!looksLikeEmail(email)) errors.insert(QStringLiteral("email"), QStringLiteral("L'adresse e-mail n'est pas valide."));
            else if (store.credential(email)) errors.insert(QStringLiteral("email"), QStringLiteral("Cette adresse e-mail est déjà utilisée."));
            // Goes through a std::map because iterating a QMap gives only its values, and the loop
            // needs the keys too.
            for (const auto& [key, text] : passwordErrors(rawText(req, "password"), rawText(req, "password_confirmation"),
                                                          QStringLiteral("password"), QStringLiteral("password_confirmation"))
                                               .toStdMap())
                errors.insert(key, text);
            if (schoolName.size() < 3) errors.insert(QStringLiteral("school_name"), QStringLiteral("Le champ nom de l'école est obligatoire."));
            const QString schoolEmail = req.field("school_email");
            // The school's own address is optional: empty is accepted here and stored as null
            // further down.
            if (!schoolEmail.isEmpty() && !looksLikeEmail(schoolEmail))
                errors.insert(QStringLiteral("school_email"), QStringLiteral("L'adresse e-mail de l'école n'est pas valide."));
            const auto city = store.find(QStringLiteral("cities"), req.field("city_id"));
            // This error is also what makes the later uses of *city valid, since the handler
            // returns before them when the city is missing.
            if (!city) errors.insert(QStringLiteral("city_id"), QStringLiteral("La ville choisie est introuvable."));
            if (req.field("commune").isEmpty()) errors.insert(QStringLiteral("commune"), QStringLiteral("Le champ commune est obligatoire."));
            if (req.field("avenue").isEmpty()) errors.insert(QStringLiteral("avenue"), QStringLiteral("Le champ avenue est obligatoire."));
            // Empty can mean not asked for or not found, but the second adds an error. Past the
            // return below, empty therefore means that no regime was asked for, and regime_id
            // becomes null.
            std::optional<JsonObject> regime;
            if (const QString asked = req.field("regime_uuid"); !asked.isEmpty()) {
                regime = store.find(QStringLiteral("regimes"), asked);
                if (!regime) errors.insert(QStringLiteral("regime_uuid"), QStringLiteral("Le régime choisi est introuvable."));
            }
            if (!errors.isEmpty()) return DemoApi::invalid(errors);

            // The first word becomes the first name and the rest the last name: "A B C" gives "A"
            // and "B C". A single word leaves the last name empty, and repeated spaces are
            // dropped.
            const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
            JsonObject person{{"first_name", DemoJson::str(words.value(0))},
                              {"last_name", DemoJson::str(words.mid(1).join(u' '))},
                              {"full_name", DemoJson::str(name)}};
            // The "admin" role is what makes userAnswer set can_create_school, and the null
            // email_verified_at is what registrationStatus reports as not verified.
            JsonObject userRow{{"uuid", DemoJson::str(req.field("user_uuid"))},
                               {"name", DemoJson::str(name)},
                               {"email", DemoJson::str(email)},
                               {"email_verified_at", nullptr},
                               {"roles", JsonArray{JsonObject{{"id", 1}, {"name", "admin"}}}},
                               {"person", person},
                               {"is_student", false},
                               {"actor_type", "staff"}};
            // A client may choose the uuid itself. When it sends none the key is removed, so the
            // store is not handed an empty one.
            if (req.field("user_uuid").isEmpty()) userRow.erase("uuid");
            const DemoStore::Inserted user = store.insert(kUsers, userRow);
            // Stops before the school and the credential are written, so an account that already
            // exists gains neither from this request.
            if (!user.created) return DemoApi::invalid({{QStringLiteral("email"), QStringLiteral("Ce compte existe déjà.")}});
            const qint64 userId = DemoJson::id(user.record);
            JsonObject address{{"commune", DemoJson::str(req.field("commune"))},
                               {"avenue", DemoJson::str(req.field("avenue"))},
                               {"city_id", DemoJson::id(*city)},
                               {"province_id", DemoJson::id(*city, "province_id")}};
            // country_id is derived through the city's province, and is left out when that
            // province is not found.
            if (const auto province = store.findById(QStringLiteral("provinces"), DemoJson::id(*city, "province_id")))
                address["country_id"] = DemoJson::id(*province, "country_id");
            if (const QString uuid = req.field("school_address_uuid"); !uuid.isEmpty()) address["uuid"] = DemoJson::str(uuid);
            if (const QString number = req.field("number"); !number.isEmpty()) address["number"] = DemoJson::str(number);
            // Only JSON numbers are copied: a latitude sent as 4.5 is kept, one sent as the text
            // "4.5" is dropped without an error.
            for (const char* key : {"lat", "long", "altitude"})
                if (const Json* v = req.json->if_contains(key); v && v->is_number()) address[key] = *v;
            // The "pending" status is what /register/status reports and what
            // /register/remind-admins looks for. owner_id is the link those routes and schoolsOf
            // follow back to this user.
            JsonObject school{{"name", DemoJson::str(schoolName)},
                              {"email", schoolEmail.isEmpty() ? Json(nullptr) : DemoJson::str(schoolEmail)},
                              {"phone", req.field("phone").isEmpty() ? Json(nullptr) : DemoJson::str(req.field("phone"))},
                              {"registration_status", "pending"},
                              {"is_canceled", false},
                              {"is_test_school", false},
                              {"owner_id", userId},
                              {"user_id", userId},
                              {"regime_id", regime ? Json(DemoJson::id(*regime)) : Json(nullptr)},
                              {"addresses", JsonArray{address}}};
            if (const QString uuid = req.field("school_uuid"); !uuid.isEmpty()) school["uuid"] = DemoJson::str(uuid);
            store.insert(QStringLiteral("schools"), school);
            // Comes after the user's insertion because the credential needs the new id. From here
            // on /login accepts this e-mail and password.
            setPassword(store, email, userId, rawText(req, "password"));
            // The address is to be verified: its code goes out with the registration.
            codes->issue(QStringLiteral("email"), email);
            // Registration signs the user in at once, so the client holds a token for confirming
            // the address; only the status differs from a sign-in.
            DemoResponse answer = signedIn(api, store, user.record);
            answer.status = 201;
            return answer;
        },
        true);

    // A new school's owner asks the platform administrators again to look at it.
    api.on("POST", QStringLiteral("/register/remind-admins"), [&store](const DemoRequest& req) {
        const qint64 userId = DemoJson::id(*req.user);
        // Only schools still pending count. An owner whose schools have all been approved or
        // rejected gets the error below.
        const auto owned = store.select(QStringLiteral("schools"), [&](const JsonObject& s) {
            return DemoJson::id(s, "owner_id") == userId && DemoJson::text(s, "registration_status") == QLatin1String("pending");
        });
        if (owned.empty()) return DemoApi::invalid({{QStringLiteral("school"), QStringLiteral("Aucune inscription d'école en attente.")}});
        // Each call adds one unread notification per super_admin. When several schools are
        // pending, the text names only the last of them.
        for (const JsonObject& admin : store.select(kUsers, [](const JsonObject& u) { return hasRole(u, "super_admin"); }))
            store.insert(QStringLiteral("notifications"),
                         {{"user_id", DemoJson::id(admin)}, {"type", "school_registration_pending"}, {"title", "Inscription à valider"},
                          {"body", DemoJson::str(QStringLiteral("%1 attend la validation de son inscription.").arg(DemoJson::text(owned.back(), "name")))},
                          {"read_at", nullptr}});
        return DemoApi::ok(Json(nullptr), QStringLiteral("Les administrateurs de la plateforme ont été relancés."));
    });
    api.on("GET", QStringLiteral("/register/status"), [&api, &store](const DemoRequest& req) {
        return DemoApi::ok(registrationStatus(api, store, *req.user));
    });
    // The latest published release for the platform asked ("all" releases count for every one; at
    // the same version code the platform's own release is the one answered).
    api.on(
        "GET", QStringLiteral("/app-version"),
        [&store](const DemoRequest& req) {
            const QString platform = req.query.value(QStringLiteral("platform"));
            std::vector<JsonObject> published = store.select(QStringLiteral("app_releases"), [&](const JsonObject& r) {
                // A draft has a null published_at or none at all, and is never offered here.
                const Json* at = r.if_contains("published_at");
                const QString p = DemoJson::text(r, "platform");
                // A request without a platform is matched against the published releases of all
                // platforms.
                return at && !at->is_null() && (platform.isEmpty() || p == platform || p == QLatin1String("all"));
            });
            JsonObject data;
            const auto latest =
                std::max_element(published.begin(), published.end(), [&](const JsonObject& a, const JsonObject& b) {
                    // Ranks by version code first and by own platform second, since false sorts
                    // before true. Asked for "android", an "android" release at 12 beats an "all"
                    // release at 12, but an "all" release at 13 beats both.
                    const auto rank = [&](const JsonObject& r) {
                        return std::pair(DemoJson::id(r, "version_code"), DemoJson::text(r, "platform") == platform);
                    };
                    return rank(a) < rank(b);
                });
            // With nothing published max_element returns end, which must not be read; the key is
            // still sent, as null.
            data["release"] = latest == published.end() ? Json(nullptr) : Json(*latest);
            return DemoApi::ok(data);
        },
        true);
    // The platform's releases, for its administrators: drafts until published; publishing tells
    // every user through an "app_update" notification.
    api.on("GET", QStringLiteral("/app-releases"), [&store](const DemoRequest&) {
        std::vector<JsonObject> rows =
            store.select(QStringLiteral("app_releases"), [](const JsonObject&) { return true; });
        // Highest id first.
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
        // The body is kept as it came, so optional fields such as the store links reach the row
        // without being listed here.
        JsonObject row = *req.json;
        // Set after the copy, so that a published_at sent by the client cannot skip the publish
        // step.
        row["published_at"] = nullptr;
        return DemoApi::created(store.insert(QStringLiteral("app_releases"), std::move(row)).record);
    });
    api.on("POST", QStringLiteral("/app-releases/*/publish"), [&store](const DemoRequest& req) {
        // Answers an unknown release before anything is changed, so the update and the
        // notifications below have a row to work on.
        const auto release = store.find(QStringLiteral("app_releases"), req.param(0));
        if (!release) return DemoApi::notFound();
        JsonObject change;
        change["published_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        const auto published = store.update(QStringLiteral("app_releases"), req.param(0), change);
        // Only a JSON true notifies. A missing body or key, the number 1 and the text "true" all
        // publish silently.
        const bool notify = req.json && req.json->if_contains("notify") && req.json->at("notify").is_bool() &&
                            req.json->at("notify").as_bool();
        if (notify) {
            JsonObject data{{"release_uuid", published->at("uuid")}};
            // Links and version fields are copied only when the release has them, so a reader of
            // the notification must expect some to be absent.
            for (const char* key : {"version_name", "version_code", "platform", "play_store_url", "app_store_url",
                                    "windows_download_url"})
                if (const Json* v = published->if_contains(key)) data[key] = *v;
            // One row per user, because read_at is kept for each of them. They all carry the
            // release's own publication time, so the two dates agree.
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
        // Looked up first so that an unknown release is answered as not found and not as a
        // successful deletion.
        if (!store.find(QStringLiteral("app_releases"), req.param(0))) return DemoApi::notFound();
        store.remove(QStringLiteral("app_releases"), req.param(0));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Version supprimée"));
    });
    // Both push token routes accept any body, store nothing and answer with success, so a client
    // that registers its device can carry on.
    api.on("POST", QStringLiteral("/device-push-tokens"), [](const DemoRequest&) { return DemoApi::ok(Json(nullptr)); });
    api.on("POST", QStringLiteral("/device-push-tokens/deactivate"), [](const DemoRequest&) { return DemoApi::ok(Json(nullptr)); });

    // --- the school flow ----------------------------------------------------------------------
    api.on("GET", QStringLiteral("/schools/my-schools"), [&api, &store](const DemoRequest& req) {
        // The raw rows from schoolsOf go through presentAll, so the client gets schools in their
        // presented form.
        return DemoApi::ok(api.presentAll(QStringLiteral("schools"), schoolsOf(store, *req.user)));
    });
    DemoApi::ListOptions bySchool;
    // Ties the first path parameter to the school_id column, which is how the list is narrowed to
    // one school. The options are captured by copy, since this local ends with registerSession.
    bySchool.pathKeys = {QStringLiteral("school_id")};
    bySchool.paging = DemoApi::ListOptions::Paging::Never;
    api.on("GET", QStringLiteral("/schools/*/degrees"), [&api, bySchool](const DemoRequest& req) {
        // The request is const and belongs to the caller, so the changes are made on a copy.
        DemoRequest unscoped = req;
        unscoped.degreeSchool.reset();  // every section of the school, whichever one is active
        // The path may identify the school by something other than its number, while the filter
        // compares school_id, so it is turned into the numeric id. When idOf gives 0 the parameter
        // stays as it was sent.
        if (const qint64 school = api.idOf(QStringLiteral("schools"), req.param(0))) unscoped.params = {QString::number(school)};
        return api.listAnswer(QStringLiteral("degree_schools"), api.filtered(QStringLiteral("degree_schools"), unscoped, bySchool),
                              unscoped, bySchool);
    });
    api.on("GET", QStringLiteral("/school-years/current"), [&store](const DemoRequest&) {
        const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) {
            const Json* current = y.if_contains("is_current");
            // A year without the flag, or with one that is not a boolean, is not current. If
            // several are marked, the last one selected is answered.
            return current && current->is_bool() && current->get_bool();
        });
        if (years.empty()) return DemoApi::notFound(QStringLiteral("Aucune année scolaire en cours"));
        return DemoApi::ok(years.back(), QStringLiteral("Année scolaire en cours"));
    });
    DemoApi::ListOptions assignments;
    assignments.paging = DemoApi::ListOptions::Paging::Never;
    api.on("GET", QStringLiteral("/user-degree-assignments"), [&api, assignments](const DemoRequest& req) {
        DemoRequest mine = req;
        // Clears the active section on the copy, so that the user's assignments in other sections
        // are listed too.
        mine.degreeSchool.reset();
        // Rewrites user_id to the numeric id that the assignment rows hold. A value idOf does not
        // resolve stays in the query unchanged.
        if (const QString user = req.query.value(QStringLiteral("user_id")); !user.isEmpty())
            if (const qint64 id = api.idOf(QStringLiteral("users"), user)) mine.query.insert(QStringLiteral("user_id"), QString::number(id));
        return api.listAnswer(QStringLiteral("degree_assignments"), api.filtered(QStringLiteral("degree_assignments"), mine, assignments),
                              mine, assignments);
    });
}

}  // namespace DemoRoutes
