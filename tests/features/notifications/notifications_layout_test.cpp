// The notifications pages at phone, tablet and desktop widths: long titles and bodies, the
// "Voir plus" links, an expanded item, the payroll hint and the update button, the empty and
// error views; nothing cut, overlapping or reaching out of its parent.
#include "features/notifications/presentation/pages/notification_detail_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/notifications/presentation/widgets/notification_tile_delegate.h"

#include "notifications_fixture.h"

#include "support/layout_check.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace NotificationsTestData;

namespace {

const QString kLongTitle =
    QStringLiteral("Paiement du salaire du mois de mars pour l'ensemble du personnel enseignant et administratif");
// The doubled backslash leaves a JSON escape in the text, which the JSON parser turns into a line
// break. The body therefore arrives as four paragraphs, one more than a collapsed row can show.
const QString kLongBody = QStringLiteral(
    "Le conseil de direction informe les parents que les examens du deuxième trimestre commenceront le lundi "
    "10 mars. Les élèves doivent être en ordre de paiement.\\nMerci de votre compréhension.\\nLa direction.\\nFin.");

// Every record carries the hint, whatever its type, so the type alone decides whether the detail
// page shows it.
QByteArray longItem(const QString& uuid, bool read, const QString& type) {
    return QStringLiteral(R"({"uuid":"%1","type":"%2","title":"%3","body":"%4","created_at":"2026-03-05T10:00:00Z",)"
                          R"("read_at":%5,"data":{"hint":"Rendez-vous à la caisse avec votre carte d'agent."}})")
        .arg(uuid, type, kLongTitle, kLongBody,
             read ? QStringLiteral("\"2026-03-05T11:00:00Z\"") : QStringLiteral("null"))
        .toUtf8();
}

}  // namespace

TEST_F(NotificationsTest, Layout_ListHoldsAtPhoneTabletAndDesktopWidths) {
    // The rows mix long and short texts, read and unread, so that both row forms are measured side
    // by side.
    servePages({page({longItem(QStringLiteral("n1"), false, QStringLiteral("payroll_payment")),
                      longItem(QStringLiteral("n2"), true, QStringLiteral("app_update")),
                      item(QStringLiteral("n3"), false), item(QStringLiteral("n4"), true)},
                     1, 2, 2)});
    auto* list = new NotificationsPage;
    navigator->push(list);
    showWindow();
    // This must be an assertion that stops the test, since rows 0 to 3 are indexed below.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->items().size() == 4; }));
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // the problems themselves.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window).join(u'\n'), QString());
    // A collapsed body shows three lines at most, whatever the width, the first one cut with an
    // ellipsis; the lines fit the row; expanded, the first body shows whole.
    QListView* view = list->listView();
    NotificationTileDelegate* delegate = list->tileDelegate();
    for (int width : {390, 800, 1280}) {
        // Called for putting the window at this width; its result is not used here, as the same
        // problems were checked above. The row rectangles read below depend on it.
        LayoutCheck::problemsAtWidth(&window, width);
        const QFontMetrics metrics(delegate->bodyFont());
        for (int row = 0; row < 4; ++row) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // Asks the delegate for the collapsed layout at the row's real width. Matching its
            // height with the view's row shows that both worked from the same measurements, so the
            // lines checked next are the ones that fit the drawn row.
            const auto layout = delegate->layoutFor(list->items().at(row), false, rect.width());
            EXPECT_LE(layout.bodyLines.size(), 3) << width;
            EXPECT_EQ(rect.height(), layout.height) << width;
            for (const QString& line : layout.bodyLines)
                EXPECT_LE(metrics.horizontalAdvance(line), layout.body.width()) << width;
            EXPECT_LE(layout.body.right(), rect.width()) << width;
        }
        // The first body has four paragraphs, so at every width something is left out and the last
        // visible line has to end with the ellipsis character U+2026.
        const auto first = delegate->layoutFor(list->items().at(0), false, view->viewport()->width());
        EXPECT_TRUE(first.bodyLines.last().endsWith(QChar(0x2026)))
            << width << ": " << first.bodyLines.join(u'|').toStdString();
    }

    const QRect firstRow = view->visualRect(view->model()->index(0, 0));
    // The link's rectangle is relative to its row, so it is shifted by the row's top left corner
    // to get a point in the viewport, which is what the mouse click expects.
    const QPoint seeMore = delegate->layoutFor(list->items().at(0), false, firstRow.width())
                               .seeMore.translated(firstRow.topLeft())
                               .center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, seeMore);
    // The growth is waited for because the new row height may arrive with a later event than the
    // click.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return view->visualRect(view->model()->index(0, 0)).height() > firstRow.height(); }));
    const auto expanded = delegate->layoutFor(list->items().at(0), true, view->viewport()->width());
    // Wrapping replaces spaces and paragraph breaks with line ends. Joining with spaces and
    // simplifying both sides removes that difference: a break between "paiement." and "Merci"
    // becomes one space on each side.
    EXPECT_EQ(expanded.bodyLines.join(u' ').simplified(), list->items().at(0).body.simplified());
    // Repeats the width check with the first row expanded, since a taller row can push its
    // neighbours into new places.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window).join(u'\n'), QString());
}

TEST_F(NotificationsTest, Layout_EmptyAndErrorViewsHold) {
    servePages({page({}, 1, 1, 0)});
    auto* empty = new NotificationsPage;
    navigator->push(empty);
    showWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !empty->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window).join(u'\n'), QString());

    // The answer is changed before the second page is created, so that page's own load meets the
    // refusal and ends in the error view.
    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/notifications"),
        R"({"success":false,"message":"Le serveur est momentanément indisponible, réessayez dans quelques minutes."})");
    auto* failed = new NotificationsPage;
    navigator->push(failed);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !failed->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window).join(u'\n'), QString());
}

TEST_F(NotificationsTest, Layout_DetailWithHintAndWithUpdateButtonHolds) {
    for (const char* type : {"payroll_payment", "app_update"}) {
        SCOPED_TRACE(type);
        // The record is given to the page directly, marked as read, with no uuid to fetch, so the
        // layout does not depend on a server answer.
        const auto record = JsonText::parse(longItem(QStringLiteral("d1"), true, QString::fromLatin1(type)));
        auto* detail = new NotificationDetailPage(std::nullopt, AppNotificationModel::fromJson(record->as_object()));
        navigator->push(detail);
        showWindow();
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return detail->findChild<QLabel*>(QStringLiteral("detailTitle"))->isVisible(); }));
        EXPECT_EQ(LayoutCheck::problemsAtWidths(&window).join(u'\n'), QString());
        // Takes the page off before the next type is tried, so each round measures its own detail
        // page.
        navigator->pop();
    }
}
