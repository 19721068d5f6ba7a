// A session this device has already ended, kept only to tell the server that issued it: its
// token goes with those requests in place of the stored one, and to that server alone.
#pragma once

#include <QString>

struct EndedSession {
    QString token;
    QString server;  // the origin ("scheme://host:port") that issued the token
};
