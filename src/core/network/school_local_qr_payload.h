// What the school's QR code holds: the school server's API base URL, optionally its web app's base
// URL, the school's id and name. Read from what the scanner captures, written for the QR dialog.
//
// Three text forms are read: the compact JSON object
//     {"v":1,"type":"veltraschool_local","web":"…","api":"…","school_id":"…","school_name":"…"}
// a web launch URL ("…/app?local_api=…&local_mode=1&school_id=…&school_name=…"), and a bare http(s)
// URL taken as the API base. The first two are written.
#pragma once

#include <QString>

#include <optional>

struct SchoolLocalQrPayload {
    QString localApiBaseUrl;
    std::optional<QString> localWebBaseUrl;
    std::optional<QString> schoolId;
    std::optional<QString> schoolName;

    // None for anything that is not a payload; never throws. Text longer than any QR code can
    // hold is refused before it is read.
    static std::optional<SchoolLocalQrPayload> tryParse(const QString& raw);

    // The compact JSON form; "api" is written even when blank (callers refuse a blank address).
    QString encode() const;
    // The web launch URL, or none without a web base and with an API base not ending in "/api/v1".
    // Throws std::invalid_argument when the base is not a URL.
    std::optional<QString> buildLocalWebLaunchUrl() const;
    // The text of the QR code: the web launch URL when one can be formed, else the JSON form.
    QString encodeForQr() const;

    bool operator==(const SchoolLocalQrPayload&) const = default;

    static inline const QString kType = QStringLiteral("veltraschool_local");
    // More characters than the largest QR code holds (7089 digits).
    static constexpr int kMaxLength = 7089;
};
