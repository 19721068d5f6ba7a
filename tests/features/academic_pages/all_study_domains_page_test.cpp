// The study domains page as the super admin meets it: a class picked among the section's allowed
// pairs, a domain created with its classes and three sub-domain rows in one request (incomplete
// and repeated rows refused by name first), edited, sub-domains added one and several at once and
// edited, a domain deleted after confirmation, answers for a class no longer chosen dropped, and
// the notice of a section without study domains.
#include "academic_pages_test_support.h"

#include "features/academic_pages/academic_pages_feature.h"
#include "features/academic_pages/presentation/pages/all_study_domains_page.h"
#include "features/academic_pages/presentation/utils/study_domain_rules.h"
#include "features/academic_pages/presentation/widgets/create_study_domain_form.h"
#include "features/academic_pages/presentation/widgets/create_study_sub_domain_form.h"
#include "features/academic_pages/presentation/widgets/sub_domain_rows.h"

#include "core/widgets/chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"
#include "shell/shell_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include <mutex>

using namespace AcademicPages;

namespace {

// The first section offers study domains and the second does not; the tests use the second one for
// the notice alone.
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kMaternelle = "d3000000-0000-4000-8000-000000000003";

// The kind letter becomes the first hex digit, so rows of different kinds never share a UUID even
// with the same id: 'a' and 1 give a0000000-0000-4000-8000-000000000001. Levels use a, options c
// and seeded domains b; a letter past f would not be valid in a UUID.
QString uuidOf(char kind, qint64 id) {
    return QChar::fromLatin1(kind) + QStringLiteral("0000000-0000-4000-8000-") +
           QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
}

// Both sections are built with id 1, so only the UUID, title and code tell them apart.
DegreeModel degree(const char* uuid, const QString& title, const QString& code) {
    JsonObject o;
    o["id"] = 1;
    o["uuid"] = uuid;
    o["title"] = JsonValue::fromQString(title);
    o["code"] = JsonValue::fromQString(code);
    return DegreeModel::fromJson(o);
}

// One row shape serves levels, options and domains. The order key is left out when none is given,
// which lets the tests build a domain that has no order.
JsonObject record(char kind, qint64 id, const QString& title, std::optional<qint64> order = std::nullopt) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(uuidOf(kind, id));
    o["title"] = JsonValue::fromQString(title);
    if (order) o["order"] = *order;
    o["degree_id"] = kPrimaire;
    return o;
}

