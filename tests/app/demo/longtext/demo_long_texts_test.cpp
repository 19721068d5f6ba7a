// Every list page of each demo role's menus (and each tab of them) with a 300-character
// value in its records (a class, a student, a course, a level, an agent, a school, a fee, a cash
// register, an announcement...), against the demo back end, at 1280 px (the sidebar) and 390 px
// (the phone's drawer): the table's columns and its actions stay inside the window (the long cell
// cut, not the others pushed out), cards and drop-downs stay inside it too, no page grows wider
// than the window, and every text field shown stops at a length.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/widgets/mobile_list_card.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/text_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

#include <sqlite3.h>

#include <cstdio>

namespace {

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// The long part added to a name: words, so that a wrapped text wraps, up to 300 characters.
constexpr char kSuffix[] =
    " DE LA SECTION DES SCIENCES EXACTES ET DES LETTRES MODERNES DU COMPLEXE SCOLAIRE DE LA GOMBE"
    " ET DE LINGWALA AVEC SES ANNEXES DE KINSHASA, DE MATADI, DE KIKWIT, DE MBANDAKA ET DE KISANGANI"
    " POUR L'ANNEE SCOLAIRE EN COURS ET LES SUIVANTES SELON LE REGLEMENT";

// The records whose names every list page shows, and the name fields of each.
struct LongField {
    const char* collection;
    const char* path;  // a JSON path in the record
};
constexpr LongField kLongFields[] = {
    {"class_rooms", "$.title"},          {"courses", "$.title"},
    {"levels", "$.title"},               {"options", "$.title"},
    {"students", "$.person.last_name"},  {"students", "$.person.full_name"},
    {"users", "$.name"},                 {"users", "$.person.last_name"},
    {"users", "$.person.full_name"},     {"schools", "$.name"},
    {"fee_types", "$.title"},            {"payment_installments", "$.title"},
    {"cash_registers", "$.name"},        {"cash_registers", "$.title"},
    {"treasury_accounts", "$.name"},     {"treasury_accounts", "$.title"},
    {"cash_ins", "$.title"},             {"cash_ins", "$.motif"},
    {"cash_outs", "$.title"},            {"cash_outs", "$.motif"},
    {"cash_outs", "$.beneficiary"},      {"loans", "$.title"},
    {"loans", "$.borrower"},             {"announcements", "$.title"},
    {"school_year_events", "$.title"},   {"exams", "$.title"},
    {"exams", "$.name"},                 {"terms", "$.title"},
    {"periods", "$.title"},              {"study_domains", "$.title"},
    {"study_sub_domains", "$.title"},    {"regimes", "$.title"},
    {"payroll_components", "$.name"},    {"payroll_functions", "$.name"},
    {"payroll_functions", "$.title"},    {"payroll_grades", "$.name"},
    {"payroll_grades", "$.title"},       {"payroll_staff_categories", "$.name"},
    {"payroll_staff_categories", "$.title"}, {"notifications", "$.title"},
    {"app_releases", "$.title"},         {"cities", "$.name"},
    {"cities", "$.title"},               {"provinces", "$.name"},
    {"provinces", "$.title"},            {"registration_alert_emails", "$.name"},
    {"currencies", "$.title"},
};

// Gives one record of each section (the oldest) of every such collection its long name, and
// every fiftieth person too, in the demo's store while the server is stopped.
bool lengthenNames(const QString& file, QString* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("base introuvable : ") + file;
        sqlite3_close(db);
        return false;
    }
    const char* sql =
        "UPDATE records SET body = json_set(body, ?2, substr(json_extract(body, ?2) || ?3, 1, 300)) "
        "WHERE collection = ?1 AND json_type(body, ?2) = 'text' AND ("
        "  id IN (SELECT min(id) FROM records WHERE collection = ?1 "
        "         GROUP BY json_extract(body, '$.degree_school_id'))"
        "  OR (collection IN ('students', 'users') AND id % 50 = 1))";
    bool ok = true;
    for (const LongField& field : kLongFields) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            ok = false;
            break;
        }
        sqlite3_bind_text(statement, 1, field.collection, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, field.path, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, kSuffix, -1, SQLITE_STATIC);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        if (!ok) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
    return ok;
}

int rightIn(const QWidget* w, const QWidget* window) { return w->mapTo(window, QPoint(w->width(), 0)).x(); }

