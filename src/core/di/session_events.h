// What other subsystems tell the account pages while a school registration waits: the real-time
// channel's "school.registration.status" events and incoming push messages. The real-time and push
// services emit these signals once they exist; until then nothing does, and the pending page
// relies on its poll.
#pragma once

#include "core/utils/json.h"

#include <QObject>

class SessionEvents : public QObject {
    Q_OBJECT
public:
    static SessionEvents& instance();

signals:
    // One decoded event payload: "school_uuid" and "registration_status" ("approved", "rejected").
    void schoolRegistrationStatus(const JsonObject& payload);
    // A push message arrived (its content is the push service's business).
    void pushMessageReceived();
};
