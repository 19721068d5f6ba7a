// A create without a client uuid whose answer is lost is looked up before its failure is given.
#include "core/network/unanswered_create.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::optional<int> sendStatus;  // none: the send succeeds; 0: no answer; else the HTTP status
    std::optional<int> found;       // what the look-up finds (none: nothing)
    bool lookUpThrows;
    std::optional<int> result;  // none: the send's failure is thrown
    int lookUps;
};

}  // namespace

TEST(UnansweredCreate, LostAnswer_LookedUpBeforeFailing_OtherFailuresThrownAsTheyCame) {
    const Case cases[] = {
        {"answered", std::nullopt, std::nullopt, false, 7, 0},
        {"refused by the server: no look-up", 422, 9, false, std::nullopt, 0},
        {"no answer, found in the list", 0, 9, false, 9, 1},
        {"no answer, not in the list", 0, std::nullopt, false, std::nullopt, 1},
        {"no answer, the list cannot be read", 0, std::nullopt, true, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        int lookUps = 0;
        const std::function<QCoro::Task<int>()> send = [&c]() -> QCoro::Task<int> {
            if (c.sendStatus) {
                const std::optional<int> status = *c.sendStatus ? c.sendStatus : std::nullopt;
                throw ApiException(QStringLiteral("Délai dépassé"), {}, status);
            }
            co_return 7;
        };
        const std::function<QCoro::Task<std::optional<int>>()> lookUp =
            [&c, &lookUps]() -> QCoro::Task<std::optional<int>> {
            ++lookUps;
            if (c.lookUpThrows) throw ApiException(QStringLiteral("Liste illisible"), {}, 500);
            co_return c.found;
        };
        std::optional<int> result;
        QString error;
        try {
            result = TestSupport::await(UnansweredCreate::send(send, lookUp));
        } catch (const ApiException& e) {
            error = e.message();
        }
        EXPECT_EQ(result, c.result) << c.what;
        if (!c.result) {
            EXPECT_EQ(error, QStringLiteral("Délai dépassé")) << c.what;
        }
        EXPECT_EQ(lookUps, c.lookUps) << c.what;
    }
}