// The study domains and sub-domains the server keeps (stateful collections), listed per class:
// a domain belongs to the classes of its assignments, a sub-domain to its domain's classes.
class DomainsBackEnd {
public:
    // The server's threads run handlers that read this state: they end before it goes, a late
    // answer still on the wire included.
    ~DomainsBackEnd() { m_server.stop(); }
    // The handlers are registered once and read the collections when a request comes in, so what a
    // test creates, edits or deletes shows in the next list. They capture this object, which
    // therefore has to stay alive until the server has stopped.
    explicit DomainsBackEnd(FakeApiServer& server) : m_server(server) {
        server.on("GET", QStringLiteral("/levels/degree/") + kPrimaire, [this](const RecordedRequest&) {
            FakeResponse r = FakeApiServer::json(envelope(Json(JsonArray{Json(record('a', 1, "1ère année", 1)),
                                                                         Json(record('a', 2, "2ème année", 2))})));
            // Read at each request, so a test can slow the levels down after the page has already
            // loaded them once.
            r.delayMs = levelsDelayMs;
            return r;
        });
        server.on("GET", QStringLiteral("/options/degree/") + kPrimaire, [](const RecordedRequest&) {
            return FakeApiServer::json(
                envelope(Json(JsonArray{Json(record('c', 10, "Générale")), Json(record('c', 11, "Scientifique"))})));
        });
        server.on("GET", "/academic-structure/class-combinations", [](const RecordedRequest&) {
            JsonArray pairs;
            // Two levels and two options would make four classes, but level 1 with option 11 is
            // left out. The page must therefore offer three classes, which the tests count.
            for (auto [level, option] : {std::pair{1, 10}, {2, 10}, {2, 11}}) {
                JsonObject p;
                p["level_id"] = JsonValue::fromQString(uuidOf('a', level));
                p["option_id"] = JsonValue::fromQString(uuidOf('c', option));
                pairs.push_back(Json(p));
            }
            JsonObject data;
            data["class_combinations"] = pairs;
            return FakeApiServer::json(envelope(Json(data)));
        });
        server.addCollection("/study-domains");
        server.addCollection("/study-sub-domains");
        // The combined and bulk creates keep their records in the same collections.
        server.on("POST", "/study-domains/with-sub-domains", [this](const RecordedRequest& r) {
            JsonObject body = parse(r.body).as_object();
            JsonArray subs = body.contains("sub_domains") ? body.at("sub_domains").as_array() : JsonArray();
            // The rows are taken out of the body before it is stored, so the domain is kept
            // without them. The sub-domains go into their own collection.
            body.erase("sub_domains");
            // The domain is stored first because each sub-domain needs its UUID as the parent
            // link.
            const JsonObject domain = append("/study-domains", body);
            for (const Json& s : subs) {
                JsonObject sub = s.as_object();
                sub["study_domain_id"] = domain.at("uuid");
                append("/study-sub-domains", sub);
            }
            return FakeApiServer::json(envelope(Json(domain)), 201);
        });
        server.on("POST", "/study-sub-domains/bulk", [this](const RecordedRequest& r) {
            const JsonObject body = parse(r.body).as_object();
            JsonArray created;
            for (const Json& s : body.at("sub_domains").as_array()) {
                JsonObject sub = s.as_object();
                // The request names the parent once, beside the rows; here it is copied into each
                // row so that the listing per class can find it.
                sub["study_domain_id"] = body.at("study_domain_id");
                created.push_back(Json(append("/study-sub-domains", sub)));
            }
            return FakeApiServer::json(envelope(Json(created)), 201);
        });
        server.on("GET", "/study-domains/level/*/option/*", [this](const RecordedRequest& r) {
            // The path starts with a slash, so section 0 is empty: in
            // /study-domains/level/X/option/Y the level UUID is section 3 and the option UUID
            // section 5.
            const QString level = r.relativePath.section(u'/', 3, 3);
            const QString option = r.relativePath.section(u'/', 5, 5);
            JsonArray rows;
            for (const JsonObject& d : domainsOf(level, option)) rows.push_back(Json(d));
            FakeResponse out = FakeApiServer::json(envelope(Json(rows)));
            // Only the queue of delays needs the lock here, and it is taken after the rows are
            // built. Each request uses up one delay in order of arrival, and an empty queue means
            // no delay.
            std::lock_guard lock(m_mutex);
            out.delayMs = m_domainDelays.isEmpty() ? 0 : m_domainDelays.takeFirst();
            return out;
        });
        server.on("GET", "/study-sub-domains/level/*/option/*", [this](const RecordedRequest& r) {
            const QString level = r.relativePath.section(u'/', 3, 3);
            const QString option = r.relativePath.section(u'/', 5, 5);
            JsonArray rows;
            for (const JsonObject& d : domainsOf(level, option)) {
                // The row is a copy, so the parent can be nested into the answer without being
                // written back to the collection.
                for (JsonObject s : m_server.collectionRows("/study-sub-domains")) {
                    // Parents are matched by UUID text, the form in which both creates above store
                    // the link.
                    if (text(s, "study_domain_id") != text(d, "uuid")) continue;
                    s["study_domain"] = d;
                    rows.push_back(Json(s));
                }
            }
            return FakeApiServer::json(envelope(Json(rows)));
        });
    }

