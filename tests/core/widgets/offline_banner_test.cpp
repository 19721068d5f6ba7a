// The offline banner follows whether our server answers: no space taken while it does, the
// sentence as soon as a request got no answer, gone again at its first answer.
#include "core/widgets/offline_banner.h"

#include "core/network/server_reachability.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:9/api/v1");

TEST(OfflineBannerTest, FollowsWhetherTheServerAnswers) {
    ServerReachability& reachability = ServerReachability::instance();
    reachability.enableForTests(0);
    QWidget host;
    auto* banner = new OfflineBanner(&host);
    host.show();
    EXPECT_FALSE(banner->isVisible());

    reachability.noteNoAnswer(kBase);
    EXPECT_TRUE(banner->isVisible());
    auto* text = banner->findChild<QLabel*>(QStringLiteral("offlineBannerText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), OfflineBanner::kText);

    reachability.noteAnswer(kBase);
    EXPECT_FALSE(banner->isVisible());

    // A banner made while the server is already gone shows at once.
    reachability.noteNoAnswer(kBase);
    QWidget later;
    auto* second = new OfflineBanner(&later);
    later.show();
    EXPECT_TRUE(second->isVisible());
    reachability.resetForTests();
}

}  // namespace
