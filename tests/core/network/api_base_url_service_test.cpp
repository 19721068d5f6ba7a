/*
 * Checks how the client picks the base address of its API: the cloud one, or a school's own server
 * once a usable address is set. The tests share one ApiBaseUrlService instance, so those that use
 * it start from freshService() and then mostly call init(), after which setLocal(), setCloud() and
 * ensureAllowed() move active() between the two. What a test wants init() to find, a stored mode
 * or another cloud address, has to be in place before that call. The address tables go through the
 * same service, while the LanNetwork tests check which hosts count as local and how LAN mode
 * changes that answer.
 */
#include "core/network/api_base_url_service.h"
#include "core/network/lan_network.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

namespace {
// Has no slash at its end, so active() can be compared with it directly whenever LAN mode is
// refused or left.
const QString kCloud = QStringLiteral("https://api.veltraschool.example/api/v1");

// Hands back the shared instance, not a copy, and leaves init() to the caller, who may first need
// to write preferences or name another cloud. The second argument is the parent domain of the host
// in kCloud; the table below refuses a `lan.` host under it as a school address.
ApiBaseUrlService& freshService() {
    auto& s = ApiBaseUrlService::instance();
    s.resetForTests(kCloud, QStringLiteral("veltraschool.example"));
    return s;
}

struct UrlCase {
    const char* url;
    // Read under a different rule by each suite: fit as a school address in the first, accepted in
    // place of the built-in cloud in the second. Port 9000 on a private host is accepted by the
    // second, while the first refuses ports 3000 and 8080.
    bool usable;
};
// Printed by its fields: GoogleTest's byte dump reads the struct's padding.
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.url << (c.usable ? " (usable)" : " (unusable)"); }
}  // namespace

class SchoolAddressTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SchoolAddressTest, IsUnusableLocalApi_Address_MatchesExpectation) {
    const auto& c = GetParam();
    // The method answers the opposite question, hence the negation. It judges the address alone,
    // so init() is not needed here.
    EXPECT_EQ(!freshService().isUnusableLocalApi(QString::fromUtf8(c.url)), c.usable) << c.url;
}

// Over plain http a private host passes with port 8000 or with no port, and slashes at the end do
// no harm. Over https a private IP address passes but localhost does not. An address without a
// scheme is refused even when its host and port would do.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SchoolAddressTest,
    ::testing::Values(UrlCase{"http://192.168.1.10:8000///", true}, UrlCase{"http://192.168.1.10:3000", false},
                      UrlCase{"http://localhost", true}, UrlCase{"http://127.0.0.1:8000/api/v1", true},
                      UrlCase{"https://localhost", false}, UrlCase{"http://127.0.0.1:8080", false},
                      UrlCase{"https://ecole.exemple.org/api/v1", true}, UrlCase{"https://10.1.2.3/api/v1", true},
                      UrlCase{"192.168.1.10:8000/api/v1", false}, UrlCase{"ecole.local/api", false},
                      UrlCase{"https://lan.veltraschool.example/api/v1", false}, UrlCase{"", false},
                      UrlCase{"   ", false},
                      // plain http is refused outside the school's own network
                      UrlCase{"http://ecole.exemple.org/api/v1", false}, UrlCase{"http://8.8.8.8:8080", false},
                      UrlCase{"http://ecole.local:8000/api/v1", true}, UrlCase{"ftp://192.168.1.2", false},
                      // a query or fragment would swallow every path appended to the base
                      UrlCase{"http://192.168.1.10:8000/api/v1?x=1", false},
                      UrlCase{"http://192.168.1.10:8000/api/v1?", false},
                      UrlCase{"https://ecole.exemple.org/api/v1#top", false},
                      UrlCase{"https://ecole.exemple.org/api/v1?next=https://evil.example#", false}));

TEST(ApiBaseUrlService, SetLocal_TrailingSlashes_StoredNormalisedAndActive) {
    auto& s = freshService();
    s.init();
    // Created after init(), so that only signals caused by setLocal() are counted.
    QSignalSpy spy(&s, &ApiBaseUrlService::changed);
    s.setLocal(QStringLiteral(" http://192.168.1.10:8000/api/v1/// "), QStringLiteral("42"), QStringLiteral(" École A "));
    // Mode, address and school name all change in this call, yet listeners hear of it once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(s.isLocalMode());
    EXPECT_EQ(s.active(), QStringLiteral("http://192.168.1.10:8000/api/v1"));
    auto& prefs = Preferences::instance();
    EXPECT_EQ(prefs.getBool(ApiBaseUrlService::kModeKey), true);
    // The stored address is the cleaned one, without the outer spaces and the three slashes, so
    // the next start reads the same text that active() gives now.
    EXPECT_EQ(prefs.getString(ApiBaseUrlService::kLocalUrlKey), QStringLiteral("http://192.168.1.10:8000/api/v1"));
    EXPECT_EQ(prefs.getString(ApiBaseUrlService::kLocalSchoolNameKey), QStringLiteral("École A"));
    // The label uses U+2011, the hyphen that does not break a line; an ordinary hyphen would fail
    // this comparison.
    EXPECT_EQ(s.connectionLabel(), QStringLiteral("École A — Wi\u2011Fi"));
}