    // Replaces whatever is left in the queue. The lock is needed because the server's threads take
    // from the same list.
    void delayNextDomainLists(QList<int> delays) {
        std::lock_guard lock(m_mutex);
        m_domainDelays = std::move(delays);
    }
    // Atomic because the test sets it while a server thread may be reading it.
    std::atomic<int> levelsDelayMs{0};

private:
    QList<JsonObject> domainsOf(const QString& level, const QString& option) const {
        QList<JsonObject> out;
        for (const JsonObject& d : m_server.collectionRows("/study-domains")) {
            const Json* assignments = d.if_contains("assignments");
            // A domain without an array of assignments belongs to no class and is listed nowhere.
            if (!assignments || !assignments->is_array()) continue;
            for (const Json& a : assignments->as_array())
                if (text(a.as_object(), "level_id") == level && text(a.as_object(), "option_id") == option) {
                    out << d;
                    // One matching assignment is enough; going on could list the same domain
                    // twice.
                    break;
                }
        }
        return out;
    }
    // Re-seeds the collection with one more row, numbered as its own POST would.
    JsonObject append(const QString& path, JsonObject row) {
        // Reading the rows, picking the id and storing the result must happen as one step, or two
        // requests could take the same id. The mutex is not recursive, so no caller may hold it
        // already.
        std::lock_guard lock(m_mutex);
        QList<JsonObject> rows = m_server.collectionRows(path);
        qint64 next = 1;
        // The next id is one past the largest in use, so gaps are not filled: ids 1 and 4 give 5,
        // and an empty collection starts at 1.
        for (const JsonObject& r : rows) next = std::max<qint64>(next, r.at("id").as_int64() + 1);
        JsonObject created;
        created["id"] = next;
        // A UUID sent by the client is kept, as the sub-domains created along with a domain must
        // point at the one it was given. A row without one gets a random UUID.
        created["uuid"] = row.contains("uuid") ? row.at("uuid")
                                               : Json(JsonValue::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        // The id and UUID set above win over fields of the same name in the request.
        for (const auto& e : row)
            if (!created.contains(e.key())) created[e.key()] = e.value();
        rows << created;
        m_server.addCollection(path, rows);
        return created;
    }

    FakeApiServer& m_server;
    std::mutex m_mutex;
    QList<int> m_domainDelays;
};

// The page is not built in SetUp, because the tests need different sections. Each one calls open
// or openPrimaire first; until then the page pointer is null and the helpers that look inside the
// page cannot be used.
class AllStudyDomainsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
    }
    void open(std::optional<DegreeModel> section) {
        // The section is set before the page is built, so the page starts with it and does not see
        // it as a change.
        sections.set(std::move(section));
        page = new AllStudyDomainsPage(&host);
        host.layout()->addWidget(page);
        host.show();
    }
    void openPrimaire() {
        open(degree(kPrimaire, QStringLiteral("Primaire"), QStringLiteral("PRI")));
        // The three classes need the levels, the options and the allowed pairs together, so this
        // wait covers all of those answers.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return page->classFilterOptions().size() == 3 && server.count("GET", "/academic-structure/class-combinations") == 1;
        }));
    }
    void chooseClass(const QString& key) {
        auto* combo = child<QComboBox>(page, "studyDomainsClass");
        ASSERT_TRUE(combo);
        // The entry may come after the combo itself, so both are awaited; findData gives -1 for a
        // key that is not there yet.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isVisible() && combo->findData(key) >= 0; }));
        const int index = combo->findData(key);
        combo->setCurrentIndex(index);
        // Setting the index does not emit activated, so the signal is sent by hand as if the user
        // had picked the class.
        emit combo->activated(index);
        // A class choice loads two lists, domains and sub-domains, and a test may rely on both
        // once this returns.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !page->isLoadingDomains() && !page->isLoadingSubDomains(); }));
    }
    TailwindDataTable* domainsTable() const { return child<TailwindDataTable>(page, "domainsTable"); }
    TailwindDataTable* subDomainsTable() const { return child<TailwindDataTable>(page, "subDomainsTable"); }
    // A row can be clicked once the view has laid it out.
    static bool rowDrawn(TailwindDataTable* table, int row) {
        // The order of the checks matters: the null test protects the calls after it, and the row
        // must exist before its rectangle is asked for. An empty rectangle means that the view has
        // not placed the row yet and a click would miss it.
        return table && table->isVisible() && row < table->model()->rowCount() &&
               !table->view()->visualRect(table->model()->index(row, 2)).isEmpty();
    }
    // Classes are keyed by the local numbers, level first: level 2 with option 11 is "2|11".
    // Requests name the same class by its two UUIDs.
    static QString classKey(qint64 level, qint64 option) { return QStringLiteral("%1|%2").arg(level).arg(option); }
    CustomTextField* field(QWidget* form, const QString& name) const { return child<CustomTextField>(form, name); }
    void type(QWidget* form, const QString& name, const QString& value) {
        CustomTextField* f = field(form, name);
        ASSERT_TRUE(f) << name.toStdString();
        // Fields may already hold a suggested or loaded value, so the old text is cleared to leave
        // the new value alone.
        f->lineEdit()->clear();
        typeText(f->lineEdit(), value);
    }

    FakeApiServer server;
    // Declared after the server it holds by reference, so it is destroyed first and stops the
    // server while both still exist.
    DomainsBackEnd backEnd{server};
    ManualSectionCubit sections;
    QWidget host;
    AllStudyDomainsPage* page = nullptr;
};