// What stands outside the window on the page shown, or would need a sideways scroll to be seen.
QStringList outsideTheWindow(QMainWindow& window) {
    QStringList out;
    const int width = window.width();
    for (TailwindDataTable* table : window.findChildren<TailwindDataTable*>()) {
        if (!table->isVisible() || table->model()->rowCount() == 0) continue;
        QTableView* view = table->view();
        const QHeaderView* header = view->horizontalHeader();
        const int columns = table->model()->columnCount();
        const int last = columns > 0 ? header->sectionPosition(columns - 1) + header->sectionSize(columns - 1) : 0;
        if (view->horizontalScrollBar()->maximum() > 0 || last > view->viewport()->width() + 1) {
            QStringList widths;
            for (int c = 0; c < columns; ++c)
                widths << QStringLiteral("%1 %2").arg(table->model()->headerData(c, Qt::Horizontal).toString()).arg(
                              header->sectionSize(c));
            out << QStringLiteral("colonnes hors de la vue : %1 « %2 » (%3 px de colonnes dans %4 px : %5)")
                       .arg(table->objectName(), table->model()->headerData(columns - 1, Qt::Horizontal).toString())
                       .arg(last)
                       .arg(view->viewport()->width())
                       .arg(widths.join(QStringLiteral(", ")));
        }
        if (rightIn(table, &window) > width + 1)
            out << QStringLiteral("tableau hors de la fenêtre : %1 (bord droit à %2 px)")
                       .arg(table->objectName())
                       .arg(rightIn(table, &window));
    }
    for (MobileListCard* card : window.findChildren<MobileListCard*>()) {
        if (card->isVisible() && rightIn(card, &window) > width + 1)
            out << QStringLiteral("carte hors de la fenêtre : « %1 » (bord droit à %2 px)")
                       .arg(card->shownTitle().left(40))
                       .arg(rightIn(card, &window));
    }
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (combo->isVisible() && rightIn(combo, &window) > width + 1)
            out << QStringLiteral("liste déroulante hors de la fenêtre : %1 « %2 » (%3 px de large)")
                       .arg(combo->objectName(), combo->currentText().left(40))
                       .arg(combo->width());
    }
    out << LayoutCheck::widerThanTheirView(&window, true);
    return out;
}

// Each shown drop-down that holds a long name, opened as a user would: its list stays inside the
// window without a sideways scroll, and every item cut there shows its whole text in a tooltip.
QStringList openListsCutWithoutTooltip(QMainWindow& window, int* opened, int* cutItems) {
    QStringList out;
    const QRect inWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!combo->isVisible() || !combo->isEnabled()) continue;
        QList<int> longItems;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).size() >= 250) longItems << i;
        if (longItems.isEmpty()) continue;
        const QString name = combo->objectName().isEmpty() ? QStringLiteral("(sans nom)") : combo->objectName();
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QWidget* popup = view->window();
        if (!TestSupport::waitUntil([&] { return popup->isVisible(); }, 2'000)) {
            out << QStringLiteral("liste déroulante qui ne s'ouvre pas : ") + name;
            continue;
        }
        ++*opened;
        const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        if (shown.left() < inWindow.left() - 1 || shown.right() > inWindow.right() + 1)
            out << QStringLiteral("liste ouverte hors de la fenêtre : %1 (%2 px de large dans %3)")
                       .arg(name)
                       .arg(shown.width())
                       .arg(inWindow.width());
        if (view->horizontalScrollBar()->maximum() > 0)
            out << QStringLiteral("liste ouverte à faire défiler de côté : ") + name;
        for (int i : std::as_const(longItems)) {
            const QModelIndex index = view->model()->index(i, combo->modelColumn(), view->rootIndex());
            view->scrollTo(index);
            const QRect rect = view->visualRect(index);
            const QString text = combo->itemText(i);
            if (rect.isEmpty() || view->fontMetrics().horizontalAdvance(text) <= rect.width()) continue;
            ++*cutItems;
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
            QApplication::sendEvent(view->viewport(), &help);
            const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
            if (tip != text && tip != PlainLabel::toolTip(text))
                out << QStringLiteral("élément coupé sans son texte en infobulle : %1 « %2 »").arg(name, text.left(40));
        }
        QToolTip::hideText();
        combo->hidePopup();
        TestSupport::waitUntil([&] { return !popup->isVisible(); }, 2'000);
    }
    return out;
}