TEST(ApiBaseUrlService, SetLocal_UnusableAddress_ThrowsAndChangesNothing) {
    auto& s = freshService();
    s.init();
    // Port 3000 makes the address unusable. The check has to come before any write: the mode key
    // must still be absent afterwards, not merely false.
    EXPECT_THROW(s.setLocal(QStringLiteral("http://192.168.1.10:3000"), std::nullopt, std::nullopt),
                 std::invalid_argument);
    EXPECT_FALSE(s.isLocalMode());
    EXPECT_EQ(s.active(), kCloud);
    EXPECT_FALSE(Preferences::instance().contains(ApiBaseUrlService::kModeKey));
}

TEST(ApiBaseUrlService, Init_StoredUnusableAddress_FallsBackToCloudAndLaterAllowedRestoresLan) {
    auto& prefs = Preferences::instance();
    // Written before init(), which is what reads them. freshService() resets the service but
    // leaves these two keys stored, otherwise there would be no bad address to fall back from.
    prefs.setBool(ApiBaseUrlService::kModeKey, true);
    prefs.setString(ApiBaseUrlService::kLocalUrlKey, QStringLiteral("http://192.168.1.10:3000"));
    auto& s = freshService();
    s.init();
    EXPECT_FALSE(s.isLocalMode());
    EXPECT_TRUE(s.localUrlWasReset());
    // The two keys are treated differently: the mode stays stored as false, while the bad address
    // is removed.
    EXPECT_EQ(prefs.getBool(ApiBaseUrlService::kModeKey), false);
    EXPECT_FALSE(prefs.contains(ApiBaseUrlService::kLocalUrlKey));

    // Permission brings LAN mode back here only because init() had to drop a stored address. The
    // new address, on port 8000, replaces the dropped one on port 3000, and the reset mark is
    // cleared, so this happens once per reset.
    s.ensureAllowed(QStringLiteral("http://192.168.1.20:8000/api/v1"), true, QStringLiteral("7"));
    EXPECT_TRUE(s.isLocalMode());
    EXPECT_FALSE(s.localUrlWasReset());
    EXPECT_EQ(s.active(), QStringLiteral("http://192.168.1.20:8000/api/v1"));
}

TEST(ApiBaseUrlService, EnsureAllowed_NotAllowed_LeavesLanOnlyWhenInLan) {
    auto& s = freshService();
    s.init();
    // No address was dropped at init() this time, so the same permission leaves the service on the
    // cloud.
    s.ensureAllowed(QStringLiteral("http://192.168.1.20:8000"), true, QStringLiteral("7"));
    EXPECT_FALSE(s.isLocalMode()) << "the server's permission never turns LAN mode on by itself";
    s.setLocal(QStringLiteral("http://192.168.1.20:8000"), QStringLiteral("7"), std::nullopt);
    s.ensureAllowed(QStringLiteral("http://192.168.1.20:8000"), false, QStringLiteral("7"));
    EXPECT_FALSE(s.isLocalMode());
    EXPECT_EQ(s.active(), kCloud);
    // the address stays for a later switch back
    EXPECT_EQ(s.localBaseUrl(), QStringLiteral("http://192.168.1.20:8000"));
}

TEST(ApiBaseUrlService, ConnectionLabel_Modes_MatchTexts) {
    auto& s = freshService();
    s.init();
    EXPECT_EQ(s.connectionLabel(), QStringLiteral("Veltra SCHOOL — en ligne"));
    s.setLocal(QStringLiteral("http://10.0.0.5"), std::nullopt, std::nullopt);
    // Without a school name the label falls back to a general wording.
    EXPECT_EQ(s.connectionLabel(), QStringLiteral("Votre école — Wi\u2011Fi"));
    EXPECT_FALSE(s.isHostedSchoolServer());
    s.setLocal(QStringLiteral("https://ecole-a.exemple.org/api/v1"), std::nullopt, QStringLiteral("École A"));
    // Hosted means https on a public name. The https address with a private IP further down is
    // therefore not hosted, although its scheme is the same.
    EXPECT_TRUE(s.isHostedSchoolServer());
    EXPECT_EQ(s.connectionLabel(), QStringLiteral("École A — serveur de l'école"));
    s.setLocal(QStringLiteral("https://10.0.0.5/api/v1"), std::nullopt, std::nullopt);
    EXPECT_FALSE(s.isHostedSchoolServer());
}