// One long path on one class, where each step builds on the records left by the one before: the
// counts go from 3 sub-domains to 4 and then 6, so the steps cannot be reordered or removed
// singly.
TEST_F(AllStudyDomainsPageTest, Journey_CreateWithSubDomains_Edit_SubDomainsSingleAndBulk_Delete) {
    openPrimaire();
    auto* combo = child<QComboBox>(page, "studyDomainsClass");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);  // the allowed pairs only, not every level with every option
    EXPECT_EQ(child<QLabel>(page, "domainsEmpty")->text(), "Sélectionnez une classe");
    chooseClass(classKey(1, 10));
    // The combo works with numbers, but the list is asked for by the UUIDs of the level and the
    // option, with the assignments nested.
    EXPECT_EQ(server.requests("GET", "/study-domains/level/" + uuidOf('a', 1) + "/option/" + uuidOf('c', 10))
                  .first()
                  .query.value("with"),
              "degree,level,option,assignments,assignments.level,assignments.option");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child<QLabel>(page, "domainsEmpty")->text() == "Aucun domaine d'étude pour cette classe"; }));

    // Create. The levels arrive late: what the user typed meanwhile stays.
    backEnd.levelsDelayMs = 400;
    click(child(page, "domainsAddButton"));
    CreateStudyDomainForm* form = page->domainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(child<QLabel>(form, "studyDomainFormTitle")->text(), "Nouveau domaine d'étude");
    // With no domain in the class yet, the suggested order is 1. The test then types 4 to see that
    // the late answer does not put the suggestion back.
    EXPECT_EQ(field(form, "studyDomainOrderField")->text(), "1");
    type(form, "studyDomainNameField", QStringLiteral("Sciences"));
    type(form, "studyDomainOrderField", QStringLiteral("4"));
    // Proves that the typing really took place during the load; without it the next checks could
    // pass on a form that had already finished.
    ASSERT_TRUE(form->isLoading());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoading(); }));
    EXPECT_EQ(field(form, "studyDomainNameField")->text(), "Sciences");
    EXPECT_EQ(field(form, "studyDomainOrderField")->text(), "4");
    // The class chosen on the page is ticked in advance, so one class is counted before any chip
    // is clicked.
    EXPECT_EQ(child<QLabel>(form, "studyDomainAssignmentCount")->text(), "1 classe sélectionnée");
    // The chip's name gives the option first and the level second, the reverse of the page's class
    // key: this is option 11 with level 2, "2|11" in the combo.
    auto* chip = child<Chip>(form, "studyDomainChip_11_2");
    ASSERT_TRUE(chip);
    click(chip);
    EXPECT_EQ(child<QLabel>(form, "studyDomainAssignmentCount")->text(), "2 classes sélectionnées");
    type(form, "studyDomainCodeField", QStringLiteral("SC"));

    // Sub-domain rows: an incomplete row, then a repeated code, are refused by name.
    type(form, "subDomainRowTitle_1", QStringLiteral("Algèbre"));
    type(form, "subDomainRowCode_1", QStringLiteral("ALG"));
    click(child(form, "studyDomainAddRow"));
    type(form, "subDomainRowTitle_2", QStringLiteral("Géométrie"));
    // Only complete rows are counted: the second has a title but no code, so the label stays at 1.
    EXPECT_EQ(child<QLabel>(form, "studyDomainSubDomainCount")->text(), "1 sous-domaine(s) seront créés");
    click(child(form, "studyDomainFormSave"));
    // The snack is read without waiting because the refusal is made in the form, before any
    // request is sent.
    EXPECT_EQ(snackText(page), "Sous-domaine 2 « Géométrie » : le code est requis");
    EXPECT_EQ(field(form, "subDomainRowCode_2")->errorText(), "Le code est requis");
    // Codes are compared without regard to case, so "alg" repeats the "ALG" of row 1. The message
    // quotes the code as it was typed.
    type(form, "subDomainRowCode_2", QStringLiteral("alg"));
    click(child(form, "studyDomainFormSave"));
    EXPECT_EQ(snackText(page),
              "Sous-domaine 2 « Géométrie » : le code « alg » est déjà celui du sous-domaine 1");
    // Both create paths are added up, so neither refusal may have sent anything by either one.
    EXPECT_EQ(server.count("POST", "/study-domains/with-sub-domains") + server.count("POST", "/study-domains"), 0);
    type(form, "subDomainRowCode_2", QStringLiteral("GEO"));
    click(child(form, "studyDomainAddRow"));
    type(form, "subDomainRowTitle_3", QStringLiteral("Arithmétique"));
    type(form, "subDomainRowCode_3", QStringLiteral("ARI"));
    EXPECT_EQ(child<QLabel>(form, "studyDomainSubDomainCount")->text(), "3 sous-domaine(s) seront créés");
    click(child(form, "studyDomainFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Domaine d'étude créé avec succès"));
    ASSERT_EQ(server.count("POST", "/study-domains/with-sub-domains"), 1);
    EXPECT_EQ(server.count("POST", "/study-domains"), 0);
    const Json created = parse(server.requests("POST", "/study-domains/with-sub-domains").first().body);
    // The code typed in the form travels as "abbreviation". The rows are in the same body, which
    // is why one request is enough for the domain and its three sub-domains.
    EXPECT_EQ(keysOf(created), QStringList({"uuid", "title", "abbreviation", "order", "assignments", "sub_domains"}));
    EXPECT_EQ(text(created.at("title")), "Sciences");
    EXPECT_EQ(created.at("order").to_number<qint64>(), 4);
    const JsonArray& assignments = created.at("assignments").as_array();
    ASSERT_EQ(assignments.size(), 2u);
    EXPECT_EQ(text(assignments[0].at("level_id")), uuidOf('a', 1));
    EXPECT_EQ(text(assignments[0].at("option_id")), uuidOf('c', 10));
    EXPECT_EQ(text(assignments[1].at("level_id")), uuidOf('a', 2));
    EXPECT_EQ(text(assignments[1].at("option_id")), uuidOf('c', 11));
    const JsonArray& subs = created.at("sub_domains").as_array();
    ASSERT_EQ(subs.size(), 3u);
    QStringList sent;
    for (const Json& s : subs)
        sent << text(s.at("title")) + u'/' + text(s.at("abbreviation")) + u'/' +
                    QString::number(s.at("order").to_number<qint64>());
    // Each order is the row's place in the form, counted from 1, and not a value typed by the
    // user.
    EXPECT_EQ(sent, QStringList({"Algèbre/ALG/1", "Géométrie/GEO/2", "Arithmétique/ARI/3"}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormShown() && page->studySubDomains().size() == 3; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return domainsTable() && domainsTable()->model()->rowCount() == 1; }));
    EXPECT_EQ(cell(domainsTable(), 0, 2), "Sciences");
    EXPECT_EQ(child<QLabel>(page, "domainsCount")->text(), "1 domaine");

    // Edit from the row: the detail fills the card, the save sends the name changed alone (its
    // classes stay as the server holds them).
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rowDrawn(domainsTable(), 0); }));
    clickRow(domainsTable(), 0, 2);
    form = page->domainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(child<QLabel>(form, "studyDomainFormTitle")->text(), "Modifier le domaine d'étude");
    // The sub-domain rows belong to the creation of a domain; the edit form has no such block.
    EXPECT_EQ(child(form, "studyDomainSubDomains"), nullptr);
    // The two assignments come with the loaded detail. Typing before they arrive would test
    // another case than this one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoading() && form->assignmentCount() == 2; }));
    EXPECT_EQ(field(form, "studyDomainCodeField")->text(), "SC");
    type(form, "studyDomainNameField", QStringLiteral("Sciences exactes"));
    click(child(form, "studyDomainFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Domaine d'étude modifié avec succès"));
    // Kept as a copy because the domain is deleted later, and its UUID is still needed to count
    // the DELETE request.
    const QString domainUuid = page->studyDomains().first().uuid.value_or(QString());
    const Json updated = parse(server.requests("PUT", "/study-domains/" + domainUuid).value(0).body);
    // Unchanged fields are left out, so a change of name cannot overwrite the classes or the code.
    EXPECT_EQ(keysOf(updated), QStringList({"title"}));
    EXPECT_EQ(text(updated.at("title")), "Sciences exactes");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(domainsTable(), 0, 2) == "Sciences exactes"; }));

    // Sub-domains tab: one filled row (after a blank one) goes alone, with its uuid and position.
    auto* tabs = child<QTabBar>(page, "studyDomainsTabs");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return subDomainsTable() && subDomainsTable()->isVisible(); }));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        // The parent label must carry the new name with its code in brackets, on all three rows
        // created under the old name.
        return columnTexts(subDomainsTable(), 4) ==
               QStringList({"Sciences exactes (SC)", "Sciences exactes (SC)", "Sciences exactes (SC)"});
    }));
    click(child(page, "subDomainsAddButton"));
    CreateStudySubDomainForm* sub = page->subDomainForm();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->selectedParent(), page->studyDomains().first().id);  // the only domain
    EXPECT_EQ(child<QPushButton>(sub, "studySubDomainFormSave")->text(), "Enregistrer");
    // The first row stays blank and the second is filled, so the checks below cover both the
    // skipping of blanks and the numbering.
    click(child(sub, "studySubDomainAddRow"));
    type(sub, "subDomainRowTitle_2", QStringLiteral("Statistique"));
    type(sub, "subDomainRowCode_2", QStringLiteral("STA"));
    // The button counts filled rows only, hence 1 with two rows on screen.
    EXPECT_EQ(child<QPushButton>(sub, "studySubDomainFormSave")->text(), "Enregistrer 1 sous-domaine(s)");
    click(child(sub, "studySubDomainFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Sous-domaine(s) créé(s) avec succès"));
    const Json single = parse(server.requests("POST", "/study-sub-domains").value(0).body);
    // A single row is sent flat to the plain create path, without the "sub_domains" list that the
    // bulk request uses.
    EXPECT_EQ(keysOf(single), QStringList({"uuid", "study_domain_id", "title", "abbreviation", "order"}));
    EXPECT_TRUE(JsonParse::isUuid(text(single.at("uuid"))));
    EXPECT_EQ(text(single.at("study_domain_id")), domainUuid);
    // The blank row before it still takes up number 1, so this one goes out as 2.
    EXPECT_EQ(single.at("order").to_number<qint64>(), 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->studySubDomains().size() == 4 && !page->isFormShown(); }));

    // Two rows: one bulk request.
    click(child(page, "subDomainsAddButton"));
    sub = page->subDomainForm();
    ASSERT_TRUE(sub);
    type(sub, "subDomainRowTitle_1", QStringLiteral("Mesures"));
    type(sub, "subDomainRowCode_1", QStringLiteral("MES"));
    click(child(sub, "studySubDomainAddRow"));
    type(sub, "subDomainRowTitle_2", QStringLiteral("Logique"));
    type(sub, "subDomainRowCode_2", QStringLiteral("LOG"));
    click(child(sub, "studySubDomainFormSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/study-sub-domains/bulk") == 1; }));
    const Json bulk = parse(server.requests("POST", "/study-sub-domains/bulk").first().body);
    EXPECT_EQ(keysOf(bulk), QStringList({"study_domain_id", "sub_domains"}));
    EXPECT_EQ(bulk.at("sub_domains").as_array().size(), 2u);
    // Still the one request of the single create: the two rows were not also sent one by one.
    EXPECT_EQ(server.count("POST", "/study-sub-domains"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->studySubDomains().size() == 6 && !page->isFormShown(); }));

    // Edit one: the parent cannot change, only the name changed is sent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return subDomainsTable()->model()->rowCount() == 6; }));
    // A copy and not a reference, since the list it comes from is loaded again after the save
    // while its UUID is still needed.
    const StudySubDomainModel edited = page->filteredStudySubDomains().first();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rowDrawn(subDomainsTable(), 0); }));
    clickRow(subDomainsTable(), 0, 2);
    sub = page->subDomainForm();
    ASSERT_TRUE(sub);
    // The parent is shown but locked, and the request below accordingly has no parent key.
    EXPECT_FALSE(child<QComboBox>(sub, "studySubDomainParent")->isEnabled());
    EXPECT_EQ(child<QComboBox>(sub, "studySubDomainParent")->currentText(), "Sciences exactes (SC)");
    type(sub, "studySubDomainTitleField", QStringLiteral("Algèbre linéaire"));
    click(child(sub, "studySubDomainFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Sous-domaine modifié avec succès"));
    const Json subUpdate =
        parse(server.requests("PUT", "/study-sub-domains/" + edited.uuid.value_or(QString())).value(0).body);
    EXPECT_EQ(keysOf(subUpdate), QStringList({"title"}));
    EXPECT_EQ(text(subUpdate.at("title")), "Algèbre linéaire");

    // The reload after the edit has ended before the sub-domain reads are counted.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        if (page->isLoadingSubDomains() || page->isLoadingDomains()) return false;
        for (const StudySubDomainModel& d : page->studySubDomains())
            if (d.title == QStringLiteral("Algèbre linéaire")) return true;
        return false;
    }));

    // Delete the domain after its confirmation; only the domains list reloads.
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return domainsTable()->isVisible(); }));
    // Taken just before the deletion, so that any later read of the sub-domains would show as a
    // higher count.
    const int subLoads = server.count("GET", "/study-sub-domains/level/" + uuidOf('a', 1) + "/option/" + uuidOf('c', 10));
    // The delete icon can be clicked only once the view has given it a place, as with the rows.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !domainsTable()->actionRect(0, QStringLiteral("delete")).isEmpty(); }));
    clickAction(domainsTable(), 0, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le domaine d'étude"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer \"Sciences exactes\" ?");
    ASSERT_TRUE(waitForSnack(page, "Domaine \"Sciences exactes\" supprimé avec succès"));
    EXPECT_EQ(server.count("DELETE", "/study-domains/" + domainUuid), 1);
    // The empty list shows that the reload after the deletion has come back, so the count that
    // follows is not read too early.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->studyDomains().isEmpty(); }));
    EXPECT_EQ(server.count("GET", "/study-sub-domains/level/" + uuidOf('a', 1) + "/option/" + uuidOf('c', 10)),
              subLoads);
}

