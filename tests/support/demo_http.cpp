/*
 * Sends one blocking HTTP request per call to the back end on the local machine and hands back
 * status, raw body and parsed JSON together. Signing in takes the same path and, when it succeeds,
 * leaves a token and a user in the object: later calls send the token, and the section lookup
 * reads the user. So signIn comes before both, and a uuid found by title can then be passed to
 * call as the section.
 */
#include "support/demo_http.h"

#include <httplib.h>

#include <QUrl>

JsonObject DemoHttp::Reply::data() const {
    if (!json || !json->is_object()) return {};
    const Json* d = json->as_object().if_contains("data");
    return d && d->is_object() ? d->as_object() : JsonObject();
}

DemoHttp::DemoHttp(const QString& baseUrl) : m_port(QUrl(baseUrl).port()) {}

bool DemoHttp::signIn(const QString& login, const QString& password) {
    const Reply r = call(QStringLiteral("POST"), QStringLiteral("/login"),
                         JsonObject{{"email", JsonValue::fromQString(login)}, {"password", JsonValue::fromQString(password)}});
    const JsonObject data = r.data();
    const Json* token = data.if_contains("access_token");
    // Token and user are stored only past this check, so a refused sign-in leaves those of an
    // earlier one in place.
    if (r.status != 200 || !token || !token->is_string()) return false;
    m_token = JsonValue::toQString(token->get_string());
    if (const Json* user = data.if_contains("user"); user && user->is_object()) m_user = user->as_object();
    return true;
}

QString DemoHttp::sectionNamed(const QString& title) const {
    const Json* assignments = m_user.if_contains("degree_assignments");
    if (!assignments || !assignments->is_array()) return {};
    for (const Json& a : assignments->as_array()) {
        const Json* ds = a.is_object() ? a.as_object().if_contains("degree_school") : nullptr;
        // An entry without the expected shape is passed over; the first exact title match wins.
        if (!ds || !ds->is_object()) continue;
        const JsonObject& section = ds->as_object();
        const Json* t = section.if_contains("title");
        const Json* uuid = section.if_contains("uuid");
        if (t && t->is_string() && uuid && uuid->is_string() && JsonValue::toQString(t->get_string()) == title)
            return JsonValue::toQString(uuid->get_string());
    }
    return {};
}

DemoHttp::Reply DemoHttp::call(const QString& verb, const QString& path, const JsonObject& body,
                               const QString& degreeSchool) const {
    return call(verb, path, JsonText::toBytes(Json(body)), degreeSchool);
}

DemoHttp::Reply DemoHttp::call(const QString& verb, const QString& path, const QByteArray& body,
                               const QString& degreeSchool) const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(60);
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!m_token.isEmpty()) headers.emplace("Authorization", "Bearer " + m_token.toStdString());
    if (!degreeSchool.isEmpty()) headers.emplace("X-Degree-School-Id", degreeSchool.toStdString());
    const std::string url = "/api/v1" + path.toStdString();
    const std::string payload = body.toStdString();
    // GET leaves the payload out; a verb other than GET, POST and PUT is sent as DELETE.
    httplib::Result res = verb == QLatin1String("GET")    ? client.Get(url, headers)
                          : verb == QLatin1String("POST") ? client.Post(url, headers, payload, "application/json")
                          : verb == QLatin1String("PUT")  ? client.Put(url, headers, payload, "application/json")
                                                          : client.Delete(url, headers, payload, "application/json");
    Reply out;
    // No answer at all keeps status 0 and no JSON, while an HTTP error such as 404 keeps its
    // status and body.
    if (!res) return out;
    out.status = res->status;
    out.body = QByteArray::fromStdString(res->body);
    out.json = JsonText::parse(out.body);
    return out;
}
