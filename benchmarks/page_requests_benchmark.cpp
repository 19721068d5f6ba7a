// What each page costs a school on a slow link: the app against the demo back end (the real
// veltra-demo-server as its own process) with 150 ms added to every answer, signed in as each
// demo role, opening every entry of the role's sidebar as the user clicks it, then the pages
// behind them (a class's workspace and its tabs, a course's, a student's, an agent's). For each
// opening it prints the requests, the waves (requests made after an earlier answer came in), the
// GETs asked twice, the time from the click to the content, and the anchor: the page's largest
// answer asked alone over the same link. Targets: at most 3 waves, no GET asked twice in one
// opening, no 404 asked twice in a session, content within waves × (latency + 50 ms) + 100 ms.
//
// Then a school day's memory: the administrator opens every menu once, then five times more; the
// resident memory after each (and where it is: the main heap, the other anonymous mappings, the
// mapped files), the heap in use and what the allocator holds free in its heaps (resident where
// it is scattered among blocks in use), and the growth after the second round (target: at most
// 3 %), by part. After each round the user pauses, as the app's idle memory trim needs.
//
//   page_requests_benchmark [--gtest_filter=*Waves*|*Memory*]
//   VELTRA_BENCH_LATENCY_MS=150 (the added latency), VELTRA_BENCH_VERBOSE=1 (every request),
//   VELTRA_BENCH_ROUNDS=5 (the rounds after the first), VELTRA_BENCH_END_AT_ONCE=1 (the process
//   ends right after the rounds, without freeing anything: under heaptrack, from
//   scripts/deps.sh profile, what is still held is what the rounds left),
//   VELTRA_BENCH_MALLOC_INFO=PREFIX (the allocator's malloc_info after each round, to PREFIX2 …
//   PREFIX6: the free chunks of each heap by size)
#include "support/demo_app_session.h"
#include "support/page_details.h"
#include "support/page_openings.h"
#include "support/served_text_audit.h"
#include "support/test_support.h"

#include "core/utils/idle_memory_trim.h"

#include <gtest/gtest.h>

#include <QFile>

#include <malloc.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Role = DemoAccount::Role;

int latencyMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELTRA_BENCH_LATENCY_MS", &ok);
    return ok ? ms : 150;
}

// Resident memory of this process, in KiB.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Where the resident memory is, in KiB: the main heap, other anonymous mappings (the heaps of
// other threads, large blocks, thread stacks, pixel buffers) and mapped files.
struct ResidentParts {
    long heap = 0, anonymous = 0, files = 0;
};
// Read line by line into one buffer: the listing of a thousand mappings, split into as many
// strings, left megabytes of the test's own small blocks in the heap it measures.
ResidentParts residentParts() {
    ResidentParts parts;
    FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return parts;
    long* current = nullptr;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        long kib = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kib) == 1) {
            if (current) *current += kib;
        } else if (!std::isupper(static_cast<unsigned char>(line[0])) || !std::strchr(line, ':')) {
            // "address perms offset dev inode [path]": the path is the sixth field.
            int pathAt = 0;
            std::sscanf(line, "%*s %*s %*s %*s %*s %n", &pathAt);
            const char* path = line + pathAt;
            const bool named = pathAt > 0 && *path && *path != '\n';
            current = named && std::strncmp(path, "[heap]", 6) == 0 ? &parts.heap
                      : !named || *path == '['                   ? &parts.anonymous
                                                                  : &parts.files;
        }
    }
    std::fclose(smaps);
    return parts;
}

// The allocator's bytes in use, and the bytes it holds free in its heaps (given back to the
// system or not: what stays resident of them is the heaps' fragmentation), in KiB.
struct HeapUse {
    long inUse = 0, free = 0;
};
HeapUse heapUse() {
    const struct mallinfo2 info = mallinfo2();
    return {long((info.uordblks + info.hblkhd) / 1024), long(info.fordblks / 1024)};
}

class AppAgainstDemo : public ::testing::Test {
protected:
    DemoAppSession app{QStringLiteral(VELTRA_DEMO_SERVER_BINARY)};
};

std::string testName(Role role) {
    static const char* const names[] = {"Administrator", "Teacher", "Cashier", "Student", "SuperAdministrator"};
    return names[int(role)];
}

class PageWaves : public AppAgainstDemo, public ::testing::WithParamInterface<Role> {};

// The student's situation opens on its first tab; each other tab asks its data when first shown:
// the menu opened again, then each tab in turn.
QList<PageOpening> situationTabs(DemoAppSession& app) {
    QList<PageOpening> openings;
    for (const MenuEntry& entry : app.walk().entries(MenuSurface::sidebar)) {
        if (entry.menuIndex != 30) continue;
        waitUntilQuiet(app.server());
        openings << PageOpenings::measure(QStringLiteral("menu %1 %2, de nouveau").arg(entry.menuIndex).arg(entry.label),
                                          app.wire(), [&] { return app.walk().open(entry); });
        const PageDetail shown{entry.label, {}, QStringLiteral("studentDetailTabs"), QStringLiteral("studentDetailContent")};
        for (const PageDetail& tab : PageDetails::otherTabs(shown)) {
            waitUntilQuiet(app.server());
            openings << PageOpenings::measure(QStringLiteral("    ") + tab.name, app.wire(),
                                              [&] { return tab.open(app.walk()); });
        }
    }
    return openings;
}