// Two classes are picked in quick succession, and the answer for the first comes last. Only the
// second choice may decide what is shown.
TEST_F(AllStudyDomainsPageTest, AnswerForAClassNoLongerChosen_IsDropped) {
    openPrimaire();
    // Seeded after the page has opened but before a class is chosen. The domain belongs to class
    // 1|10 alone, so 2|11 has an empty list and a late answer from 1|10 would be seen at once.
    server.addCollection("/study-domains", {[] {
                             JsonObject d = record('b', 1, "Langues", 1);
                             JsonObject a;
                             a["level_id"] = JsonValue::fromQString(uuidOf('a', 1));
                             a["option_id"] = JsonValue::fromQString(uuidOf('c', 10));
                             d["assignments"] = JsonArray{Json(a)};
                             return d;
                         }()});
    // The first class answers long after the second.
    backEnd.delayNextDomainLists({700, 0});
    auto* combo = child<QComboBox>(page, "studyDomainsClass");
    ASSERT_TRUE(combo);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isVisible(); }));
    int index = combo->findData(classKey(1, 10));
    // The signal is emitted directly because chooseClass would wait for the first list to arrive,
    // and the overlap would be lost.
    emit combo->activated(index);
    index = combo->findData(classKey(2, 11));
    emit combo->activated(index);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/study-domains/level/" + uuidOf('a', 1) + "/option/" + uuidOf('c', 10)) == 1;
    }));
    // The watch of 1200 ms outlasts the 700 ms delay, so the late answer arrives while the list is
    // still being checked.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return page->studyDomains().isEmpty(); }, 1200));
    EXPECT_EQ(page->selectedClass()->comboKey(), classKey(2, 11));
    EXPECT_EQ(child<QLabel>(page, "domainsEmpty")->text(), "Aucun domaine d'étude pour cette classe");
}

