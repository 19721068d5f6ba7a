/*
 * Checks how the sync mode is loaded, changed and announced, and what ConnectivityPolicy answers
 * from it. The mode reaches the shared service either through init(), which reads the sync_mode_v1
 * preference, or through setMode(), which also writes it. The policy tests then combine that mode
 * with a simulated link state. Stored text has to be in place before the first init(), because a
 * later call does not read it again.
 */
#include "support/local_store_test.h"

#include "core/local/sync/connectivity_policy.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/utils/preferences.h"

#include <QSignalSpy>

namespace {

class SyncModeTest : public LocalStoreTest {
protected:
    SyncModeService& service = SyncModeService::instance();
};

struct StoredModeCase {
    const char* name;
    // nullopt leaves the key unwritten, which is a different case from text that names no mode,
    // though both end in autoMode.
    std::optional<QString> stored;
    SyncMode mode;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failure would print the parameter as raw bytes.
inline void PrintTo(const StoredModeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second such base would be ambiguous.
class StoredMode : public SyncModeTest, public ::testing::WithParamInterface<StoredModeCase> {};

struct PolicyCase {
    const char* name;
    SyncMode mode;
    bool link;
    bool useRemote;
    bool syncNow;
    bool enqueue;
};
inline void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class Policy : public SyncModeTest, public ::testing::WithParamInterface<PolicyCase> {};

}  // namespace

TEST_P(StoredMode, Init_StoredText_ReadExactly) {
    if (GetParam().stored) Preferences::instance().setString(QStringLiteral("sync_mode_v1"), *GetParam().stored);
    QSignalSpy changed(&service, &SyncModeService::changed);

    TestSupport::await(service.init());

    EXPECT_EQ(service.mode(), GetParam().mode);
    // Loading notifies once even when nothing was stored and the mode is autoMode.
    EXPECT_EQ(changed.count(), 1);
}

// The match is case-sensitive: "OFFLINE_ONLY" gives autoMode, not offlineOnly.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredMode,
    ::testing::Values(StoredModeCase{"NoKey", std::nullopt, SyncMode::autoMode},
                      StoredModeCase{"OfflineOnly", QStringLiteral("offline_only"), SyncMode::offlineOnly},
                      StoredModeCase{"OnlineOnly", QStringLiteral("online_only"), SyncMode::onlineOnly},
                      StoredModeCase{"WrongCase", QStringLiteral("OFFLINE_ONLY"), SyncMode::autoMode},
                      StoredModeCase{"Unknown", QStringLiteral("manual"), SyncMode::autoMode}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModeTest, Init_Twice_SecondReadsNothingEvenAfterKeyEdited) {
    Preferences::instance().setString(QStringLiteral("sync_mode_v1"), QStringLiteral("offline_only"));
    TestSupport::await(service.init());
    // Edited behind the service's back: a second read would turn the mode into onlineOnly.
    Preferences::instance().setString(QStringLiteral("sync_mode_v1"), QStringLiteral("online_only"));

    TestSupport::await(service.init());

    EXPECT_EQ(service.mode(), SyncMode::offlineOnly);
}

TEST_F(SyncModeTest, SetMode_SameModeAgain_StoredAndNotifiedEachTime) {
    QSignalSpy changed(&service, &SyncModeService::changed);

    TestSupport::await(service.setMode(SyncMode::onlineOnly));
    TestSupport::await(service.setMode(SyncMode::onlineOnly));

    // Setting the mode already in force still notifies, so two equal calls count 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("sync_mode_v1")), QStringLiteral("online_only"));
    EXPECT_EQ(SyncModes::label(SyncMode::onlineOnly), QStringLiteral("En ligne uniquement"));
    EXPECT_EQ(SyncModes::description(SyncMode::offlineOnly),
              QStringLiteral("Travail 100 % local, aucune requête réseau"));
}

TEST_P(Policy, Answers_FromModeAndLink) {
    TestSupport::await(service.setMode(GetParam().mode));
    setNetwork(GetParam().link);

    EXPECT_EQ(TestSupport::await(ConnectivityPolicy::hasNetwork()), GetParam().link);
    EXPECT_EQ(TestSupport::await(ConnectivityPolicy::shouldUseRemote()), GetParam().useRemote);
    EXPECT_EQ(TestSupport::await(ConnectivityPolicy::shouldSyncNow()), GetParam().syncNow);
    // Queueing depends on the mode alone: autoMode allows it with or without a link.
    EXPECT_EQ(ConnectivityPolicy::shouldEnqueuePending(), GetParam().enqueue);
}

// The link decides only in autoMode. OfflineLink refuses remote use although a link is up, and
// OnlineNoLink still asks for remote use without one, while syncing and queueing are both off.
INSTANTIATE_TEST_SUITE_P(Cases, Policy,
                         ::testing::Values(PolicyCase{"AutoLink", SyncMode::autoMode, true, true, true, true},
                                           PolicyCase{"AutoNoLink", SyncMode::autoMode, false, false, false, true},
                                           PolicyCase{"OfflineLink", SyncMode::offlineOnly, true, false, false, true},
                                           PolicyCase{"OnlineNoLink", SyncMode::onlineOnly, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModeTest, HasNetwork_OnlyNoneLinks_False) {
    // Several links can be reported at once; entries of none do not count, and a single real one
    // beside them is enough.
    FakePlugins::get().connectivity.setStatus({ConnectivityStatus::none, ConnectivityStatus::none});
    EXPECT_FALSE(TestSupport::await(ConnectivityPolicy::hasNetwork()));
    FakePlugins::get().connectivity.setStatus({ConnectivityStatus::none, ConnectivityStatus::ethernet});
    EXPECT_TRUE(TestSupport::await(ConnectivityPolicy::hasNetwork()));
}