TEST_P(PageWaves, EveryMenuAndTheirDetails) {
    const int latency = latencyMs();
    ASSERT_TRUE(app.start(latency));
    const Role role = GetParam();
    QList<PageOpening> openings;
    openings << app.signIn(role);
    ASSERT_TRUE(openings.last().settled) << ScreenState::describe().toStdString();
    openings << PageOpenings::walkEveryPage(app.walk(), app.wire(), app.server(), role);
    if (role == Role::student) openings << situationTabs(app);
    QList<WireExchange> session;
    for (PageOpening& o : openings) {
        o.anchorMs = PageOpenings::bareGetMs(o.cost.largest);
        session << o.exchanges;
    }
    std::printf("%s\n", qPrintable(PageOpenings::table(DemoAccounts::of(role).name, openings, latency,
                                                       qEnvironmentVariableIsSet("VELTRA_BENCH_VERBOSE"))));
    const QStringList twice = PageOpenings::notFoundTwice(session);
    std::printf("404 asked twice in the session: %s\n\n",
                twice.isEmpty() ? "none" : qPrintable(twice.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(EveryDemoRole, PageWaves,
                         ::testing::Values(Role::administrator, Role::teacher, Role::cashier, Role::student,
                                           Role::superAdministrator),
                         [](const ::testing::TestParamInfo<Role>& info) { return testName(info.param); });

// Every menu of the administrator opened once, then five times more.
TEST_F(AppAgainstDemo, DayMemory_EveryMenuOnceThenFiveTimesMore) {
    ASSERT_TRUE(app.start(0));
    DemoMenuWalk& walk = app.walk();
    WireRecorder& wire = app.wire();
    ASSERT_TRUE(walk.signIn(DemoAccounts::of(Role::administrator)));
    const QList<MenuEntry> entries = walk.entries(MenuSurface::sidebar);
    const auto round = [&] {
        for (const MenuEntry& entry : entries) {
            PageOpenings::measure(entry.label, wire, [&] { return walk.open(entry); });
            for (const PageDetail& detail : PageDetails::of(Role::administrator, entry.menuIndex)) {
                PageOpenings::measure(detail.name, wire, [&] { return detail.open(walk); });
                for (const PageDetail& tab : PageDetails::otherTabs(detail))
                    PageOpenings::measure(tab.name, wire, [&] { return tab.open(walk); });
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the test's own watchers noted during the round is not the app's memory.
        app.server().clearReads();
        app.server().clearWrites();
        ServedTextAudit::resetForTest();
        // The user pauses on the last page: the app gives back what the pages left freed.
        const int trims = IdleMemoryTrim::trimsForTests();
        TestSupport::waitUntil([&] { return IdleMemoryTrim::trimsForTests() > trims; }, 10'000);
    };
    round();
    const long rssOnce = residentKiB();
    const long heapOnce = heapUse().inUse;
    long rssTwice = rssOnce, heapTwice = heapOnce, rssSix = rssOnce, heapSix = heapOnce;
    ResidentParts partsTwice, partsSix;
    bool ok = false;
    const int more = qEnvironmentVariableIntValue("VELTRA_BENCH_ROUNDS", &ok);
    const QByteArray allocatorDump = qgetenv("VELTRA_BENCH_MALLOC_INFO");
    for (int i = 0; i < (ok ? more : 5); ++i) {
        round();
        // Read before the mappings are listed: listing them takes memory of its own.
        rssSix = residentKiB();
        const HeapUse heap = heapUse();
        heapSix = heap.inUse;
        const ResidentParts parts = residentParts();
        if (i == 0) {
            rssTwice = rssSix;
            heapTwice = heapSix;
            partsTwice = parts;
        }
        partsSix = parts;
        if (!allocatorDump.isEmpty()) {
            if (FILE* f = std::fopen(QByteArray(allocatorDump + QByteArray::number(i + 2)).constData(), "w")) {
                malloc_info(0, f);
                std::fclose(f);
            }
        }
        std::printf(
            "after round %d: resident %ld KiB (main heap %ld KiB, other anonymous %ld KiB, files %ld KiB), "
            "heap in use %ld KiB, free in the allocator's heaps %ld KiB\n",
            i + 2, rssSix, parts.heap, parts.anonymous, parts.files, heapSix, heap.free);
    }
    std::printf("every menu once: resident %ld KiB, heap in use %ld KiB\n", rssOnce, heapOnce);
    std::printf("five times more: resident %ld KiB, heap in use %ld KiB\n", rssSix, heapSix);
    std::printf("growth after the first round: resident %.1f %%, heap %.1f %%\n", 100.0 * (rssSix - rssOnce) / rssOnce,
                100.0 * (heapSix - heapOnce) / heapOnce);
    std::printf(
        "growth after the second round: resident %.1f %%, heap %.1f %% (target <= 3 %%); resident by part: "
        "main heap %+ld KiB, other anonymous %+ld KiB, files %+ld KiB\n",
        100.0 * (rssSix - rssTwice) / rssTwice, 100.0 * (heapSix - heapTwice) / heapTwice,
        partsSix.heap - partsTwice.heap, partsSix.anonymous - partsTwice.anonymous, partsSix.files - partsTwice.files);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("VELTRA_BENCH_END_AT_ONCE")) std::_Exit(0);
}

}  // namespace