// The close icon waits for a save on the wire (reopened meanwhile, the form would send it again);
// the answer closes the form and the list reloads.
TEST_F(AllStudyDomainsPageTest, FormCloseDuringItsSave_WaitsForTheAnswer_ThenTheListReloads) {
    openPrimaire();
    chooseClass(classKey(1, 10));
    // This handler takes over from the collection's own POST to slow the answer down. It echoes
    // the body with an id and stores nothing, so the test counts list requests and not rows.
    server.on("POST", "/study-domains", [](const RecordedRequest& r) {
        JsonObject row = parse(r.body).as_object();
        row["id"] = 1;
        FakeResponse out = FakeApiServer::json(envelope(Json(row)), 201);
        out.delayMs = 400;
        return out;
    });
    click(child(page, "domainsAddButton"));
    CreateStudyDomainForm* form = page->domainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoading(); }));
    type(form, "studyDomainNameField", QStringLiteral("Arts"));
    type(form, "studyDomainCodeField", QStringLiteral("ART"));
    const QString listPath = "/study-domains/level/" + uuidOf('a', 1) + "/option/" + uuidOf('c', 10);
    // Choosing the class has already loaded this list, so the reload is measured from here.
    const int loads = server.count("GET", listPath);
    click(child(form, "studyDomainFormSave"));
    // The server counts the request when it arrives and answers 400 ms later, so the close click
    // below falls between the two.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/study-domains") == 1; }));
    click(child(form, "studyDomainFormClose"));
    // Checked right after the click: closing has been asked for, but the form stays until the
    // answer is in.
    EXPECT_TRUE(page->isFormShown());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", listPath) == loads + 1; }));
    EXPECT_FALSE(page->isFormShown());
    EXPECT_EQ(server.count("POST", "/study-domains"), 1);
    // No sub-domain row was filled: a plain create, with the class of the page's filter.
    const Json body = parse(server.requests("POST", "/study-domains").first().body);
    // No class was picked in the form, so level 1 can only come from the class chosen on the page.
    EXPECT_EQ(text(body.at("assignments").as_array()[0].at("level_id")), uuidOf('a', 1));
}

