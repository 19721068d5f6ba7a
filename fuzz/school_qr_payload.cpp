// The school QR code text: whatever the scanner reads must parse or be refused without a crash,
// and a payload that parsed survives its own encodings.
#include "fuzz_support.h"

#include "core/network/school_local_qr_payload.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = FuzzSupport::text(data, size);
    const std::optional<SchoolLocalQrPayload> payload = SchoolLocalQrPayload::tryParse(raw);
    if (!payload) return 0;
    FuzzSupport::check(!payload->localApiBaseUrl.trimmed().isEmpty(), "a parsed payload has an API address", raw);

    const std::optional<SchoolLocalQrPayload> again = SchoolLocalQrPayload::tryParse(payload->encode());
    FuzzSupport::check(again.has_value(), "the JSON form of a parsed payload parses", raw);
    FuzzSupport::check(again->localApiBaseUrl == payload->localApiBaseUrl, "the JSON form keeps the API address",
                       raw);
    QString qr;
    try {
        (void)payload->buildLocalWebLaunchUrl();
        qr = payload->encodeForQr();
    } catch (const std::invalid_argument&) {
        return 0;  // documented: the base is not a URL
    }
    // A QR code the app draws (its text within what a code holds) is one the app reads back.
    if (qr.size() <= SchoolLocalQrPayload::kMaxLength) {
        const std::optional<SchoolLocalQrPayload> scanned = SchoolLocalQrPayload::tryParse(qr);
        FuzzSupport::check(scanned.has_value(), "the QR text of a parsed payload parses", raw);
        FuzzSupport::check(scanned->localApiBaseUrl == payload->localApiBaseUrl, "the QR text keeps the API address",
                           raw);
    }
    return 0;
}