// The text fields shown that take any length (Qt's own bound): each should stop at its record's.
QStringList unboundedFields(QMainWindow& window) {
    QStringList out;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->isVisible() && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
            edit->maxLength() >= TextBounds::kUnbounded)
            out << QStringLiteral("champ sans borne de longueur : ") + edit->objectName();
    return out;
}

// Whether the page shows one of the long names (in a table cell, a card, a label or a list).
bool showsALongName(QMainWindow& window) {
    const auto isLong = [](const QString& text) { return text.size() >= 250; };
    for (TailwindDataTable* table : window.findChildren<TailwindDataTable*>()) {
        if (!table->isVisible()) continue;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (isLong(table->model()->index(r, c).data().toString())) return true;
    }
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && (isLong(label->text()) || isLong(label->toolTip()))) return true;
    for (QComboBox* combo : window.findChildren<QComboBox*>())
        if (combo->isVisible())
            for (int i = 0; i < combo->count(); ++i)
                if (isLong(combo->itemText(i))) return true;
    return false;
}

class DemoLongTextsTest : public ::testing::Test, public ::testing::WithParamInterface<DemoAccount::Role> {
protected:
    void SetUp() override {
        // The school seeded, then given its long names before the app first asks for them.
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        server.stop();
        QString error;
        ASSERT_TRUE(lengthenNames(dataDir.path() + QStringLiteral("/demo-school.sqlite"), &error))
            << error.toStdString();
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    // Every entry of `surface`, each page checked once it has settled.
    void walkMenus(MenuSurface surface) {
        entries += pages.eachMenuPage(
            surface, problems,
            [&](const MenuEntry&, const QPointer<QWidget>& page, const QString& where) {
                ++entryPages;
                check(page, where);
                // and each other tab of the page's tab bars (a finance's movements, a payroll's lists)
                if (page)
                    DemoPageWalk::eachOtherTab(
                        page,
                        [&](const QString& tab) {
                            check(page, where + QStringLiteral(" / onglet « ") + tab + QStringLiteral(" »"));
                        },
                        0);
            },
            {.surfaceInName = true});
    }

    void check(const QPointer<QWidget>& page, const QString& where) {
        TestSupport::waitUntil([&] { return !page || !ScreenState::busy(page); }, 30'000);
        waitUntilQuiet(server);
        QApplication::processEvents();
        ++shownPages;
        if (showsALongName(window)) ++withLongNames;
        for (const QString& line : outsideTheWindow(window) + unboundedFields(window) +
                                       openListsCutWithoutTooltip(window, &openedLists, &cutItems))
            problems << where + QStringLiteral(" : ") + line;
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    DemoPageWalk pages{window, walk, server};
    QStringList problems;
    int shownPages = 0;
    int entries = 0;     // the menu entries of the surfaces walked
    int entryPages = 0;  // the pages of those entries that were checked
    int withLongNames = 0;
    int openedLists = 0;
    int cutItems = 0;
};

TEST_P(DemoLongTextsTest, EveryListPage_ANameOf300Characters_ColumnsActionsAndListsStayInTheWindow) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(GetParam())));
    walkMenus(MenuSurface::sidebar);
    walkMenus(MenuSurface::drawer);
    std::printf("%d pages vues, %d avec un nom long, %d listes ouvertes, %d éléments coupés\n", shownPages,
                withLongNames, openedLists, cutItems);
    // every entry of both menus was checked (the footer and the profile, where the sign-out is,
    // aside), whatever their size
    const auto walked = [](const QList<int>& menu) {
        return int(std::count_if(menu.cbegin(), menu.cend(), [](int index) { return index != 35 && index != 1; }));
    };
    const RoleMenus& menus = DemoAccounts::menusOf(GetParam());
    EXPECT_EQ(entries, walked(menus.sidebar) + walked(menus.drawer));
    EXPECT_EQ(entryPages, entries);
    EXPECT_GT(withLongNames, shownPages / 4);  // the long names reach the pages
    if (GetParam() == DemoAccount::Role::administrator) {  // and the drop-downs, cut in their open lists
        EXPECT_GT(openedLists, 0);
        EXPECT_GT(cutItems, 0);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoLongTextsTest,
                         ::testing::Values(DemoAccount::Role::administrator, DemoAccount::Role::teacher,
                                           DemoAccount::Role::cashier, DemoAccount::Role::student,
                                           DemoAccount::Role::superAdministrator),
                         DemoPageWalk::roleName);

}  // namespace