TEST_F(AllStudyDomainsPageTest, SectionWithoutStudyDomains_ShowsTheNotice_AndTheFormCannotSave) {
    open(degree(kMaternelle, QStringLiteral("Maternelle"), QStringLiteral("MAT")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyDomainsNotice")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "studyDomainsNotice")->text(),
              "Les domaines d'étude sont disponibles uniquement pour les sections Primaire et Secondaire.");
    // The class picker goes away with nothing to pick, while the search and the add button stay
    // usable.
    EXPECT_FALSE(child(page, "studyDomainsClass")->isVisible());
    EXPECT_TRUE(child(page, "domainsSearch")->isVisible());
    click(child(page, "domainsAddButton"));
    ASSERT_TRUE(page->domainForm());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return child(page->domainForm(), "studyDomainFormNotice")->isVisible(); }));
    // The form does open for such a section, but its notice explains why and the save button stays
    // disabled.
    EXPECT_FALSE(child(page->domainForm(), "studyDomainFormSave")->isEnabled());

    // No section at all: the prompt and "Sélectionnez une classe".
    sections.set(std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "studyDomainsNoSection")->isVisible(); }));
    EXPECT_FALSE(page->isFormShown());
    EXPECT_FALSE(child(page, "studyDomainsNotice")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "domainsEmpty")->text(), "Sélectionnez une classe");
}

