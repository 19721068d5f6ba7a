/*
 * Checks the text of a school QR code in both directions: reading a scan into a payload or
 * refusing it, and writing a payload as JSON or as a web launch URL. One rule ties the two sides
 * together: an address that reading accepts must come back the same after being written and read
 * again. Reading therefore trims addresses before it keeps them, and refuses a text whose address
 * or written form would break the rule. Writing for a QR code prefers the launch URL and falls
 * back to JSON when no base for one can be found.
 */
#include "core/network/school_local_qr_payload.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace {

using P = SchoolLocalQrPayload;

// An empty expected value means that the text must be refused. Otherwise the whole payload is
// compared, so a field that should have been dropped fails the case too.
struct ParseCase {
    const char* name;
    QString raw;
    std::optional<P> expected;
};

const QString kApi = QStringLiteral("http://192.168.1.10:8000/api/v1");

}  // namespace

// Addresses lose outer blanks and trailing slashes, while a school name keeps its blanks. A bad
// optional web address is dropped, but a missing or bad API address in JSON refuses the whole
// text. In a URL, a local_api that is no http address doesn't refuse it: the entire URL, query
// included, is then taken as the API address. The web address read from a launch URL loses its
// query, fragment and credentials but keeps its port.
TEST(SchoolLocalQrPayload, TryParse_EachForm_ReadsOrRefuses) {
    const ParseCase cases[] = {
        {"full JSON, slashes trimmed",
         R"({"v":1,"type":"veltraschool_local","web":" http://192.168.1.10/app/ ","api":"http://192.168.1.10:8000/api/v1//","school_id":"a1","school_name":" Lycée "})",
         P{kApi, QStringLiteral("http://192.168.1.10/app"), QStringLiteral("a1"), QStringLiteral(" Lycée ")}},
        {"JSON with api only", R"({"api":"http://10.0.0.2/api/v1"})", P{"http://10.0.0.2/api/v1", {}, {}, {}}},
        {"JSON of another type", R"({"type":"wifi","api":"http://10.0.0.2/api/v1"})", std::nullopt},
        {"JSON web not http is dropped", R"({"api":"http://10.0.0.2","web":"ftp://10.0.0.2"})",
         P{"http://10.0.0.2", {}, {}, {}}},
        {"JSON numeric school id", R"({"api":"http://10.0.0.2","school_id":42})", P{"http://10.0.0.2", {}, "42", {}}},
        {"JSON api missing", R"({"type":"veltraschool_local","web":"http://10.0.0.2"})", std::nullopt},
        {"JSON api not http", R"({"api":"file:///etc/passwd"})", std::nullopt},
        {"JSON not an object", "{1}", std::nullopt},
        {"JSON broken", R"({"api":"http://10.0.0.2")", std::nullopt},
        {"launch URL",
         "http://192.168.1.10/app?local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1%2F&local_mode=1&school_id=7"
         "&school_name=Lyc%C3%A9e+du+Lac#x",
         P{kApi, QStringLiteral("http://192.168.1.10/app"), QStringLiteral("7"), QStringLiteral("Lycée du Lac")}},
        {"launch URL with port and credentials",
         "https://u:p@ecole.lan:8443/web/?local_api=https://ecole.lan:8443/api/v1",
         P{"https://ecole.lan:8443/api/v1", QStringLiteral("https://ecole.lan:8443/web"), {}, {}}},
        {"URL without local_api is the API", "http://192.168.1.10:8000/api/v1?x=1",
         P{"http://192.168.1.10:8000/api/v1?x=1", {}, {}, {}}},
        {"URL with a local_api that is no http URL", "http://10.0.0.2/app?local_api=ftp://10.0.0.3",
         P{"http://10.0.0.2/app?local_api=ftp://10.0.0.3", {}, {}, {}}},
        {"bare URL, upper-case scheme", "  HTTPS://ecole.example/api/v1/ ",
         P{"HTTPS://ecole.example/api/v1", {}, {}, {}}},
        {"words", "bonjour tout le monde", std::nullopt},
        {"no host", "http:///api/v1", std::nullopt},
        {"other scheme", "veltra://192.168.1.10/api/v1", std::nullopt},
        {"blank", "   ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(P::tryParse(c.raw), c.expected) << c.name;
    }
}

// Found by fuzzing: a blank (here a form feed) before the trailing slashes stayed at the end of the
// address, so the payload's own JSON form read back as another address.
TEST(SchoolLocalQrPayload, TryParse_BlankBeforeTrailingSlashes_AddressSurvivesItsJsonForm) {
    const QString raw = QStringLiteral("https://ep/v2+ps\f//");
    const std::optional<P> scanned = P::tryParse(raw);
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->localApiBaseUrl, QStringLiteral("https://ep/v2+ps"));
    const std::optional<P> again = P::tryParse(scanned->encode());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->localApiBaseUrl, scanned->localApiBaseUrl);
}

// Found by fuzzing: an address followed by NUL bytes was taken, and its own JSON form did not read back.
TEST(SchoolLocalQrPayload, TryParse_ControlCharactersInTheAddress_Refused) {
    for (const QString& raw : {QStringLiteral("http://19") + QString(3, QChar(0)),
                               QStringLiteral("https://ecole.example/api\x1b[0m"),
                               QStringLiteral(R"({"api":"http://192.168.1.20:8000/api/v1\u0000"})")})
        EXPECT_FALSE(P::tryParse(raw).has_value()) << raw.toStdString();
}

// Found by fuzzing: vertical tabs inside the address were taken (only blanks at the ends go with
// normalizing), and the launch URL the QR code is drawn from did not read back. Such an address is
// refused, in each form; blanks the normalizing removes are still taken.
TEST(SchoolLocalQrPayload, TryParse_ControlCharacterInsideTheAddress_RefusedSoEveryQrTextReadsBack) {
    // The fuzzer's own input is read from its corpus, so this test depends on that file staying in
    // place; if it can't be opened, the test stops here.
    QFile finding(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/../fuzz/corpus/school_qr_payload/control_chars_in_address"));
    ASSERT_TRUE(finding.open(QIODevice::ReadOnly));
    const QString found = QString::fromUtf8(finding.readAll());
    for (const QString& raw : {found, QStringLiteral("http://192.168.1.20:8000/api\v\v/v1"),
                               QStringLiteral("http://192.168.1.20/app?local_api=http%3A%2F%2F192.168.1.20%2Fa%0Bpi"),
                               QStringLiteral(R"({"api":"http://192.168.1.20:8000/ap\u000bi/v1"})"),
                               QStringLiteral("http://192.168.1.20:8000/api/v1\t\t\r/")}) {
        const std::optional<P> scanned = P::tryParse(raw);
        // Either outcome is accepted in this loop, which checks what must hold for a text that is
        // taken. The checks after it fix which texts are refused.
        if (!scanned) continue;
        // Taken only without a control character left in it, and then its QR text reads back.
        EXPECT_FALSE(std::any_of(scanned->localApiBaseUrl.cbegin(), scanned->localApiBaseUrl.cend(), [](QChar c) {
            return c.unicode() < 0x20;
        })) << raw.toStdString();
        // Goes through the QR text, which may be a launch URL, where the address is
        // percent-encoded inside a query; the tests above went through the JSON form.
        const std::optional<P> again = P::tryParse(scanned->encodeForQr());
        ASSERT_TRUE(again) << raw.toStdString();
        EXPECT_EQ(again->localApiBaseUrl, scanned->localApiBaseUrl);
    }
    EXPECT_FALSE(P::tryParse(found));
    EXPECT_FALSE(P::tryParse(QStringLiteral("http://192.168.1.20:8000/api\v\v/v1")));
    EXPECT_FALSE(P::tryParse(QStringLiteral(R"({"api":"http://192.168.1.20:8000/ap\u000bi/v1"})")));
    // Here the control characters stand at the end: once the slash is gone, the tabs and the
    // carriage return are trailing blanks and are trimmed. The same kind of character inside the
    // address refuses it.
    EXPECT_EQ(P::tryParse(QStringLiteral("http://192.168.1.20:8000/api/v1\t\t\r/"))->localApiBaseUrl,
              QStringLiteral("http://192.168.1.20:8000/api/v1"));
}

// Found by fuzzing: a web address within the limit whose path, percent-encoded in the JSON form, grew
// past it; the payload was taken and its own JSON form was refused.
TEST(SchoolLocalQrPayload, TryParse_JsonFormPastTheLimit_Refused) {
    // Each accent is one character in the scanned text but six in the encoded path (%C3%A9), so
    // the written form grows much faster than the scan.
    const auto launch = [](int accents) {
        return QStringLiteral("http://192.168.1.20/") + QString(accents, QChar(0xE9)) +
               QStringLiteral("?local_api=http://192.168.1.20/api/v1");
    };
    const std::optional<P> fits = P::tryParse(launch(200));
    ASSERT_TRUE(fits);
    EXPECT_TRUE(P::tryParse(fits->encode()));
    // 1300 accents make a scan of 1357 characters, but an encoded path of 7800.
    const QString tooLong = launch(1300);
    // The scan itself must be within the limit, or the refusal would come from its own length and
    // say nothing about the written form.
    ASSERT_LT(tooLong.size(), P::kMaxLength);
    EXPECT_FALSE(P::tryParse(tooLong));
}

TEST(SchoolLocalQrPayload, TryParse_MegabyteOfText_NoneQuickly) {
    // 1 << 20 is 1048576 characters. The inputs put them in a JSON value, in a query value and in
    // plain text, so that no form gets round the limit.
    const QString filler(1 << 20, u'a');
    const QString inputs[] = {
        QStringLiteral(R"({"api":"http://10.0.0.2","school_name":")") + filler + QStringLiteral("\"}"),
        QStringLiteral("http://10.0.0.2/app?local_api=http://10.0.0.2/api/v1&school_name=") + filler,
        QStringLiteral("  ") + filler,
    };
    QElapsedTimer timer;
    timer.start();
    for (const QString& raw : inputs) EXPECT_FALSE(P::tryParse(raw));
    // The time is for the three inputs together, so a megabyte has to be refused without costly
    // work on it.
    EXPECT_LT(timer.elapsed(), TestSupport::scaledMs(200));
}

TEST(SchoolLocalQrPayload, Encode_KeysInOrderAndOnlyNonEmpty) {
    // The slashes at the end of both addresses are expected to be gone from the JSON, so writing
    // trims addresses as reading does.
    const P full{QStringLiteral("http://10.0.0.2/api/v1/"), QStringLiteral("http://10.0.0.2/app/"),
                 QStringLiteral("u-1"), QStringLiteral("Lycée \"Lac\"")};
    EXPECT_EQ(
        full.encode(),
        QStringLiteral(
            R"({"v":1,"type":"veltraschool_local","web":"http://10.0.0.2/app","api":"http://10.0.0.2/api/v1","school_id":"u-1","school_name":"Lycée \"Lac\""})"));

    // Optional fields that are empty or blank leave out their key, but "api" is written even when
    // empty.
    const P bare{QString(), QStringLiteral("  "), QString(), QString()};
    EXPECT_EQ(bare.encode(), QStringLiteral(R"({"v":1,"type":"veltraschool_local","api":""})"));
}

// The base is the web address if it isn't blank, otherwise /app on the host of an API address that
// ends exactly in /api/v1. A trailing slash there already means no launch URL. A base's own query
// and fragment are kept: local_mode=0 becomes local_mode=1 where it stands, and keys not yet
// present are added after it. In a value, a space becomes "+" and "&" becomes %26, so a name can't
// split the query.
TEST(SchoolLocalQrPayload, LaunchUrl_BaseChosenAndQueryEncoded) {
    struct Case {
        const char* name;
        P payload;
        std::optional<QString> expected;
    } cases[] = {
        {"web base",
         P{kApi, QStringLiteral("http://192.168.1.10/app/"), QStringLiteral("7"), QStringLiteral("Lycée du Lac")},
         QStringLiteral("http://192.168.1.10/app?local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1&local_mode=1"
                        "&school_id=7&school_name=Lyc%C3%A9e+du+Lac")},
        {"API ending in /api/v1", P{kApi, {}, {}, {}},
         QStringLiteral(
             "http://192.168.1.10:8000/app?local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1&local_mode=1")},
        {"base query kept, known key replaced in place",
         P{kApi, QStringLiteral("http://h.lan/app?lang=fr&local_mode=0#top"), {}, QStringLiteral("A&B")},
         QStringLiteral("http://h.lan/app?lang=fr&local_mode=1&local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1"
                        "&school_name=A%26B#top")},
        {"API ending in /api/v1/", P{kApi + u'/', {}, {}, {}}, std::nullopt},
        {"API ending otherwise", P{QStringLiteral("http://10.0.0.2/api"), QStringLiteral(" "), {}, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.payload.buildLocalWebLaunchUrl(), c.expected) << c.name;
        // The QR text is the launch URL when there is one and the JSON form otherwise, which ties
        // the three functions together.
        EXPECT_EQ(c.payload.encodeForQr(), c.expected.value_or(c.payload.encode())) << c.name;
    }
}

// A query of many keys: each repeated key keeps its first place and takes its last value, among
// the first keys as among those met later.
TEST(SchoolLocalQrPayload, LaunchUrl_ManyKeysRepeated_FirstPlaceLastValue) {
    QStringList query;
    QStringList expected;
    for (int i = 0; i < 30; ++i) {
        query << QStringLiteral("k%1=%1").arg(i);
        // k3 stands for the first keys and k25 for those met later. query.last() is the pair added
        // just above, so the other keys are expected unchanged.
        expected << (i == 3 ? QStringLiteral("k3=trois") : i == 25 ? QStringLiteral("k25=") : query.last());
    }
    // k3 has the values 3, "un" and "trois" in turn and ends as "trois" in fourth place. k25 ends
    // with the bare key, which counts as an empty value and is written "k25=".
    query << QStringLiteral("k3=un") << QStringLiteral("k25=x") << QStringLiteral("k3=trois") << QStringLiteral("k25");
    const P payload{kApi, QStringLiteral("http://h.lan/app?") + query.join(u'&'), {}, {}};
    // local_api and local_mode aren't among the base's keys, so they follow them at the end.
    EXPECT_EQ(payload.buildLocalWebLaunchUrl(),
              QStringLiteral("http://h.lan/app?") + expected.join(u'&') +
                  QStringLiteral("&local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1&local_mode=1"));

    // Reading follows the same rule as writing: of two local_api values, the last one counts.
    const QString scanned = QStringLiteral("http://h.lan/app?") + query.join(u'&') +
                            QStringLiteral("&local_api=http://10.0.0.1/api/v1&local_api=http://10.0.0.2/api/v1");
    // A refused text becomes an empty payload here, so it fails the comparison instead of being
    // dereferenced.
    EXPECT_EQ(P::tryParse(scanned).value_or(P{}).localApiBaseUrl, QStringLiteral("http://10.0.0.2/api/v1"));
}

TEST(SchoolLocalQrPayload, EncodeForQr_ReadBack_SamePayload) {
    // The name holds a real "+" between spaces. As spaces are written "+", the sign itself has to
    // be escaped, or it would read back as a space.
    const P withWeb{kApi, QStringLiteral("http://192.168.1.10/app"), QStringLiteral("7f3c"),
                    QStringLiteral("École + Lac")};
    // The API address ends in /api and there is no web address, so this one goes through JSON.
    const P jsonOnly{QStringLiteral("https://ecole.lan/api"), {}, QStringLiteral("12"), QStringLiteral("Lycée")};
    const P derived{kApi, {}, {}, QStringLiteral("Collège")};
    EXPECT_EQ(P::tryParse(withWeb.encodeForQr()), withWeb);
    EXPECT_EQ(P::tryParse(jsonOnly.encodeForQr()), jsonOnly);
    // The one payload that doesn't come back identical: its launch URL was built on the derived
    // /app address, and reading takes that base as the web address.
    EXPECT_EQ(P::tryParse(derived.encodeForQr()),
              (P{kApi, QStringLiteral("http://192.168.1.10:8000/app"), {}, QStringLiteral("Collège")}));
}
