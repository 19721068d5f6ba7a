// A new school signed up as the sign-up wizard sends it, and the codes the demo "mails", as the
// in-process checks read them.
#pragma once

#include "core/utils/json.h"
#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_store.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <string>

// The body of POST /register for `email`, in a city of the demo's geography.
inline std::string signUpBody(const DemoStore& store, const QString& email, const QString& schoolName) {
    const std::vector<JsonObject> cities = store.select(QStringLiteral("cities"));
    JsonObject body{{"name", "Rose Mwika"},
                    {"email", JsonValue::fromQString(email)},
                    {"password", "Secret-2025"},
                    {"password_confirmation", "Secret-2025"},
                    {"school_name", JsonValue::fromQString(schoolName)},
                    {"phone", "+243812345678"},
                    {"city_id", JsonValue::fromQString(cities.empty() ? QString() : DemoJson::text(cities.front(), "uuid"))},
                    {"commune", "Ngaliema"},
                    {"avenue", "Avenue des Palmiers"},
                    {"number", "7"}};
    return JsonText::toBytes(body).toStdString();
}

// The last code mailed to each address while it lives.
class Mailbox {
public:
    Mailbox() {
        DemoAuth::MailedCodes::setObserver([this](const QString& email, const QString& code) {
            const std::lock_guard guard(m_lock);
            m_codes.insert(email.toLower(), code);
        });
    }
    ~Mailbox() { DemoAuth::MailedCodes::setObserver({}); }
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    QString lastCode(const QString& email) const {
        const std::lock_guard guard(m_lock);
        return m_codes.value(email.toLower());
    }

private:
    mutable std::mutex m_lock;
    QHash<QString, QString> m_codes;
};