TEST_F(AllStudyDomainsPageTest, Layout_AtThreeWidths_WithTheFormOpen) {
    openPrimaire();
    chooseClass(classKey(2, 10));
    click(child(page, "domainsAddButton"));
    ASSERT_TRUE(page->domainForm());
    // The class chips depend on the loaded levels and options, so measuring earlier would check a
    // form without them.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->domainForm()->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST(StudyDomainRules, Menu29_ShowsTheStudyDomainsPage_ToTheSuperAdmin) {
    // The registry has to be filled before it is asked for a page.
    AcademicPagesFeature::registerAll();
    // The router asks menu 29's one page (no variant of its own for the super admin).
    const HomeRouteContext superAdmin{.isSuperAdmin = true};
    ASSERT_TRUE(ShellRegistry::isRegistered(MenuId::studyDomains, HomePageVariant::standard));
    // The page is created without a parent, so the unique_ptr is what deletes it.
    std::unique_ptr<QWidget> page(ShellRegistry::createPage(MenuId::studyDomains, HomePageVariant::standard, superAdmin));
    EXPECT_TRUE(qobject_cast<AllStudyDomainsPage*>(page.get()));
}

TEST(StudyDomainRules, SuggestedOrder_SubDomainRows_ParentMatch) {
    // Ids are given from 1 in the order of the list, so the domains can be told apart by place:
    // the second one has id 2 and the UUID ending in 2.
    auto domains = [](std::initializer_list<std::optional<qint64>> orders) {
        QList<StudyDomainModel> out;
        qint64 id = 1;
        for (const auto& o : orders) out << StudyDomainModel::fromJson(record('b', id++, "D", o));
        return out;
    };
    EXPECT_EQ(StudyDomainRules::suggestedOrder({}), 1);
    // Two domains without a usable order give 3, one past their number, and not 1 from the order
    // 0. In the next case the largest order decides: 5 gives 6.
    EXPECT_EQ(StudyDomainRules::suggestedOrder(domains({0, std::nullopt})), 3);
    EXPECT_EQ(StudyDomainRules::suggestedOrder(domains({2, 5})), 6);

    // Blank rows keep their place; a half-filled row or a repeated code is named.
    struct Case {
        // Rows are pairs of title and code; the expected items are written as title/order, so
        // "C/3" says that the blank second row kept its number.
        QList<QPair<QString, QString>> rows;
        QStringList sent;
        QString refusal;
    } cases[] = {
        {{{"A", "a1"}, {"", ""}, {"C", "c1"}}, {"A/1", "C/3"}, {}},
        {{{"A", "a1"}, {"B", ""}}, {"A/1"}, "Sous-domaine 2 « B » : le code est requis"},
        {{{"", "x"}}, {}, "Sous-domaine 1 (code « x ») : le nom est requis"},
        {{{"A", "ALG"}, {"B", " alg "}}, {"A/1"}, "Sous-domaine 2 « B » : le code « alg » est déjà celui du sous-domaine 1"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a refusal from one cannot pass into the next.
        std::optional<QString> refusal;
        QStringList sent;
        // A refusal does not empty the result: for "A" followed by a half-filled "B", A is still
        // returned. Callers must therefore look at the refusal before sending the items. The last
        // case also shows that " alg " is trimmed and compared with "ALG" without regard to case.
        for (const StudySubDomainInput& item : SubDomainRows::collect(c.rows, &refusal))
            sent << item.title + u'/' + QString::number(item.order);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(refusal.value_or(QString()), c.refusal);
    }

    // A sub-domain names its parent by UUID text, by number, or only through the nested record.
    const QList<StudyDomainModel> loaded = domains({1, 2});
    JsonObject byUuid;
    byUuid["id"] = 7;
    byUuid["title"] = "S";
    byUuid["study_domain_id"] = JsonValue::fromQString(uuidOf('b', 2));
    // The UUID text is looked up among the loaded domains and turned into the local number 2; the
    // form's own matching agrees.
    EXPECT_EQ(AllStudyDomainsPage::studyDomainLocalId(StudySubDomainModel::fromJson(byUuid), loaded), 2);
    EXPECT_EQ(CreateStudySubDomainForm::matchDomainId(StudySubDomainModel::fromJson(byUuid), loaded), 2);
    JsonObject unknown = byUuid;
    unknown["study_domain_id"] = 99;
    // For a parent that is not loaded the two lookups differ: the page keeps the number 99 as it
    // stands, while the form falls back to the first loaded domain, 1, so that its combo has an
    // entry to show.
    EXPECT_EQ(AllStudyDomainsPage::studyDomainLocalId(StudySubDomainModel::fromJson(unknown), loaded), 99);
    EXPECT_EQ(CreateStudySubDomainForm::matchDomainId(StudySubDomainModel::fromJson(unknown), loaded), 1);
    // The label is read from the nested record alone; with none in the row it is a dash, whatever
    // the parent id says.
    EXPECT_EQ(StudyDomainRules::parentDomainLabel(StudySubDomainModel::fromJson(unknown)), "—");
}

}  // namespace