TEST(LanNetwork, IsPrivateLanHost_Table) {
    const std::pair<const char*, bool> cases[] = {
        {"10.0.0.1", true},     {"192.168.0.1", true},  {"172.16.0.1", true},   {"172.31.255.255", true},
        {"172.32.0.1", false},  {"192.169.0.1", false}, {"10.0.0.256", false},  {"10.0.1", false},
        {"1.2.3.4.5", false},   {"LOCALHOST", true},    {"::1", false},         {"127.0.0.2", false},
        {"example.org", false}, {"", false},            {"10.0.2.2", true},
    };
    for (const auto& [host, expected] : cases) {
        EXPECT_EQ(LanNetwork::isPrivateLanHost(QString::fromUtf8(host)), expected) << host;
    }
    EXPECT_FALSE(LanNetwork::isPrivateLanHost(std::nullopt));
}

TEST(LanNetwork, IsLanApiTarget_LanModeOrPrivateHost) {
    auto& s = freshService();
    s.init();
    EXPECT_FALSE(LanNetwork::isLanApiTarget(QString()));
    EXPECT_FALSE(LanNetwork::isLanApiTarget(QStringLiteral("https://api.example.org/api/v1")));
    EXPECT_TRUE(LanNetwork::isLanApiTarget(QStringLiteral("http://192.168.1.4:8000/api/v1")));
    // From here the mode decides and not the host: the public address that gave false above gives
    // true once LAN mode is on.
    s.setLocal(QStringLiteral("http://192.168.1.4:8000"), std::nullopt, std::nullopt);
    EXPECT_TRUE(LanNetwork::isLanApiTarget(QStringLiteral("https://api.example.org/api/v1")));
}

// The back end named at start in place of the built-in cloud URL.
class CloudOverrideTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CloudOverrideTest, OverrideCloudBaseUrl_Address_TakenOnlyWhenSafe) {
    const auto& c = GetParam();
    auto& service = freshService();
    // Has to come before init(), so that the service starts on the named address.
    EXPECT_EQ(service.overrideCloudBaseUrl(QString::fromUtf8(c.url)), c.usable) << c.url;
    service.init();
    // Compared in normalised form because the first case ends with a slash that active() does not
    // keep.
    if (c.usable) EXPECT_EQ(service.active(), ApiBaseUrlService::normalize(QString::fromUtf8(c.url)));
    else EXPECT_EQ(service.active(), kCloud) << "a refused address changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CloudOverrideTest,
    ::testing::Values(UrlCase{"http://127.0.0.1:8765/api/v1/", true}, UrlCase{"https://api.ecole.org/api/v1", true},
                      UrlCase{"http://192.168.1.10:9000/api/v1", true},
                      // the token would cross the internet in the clear
                      UrlCase{"http://api.ecole.org/api/v1", false}, UrlCase{"ftp://127.0.0.1/api", false},
                      UrlCase{"127.0.0.1:8765/api/v1", false}, UrlCase{"http://127.0.0.1:8765/api/v1?x=1", false},
                      UrlCase{"", false}, UrlCase{"  ", false}));

TEST(CloudOverride, LanModeStillWinsOverTheNamedCloud) {
    auto& service = freshService();
    ASSERT_TRUE(service.overrideCloudBaseUrl(QStringLiteral("http://127.0.0.1:8765/api/v1")));
    service.init();
    EXPECT_EQ(service.cloudBaseUrl(), QStringLiteral("http://127.0.0.1:8765/api/v1"));
    service.setLocal(QStringLiteral("http://192.168.1.10:8000/api/v1"), std::nullopt, std::nullopt);
    EXPECT_EQ(service.active(), QStringLiteral("http://192.168.1.10:8000/api/v1"));
    // Leaving LAN mode returns to the named address, not to kCloud: the override replaces the
    // cloud itself and not just the first active address.
    service.setCloud();
    EXPECT_EQ(service.active(), QStringLiteral("http://127.0.0.1:8765/api/v1"));
}
