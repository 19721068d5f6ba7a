// The import dialog driven from the students page as a secretary uses it: the section's class
// codes, the template and the guide saved, a 20-row workbook picked (its unknown codes warned at
// once), imported with its summary and the list refreshed; a file the parser refuses; no section;
// and the dialog closed while the import runs.
#include "student_import_test_files.h"
#include "support/layout_check.h"
#include "support/local_store_test.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/import/student_import_dialog.h"
#include "features/students/import/student_import_template.h"
#include "features/students/presentation/pages/students_page.h"

#include "shell/shell_registry.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/json_parse.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <boost/json.hpp>

namespace {

// Drives the import dialog through real clicks on the students page, against a fake server and a
// fake file picker. The fixture prepares the network mode, the session, the class list and a
// temporary downloads folder; selectSection then has to run before openDialog, since the dialog
// works on the section held by the DegreeSchoolCubit. A test queues a file with pick, clicks, and
// waits until a snack bar, label or request count shows the outcome. The two section ids separate
// the classes the dialog may accept from a foreign one.
const QString kSection = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
const QString kOtherSection = QStringLiteral("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee");

// Gives an empty text when no snack bar is up, so callers can compare or test for silence without
// a null check.
QString snack(QWidget* anchor) {
    QLabel* label = SnackBar::current(anchor);
    return label ? label->text() : QString();
}

class StudentImportJourney : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        // The prefetched scopes are static and outlive a test, so they are cleared before the page
        // loads its list.
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        serveStudents();
        setNetwork(true);
        // Awaited, so that the mode is in place before a page starts to load.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // The list is empty whatever has been imported, so a refresh can only be recognised by the
        // number of GET requests, which is what the tests count.
        server.onJson(
            "GET", "/students",
            R"({"success":true,"data":{"current_page":1,"data":[],"from":0,"last_page":1,"per_page":15,"to":0,"total":0}})");
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":9,"uuid":")") + kYearUuid +
                          R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"}})");
        // Two classes belong to the selected section and 7A to the other one, which makes 7A a
        // code that exists but must be refused.
        server.onJson("GET", "/academic-structure/class-rooms-context",
                      QStringLiteral(R"({"success":true,"data":{"levels":[],"options":[],"class_rooms":[
            {"id":3,"uuid":"cccccccc-cccc-4ccc-8ccc-000000000003","title":"6e A","code":"6A","degree_school_id":"%1"},
            {"id":4,"uuid":"cccccccc-cccc-4ccc-8ccc-000000000004","title":"6e B","code":"6B","degree_school_id":"%1"},
            {"id":5,"uuid":"cccccccc-cccc-4ccc-8ccc-000000000005","title":"7e A","code":"7A","degree_school_id":"%2"}]}})")
                          .arg(kSection, kOtherSection)
                          .toUtf8());
        // Provided at the root so that selectSection and the page reach the same instance.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
        // Saved templates and guides go to a folder removed with the fixture, not to the downloads
        // of whoever runs the tests.
        AppFileSaverIo::setDownloadsFolderForTests(downloads.path());
    }
    void TearDown() override {
        // The folder override outlives the fixture unless dropped, and would then point to a
        // deleted directory.
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
        ShellRegistry::clear();
        Scope::resetRoot();
        // The base goes last, after what was set up on top of it has been undone.
        LocalStoreTest::TearDown();
    }

    // The label shown in the dialog and in its messages is made from these two names: "Institut
    // Lumière — Secondaire".
    static void selectSection() {
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kSection;
        ds.title = QStringLiteral("Secondaire");
        SchoolModel school;
        school.name = QStringLiteral("Institut Lumière");
        ds.school = school;
        // A null context asks for the root cubit provided in SetUp.
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    }

    // The page shown, its "Importer Excel" pressed, the dialog's context loaded.
    StudentImportDialog* openDialog(StudentsPage& page, int width = 1280, int height = 900) {
        page.resize(width, height);
        page.show();
        auto* button = page.findChild<QPushButton*>("studentsImportButton");
        EXPECT_TRUE(button);
        // The ASSERT macros cannot be used in a function that returns a value, so the check is an
        // EXPECT with an explicit return. Callers assert the returned pointer themselves.
        if (!button) return nullptr;
        EXPECT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        StudentImportDialog* dialog = nullptr;
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            // The search is repeated inside the wait because the dialog exists only after the
            // click. Being visible is not enough: the class codes are there once loading has
            // ended.
            dialog = page.findChild<StudentImportDialog*>();
            return dialog && dialog->isVisible() && !dialog->isLoading();
        }));
        return dialog;
    }

    // Only queues the answer of the next file selection. The bytes travel with it, so nothing has
    // to exist on disk, and the test must still click the pick button.
    static void pick(const QString& name, const QByteArray& bytes) {
        FakePlugins::get().fileSelection.nextFile = PickedFile{QStringLiteral("/tmp/") + name, name, bytes};
    }

    // Waits for the button to be visible and enabled, as a click on a disabled button would be
    // lost silently. A failed ASSERT leaves this helper only; the calling test goes on.
    static void click(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible() && button->isEnabled(); })) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Shown whole: inside the dialog and not cut by a scrolled area.
    static bool wholeInSight(QWidget* widget) {
        if (!widget || !widget->isVisible()) return false;
        // Expressed in window coordinates so that it can be compared with the window's own
        // rectangle.
        const QRect inDialog(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        // Two conditions are needed. The visible region shrinks when a parent such as a scroll
        // area cuts the widget, and the second part catches a widget that reaches beyond the
        // window.
        return widget->visibleRegion().boundingRect() == widget->rect() && widget->window()->rect().contains(inDialog);
    }

    QTemporaryDir downloads;
};

}  // namespace

TEST_F(StudentImportJourney, TwentyRowWorkbook_WarnedImportedSummarisedAndListRefreshed) {
    selectSection();
    StudentsPage page;
    StudentImportDialog* dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    dialog->resize(542, 366);  // the size it opens at on a laptop

    auto* section = dialog->findChild<QLabel*>("importSectionLabel");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->text(), "Section : Institut Lumière — Secondaire");
    // 7A is served by the same request but belongs to the other section, so it gets no chip.
    QStringList chips;
    for (QLabel* chip : dialog->findChildren<QLabel*>("classCodeChip")) chips << chip->text();
    EXPECT_EQ(chips, (QStringList{"6A", "6B"}));

    // The CSV template, through the format sheet, lands in the downloads folder as built.
    click(dialog, "downloadTemplateButton");
    // The sheet is created by the click, hence the repeated search. The next click looks for its
    // entry inside the sheet, not in the whole dialog.
    QDialog* sheet = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        sheet = dialog->findChild<QDialog*>("bottomSheet");
        return sheet && sheet->isVisible();
    }));
    click(sheet, "templateCsvEntry");
    const QString csvPath = downloads.filePath("modele_inscription_eleves.csv");
    // The message also marks the end of the saving, so the file is opened only after it.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snack(dialog) == QStringLiteral("Modèle téléchargé : ") + csvPath; }));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), StudentImportTemplate::buildBytes(StudentImportTemplateFormat::csv));

    // The guide.
    click(dialog, "downloadGuideButton");
    const QString pdfPath = downloads.filePath("notice_import_eleves.pdf");
    // A longer limit than the default, as the guide has to be produced as a PDF first.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snack(dialog) == QStringLiteral("Notice téléchargée : ") + pdfPath; }, 15000));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the signature that opens a PDF is checked, not its content.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // The workbook: its unknown codes are named at once, each once, in the order met.
    pick(QStringLiteral("eleves.xlsx"),
         ImportFiles::workbookFromTable(ImportFiles::table(QStringLiteral("twenty_rows.csv"))));
    click(dialog, "pickFileButton");
    // The warning comes at the pick, before the import button is touched. "6e A" is listed because
    // it is a class title, not a code.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return snack(dialog) == QStringLiteral(
                                    "Code(s) classe non reconnu(s) pour Institut Lumière — Secondaire : 6e A, 9Z, "
                                    "7A. Ces lignes seront refusées à l'import.");
    }));
    auto* fileButton = dialog->findChild<QPushButton*>("pickFileButton");
    ASSERT_TRUE(fileButton);
    EXPECT_EQ(fileButton->text(), "eleves.xlsx");

    // Taken just before the import: the refresh is later proved by a count above this one.
    const int listLoads = server.count("GET", "/students");
    click(dialog, "importRunButton");
    QLabel* title = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            title = dialog->findChild<QLabel*>("importSummaryTitle");
            return title && title->isVisible();
        },
        30000));
    // 8 rows created and 12 refused make up the 20 of the sheet. The 12 are split below into 8
    // lines and a count of 4.
    EXPECT_EQ(title->text(), "8 réussi(s), 12 échec(s) sur 20");
    // The summary stands in sight without scrolling, in the dialog at its size on opening.
    EXPECT_TRUE(wholeInSight(title));
    for (QLabel* line : dialog->findChildren<QLabel*>("importErrorLine"))
        EXPECT_TRUE(wholeInSight(line)) << line->text().toStdString();
    QStringList lines;
    for (QLabel* line : dialog->findChildren<QLabel*>("importErrorLine")) lines << line->text();
    EXPECT_EQ(lines,
              (QStringList{
                  // The lines of the sheet (its header is line 1), each naming its student when it can.
                  "Ligne 4 (Tshibanda Grâce) : Nom de classe détecté au lieu du code. Utilisez CODE_CLASSE « 6A ».",
                  "Ligne 6 (Kalala Ruth) : Matricule « imp-01 » en doublon dans le fichier.",
                  "Ligne 7 (Lukusa Paul) : Code classe « 9Z » non reconnu pour Institut Lumière — Secondaire. Ce code "
                  "n'appartient pas à cette école / section ou n'existe pas. Codes valides : 6A, 6B.",
                  "Ligne 8 (Ngalula Marie) : Code classe « 7A » non reconnu pour Institut Lumière — Secondaire. Ce "
                  "code n'appartient pas à cette école / section ou n'existe pas. Codes valides : 6A, 6B.",
                  "Ligne 9 (Mutombo Jean) : SEXE invalide (utilisez M ou F).",
                  "Ligne 10 (Kasongo Anne) : DATE_NAISSANCE invalide (jj/mm/aaaa ou aaaa-mm-jj).",
                  "Ligne 11 (Banza Pierre) : DATE_NAISSANCE invalide (jj/mm/aaaa ou aaaa-mm-jj).",
                  "Ligne 12 : NOM est obligatoire.",
              }));
    auto* more = dialog->findChild<QLabel*>("importMoreErrors");
    ASSERT_TRUE(more);
    // 12 failures less the 8 lines above leave 4.
    EXPECT_EQ(more->text(), "… et 4 autre(s) erreur(s)");

    // Two requests per created row (matricule look-up, creation); the known matricule stops at its look-up.
    EXPECT_EQ(server.count("POST", "/students"), 8);
    QStringList sent = posted();  // a few rows at a time: in any order
    // Sorted because the order of arrival is not fixed, while the set of created matricules is.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"IMP-01", "IMP-02", "IMP-04", "IMP-13", "IMP-15", "IMP-17", "IMP-19", "IMP-20"}));
    // The matricule is searched with its quotes, so that only the exact value picks the request.
    QByteArray serial;  // row 2's date was the serial 40252
    for (const RecordedRequest& r : server.requests("POST", "/students"))
        if (r.body.contains("\"IMP-02\"")) serial = r.body;
    EXPECT_TRUE(serial.contains("2010-03-15")) << serial.toStdString();
    // U+FFFD is what decoding puts in place of invalid UTF-8. Its absence shows that accented
    // names left as proper UTF-8.
    for (const RecordedRequest& r : server.requests("POST", "/students"))
        EXPECT_FALSE(QString::fromUtf8(r.body).contains(QChar(0xFFFD)));
    // The refresh follows the import on its own, so it is awaited rather than read at once.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/students") > listLoads; }));

    // A new file clears the summary.
    pick(QStringLiteral("autre.csv"), ImportFiles::fixture(QStringLiteral("windows1252.csv")));
    click(dialog, "pickFileButton");
    // Picking is enough to drop the old result, before any new import, so a summary is not shown
    // beside a file it does not describe.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog->result().has_value(); }));
    auto* summary = dialog->findChild<QWidget*>("importSummary");
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->isVisible());
}

TEST_F(StudentImportJourney, FileTheParserRefuses_NoWarningAtPick_MessageAtImport_NoRefresh) {
    selectSection();
    StudentsPage page;
    StudentImportDialog* dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    pick(QStringLiteral("notes.csv"), "Classe;Moyenne\n6A;12\n");
    click(dialog, "pickFileButton");
    // The name is taken over even though the columns are wrong; the refusal comes at the import.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->fileName() == QStringLiteral("notes.csv"); }));
    // Silence can only be shown by watching for a while, here 300 ms.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return snack(dialog).isEmpty(); }, 300));
    // Serves both halves of the test, since neither the refused file nor the failed row may reload
    // the list.
    const int listLoads = server.count("GET", "/students");
    click(dialog, "importRunButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The file has no recognisable header, so the import stops with one message and without a
        // summary.
        return snack(dialog) ==
               "En-tête introuvable. Utilisez le modèle avec les colonnes CODE_CLASSE, NOM, PRENOM, MATRICULE.";
    }));
    EXPECT_FALSE(dialog->isImporting());
    EXPECT_FALSE(dialog->result().has_value());
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/students") == listLoads; }, 300));
    EXPECT_EQ(server.count("POST", "/students"), 0);

    // An import in which every row fails shows its summary and leaves the list alone.
    pick(QStringLiteral("faux.csv"),
         "CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE\n"
         "6A;Kabongo;Hélène;F-1;Goma;05/03/2010;X;Congolaise\n");
    // The only row has X as its sex, where M or F is expected, so it is refused.
    click(dialog, "pickFileButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->fileName() == QStringLiteral("faux.csv"); }));
    click(dialog, "importRunButton");
    QLabel* title = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        title = dialog->findChild<QLabel*>("importSummaryTitle");
        return title && title->isVisible();
    }));
    EXPECT_EQ(title->text(), "0 réussi(s), 1 échec(s) sur 1");
    // A summary alone does not reload the list; with 0 rows created there is nothing new to fetch.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/students") == listLoads; }, 300));
}

TEST_F(StudentImportJourney, NoSectionSelected_ErrorAndOnlyClose) {
    // A fresh cubit with no section, provided on the host instead of the root one. It is declared
    // before the host and is therefore destroyed after it, so the dialog never outlives the cubit
    // it was given.
    DegreeSchoolCubit degreeSchools;
    QWidget host;
    Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
    // The host is the parent and deletes the dialog, so the test has no delete of its own.
    auto* dialog = new StudentImportDialog(&degreeSchools, nullptr, &host);
    dialog->show();
    // Loading also ends when there is no section; otherwise the error could not be shown.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog->isLoading(); }));
    auto* error = dialog->findChild<QLabel*>("importError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Veuillez sélectionner une section scolaire.");
    auto* run = dialog->findChild<QPushButton*>("importRunButton");
    auto* close = dialog->findChild<QPushButton*>("importCloseButton");
    ASSERT_TRUE(run && close);
    // With no section there is nothing to import into, so the button is hidden, not just disabled.
    EXPECT_FALSE(run->isVisible());
    EXPECT_TRUE(close->isVisible());
}

TEST_F(StudentImportJourney, ClosedWhileImporting_ImportFinishes_PageTellsTheOutcome) {
    selectSection();
    // Each creation takes a second, so the dialog is surely closed while the import runs.
    server.on("POST", "/students", [](const RecordedRequest& r) {
        // A body that is not JSON falls back to a null value, and as_object then throws instead of
        // yielding an empty record.
        const JsonObject body = JsonText::parse(r.body).value_or(Json()).as_object();
        // The uuid and matricule of the request are sent back, so the created student matches the
        // row it came from.
        JsonObject student{
            {"id", 501},
            {"uuid", JsonParse::field(body, "uuid")},
            {"student_id", JsonObject{{"registration_number", JsonParse::field(body, "registration_number")}}}};
        FakeResponse slow =
            FakeApiServer::json(JsonText::toBytes(JsonObject{{"success", true}, {"data", student}}), 201);
        // Only creation is slowed down; the other routes answer as before, which keeps the rest of
        // the test quick.
        slow.delayMs = 1000;
        return slow;
    });
    StudentsPage page;
    // A QPointer turns null when the dialog is deleted. The test needs that at its end, where a
    // plain pointer would dangle.
    QPointer<StudentImportDialog> dialog = openDialog(page);
    ASSERT_TRUE(dialog);
    dialog->resize(542, 366);
    pick(QStringLiteral("lent.csv"),
         "CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE\n"
         "6A;Kabongo;Hélène;LENT-1;Goma;05/03/2010;F;Congolaise\n6A;Ilunga;Jean;LENT-2;Goma;05/03/2010;M;Congolaise\n");
    click(dialog, "pickFileButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->fileName() == QStringLiteral("lent.csv"); }));
    click(dialog, "importRunButton");
    auto* progress = dialog->findChild<QLabel*>("importProgressText");
    ASSERT_TRUE(progress);
    // " / 2" is the total of rows. Seeing it proves the import has started, which must be so
    // before the dialog is closed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return progress->isVisible() && progress->text().endsWith(" / 2"); }));
    // The progress stands in sight in the dialog as it opened, without scrolling.
    EXPECT_TRUE(wholeInSight(dialog->findChild<QWidget*>("importProgress")));
    EXPECT_TRUE(wholeInSight(progress));
    auto* run = dialog->findChild<QPushButton*>("importRunButton");
    ASSERT_TRUE(run);
    // Disabled while running, so the same file cannot be started twice.
    EXPECT_FALSE(run->isEnabled());
    click(dialog, "importCloseButton");
    // The dialog can no longer show its summary, so the page announces the result in its own snack
    // bar.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snack(&page) == "Import terminé : 2 réussi(s), 0 échec(s) sur 2."; }, 15000));
    // Deletion is awaited: the dialog goes away once the import is over, not at the click on
    // close.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog.isNull(); }));
    // Closing did not cancel anything: both rows were sent.
    EXPECT_EQ(server.count("POST", "/students"), 2);
}

TEST_F(StudentImportJourney, OnAPhone_TheDialogFitsTheWindow_TextsWrapAndImporterStaysInSight) {
    selectSection();
    StudentsPage page;
    // Only the width is narrowed to 390; the height stays at the default 900.
    StudentImportDialog* dialog = openDialog(page, 390);
    ASSERT_TRUE(dialog);
    EXPECT_LE(dialog->width(), 390);
    auto* run = dialog->findChild<QPushButton*>("importRunButton");
    // Waited for, since the layout settles after the dialog is shown. The sizes after it are
    // printed only on failure.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return wholeInSight(run); }, 2000))
        << dialog->width() << "x" << dialog->height() << ", the button at " << run->mapTo(dialog, QPoint()).x() << ","
        << run->mapTo(dialog, QPoint()).y();
    EXPECT_TRUE(wholeInSight(dialog->findChild<QPushButton*>("importCloseButton")));
    EXPECT_EQ(LayoutCheck::problems(dialog), QStringList());
    // The content must be held to the width too; a wider column inside a scrolled area would leave
    // the dialog itself at 390.
    EXPECT_LE(dialog->findChild<QWidget*>("importContent")->width(), 390);
    dialog->reject();
}

// On a phone, a section whose class code is longer than the screen, and an import whose refused
// rows hold a 300-character name: the dialog stays on screen, the long code and name are cut or
// broken inside it, and with the summary shown the texts and buttons above keep their size, so a
// second file is picked as the first was. The name is refused on its own line, with the words the
// student form uses.
TEST_F(StudentImportJourney, OnAPhone_LongCodeAndName_SecondFilePickedWithTheLayoutKept) {
    const QString longCode = QStringLiteral("6SCIENTIFIQUEBIOCHIMIEETMATHEMATIQUESAPPLIQUEESDUCOMPLEXESCOLAIRE");
    // Takes the place of the class list served in SetUp, so it must come before the dialog opens
    // and loads its codes.
    server.onJson("GET", "/academic-structure/class-rooms-context",
                  QStringLiteral(R"({"success":true,"data":{"levels":[],"options":[],"class_rooms":[
            {"id":3,"uuid":"cccccccc-cccc-4ccc-8ccc-000000000003","title":"6e A","code":"6A","degree_school_id":"%1"},
            {"id":8,"uuid":"cccccccc-cccc-4ccc-8ccc-000000000008","title":"6e Sc","code":"%2","degree_school_id":"%1"}]}})")
                      .arg(kSection, longCode)
                      .toUtf8());
    selectSection();
    StudentsPage page;
    StudentImportDialog* dialog = openDialog(page, 390, 700);  // a phone, its bars aside
    ASSERT_TRUE(dialog);
    // 300 characters, above the limit of 255 named in the expected message.
    const QString longName = QString(300, u'K');
    // Row 1 is valid. Row 2 uses the long code, which is known, so only its name is refused. Row 3
    // is born in 1949, just before the accepted range. The file name is long as well, to strain
    // the button that shows it.
    pick(QStringLiteral("premier_fichier_des_eleves_de_la_section_scientifique_de_l_annee.csv"),
         ("CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE\n"
          "6A;Kabongo;Hélène;LG-1;Goma;05/03/2010;F;Congolaise\n" +
          longCode + ";" + longName + ";Ruth;LG-2;Goma;05/03/2010;F;Congolaise\n" +
          "6A;Ilunga;Jean;LG-3;Goma;12/12/1949;M;Congolaise\n")
             .toUtf8());
    click(dialog, "pickFileButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->fileName().has_value(); }));
    click(dialog, "importRunButton");
    // Both conditions are awaited, so the layout is looked at only after the import has wound
    // down.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->result().has_value() && !dialog->isImporting(); }, 15000));

    QStringList lines;
    for (QLabel* line : dialog->findChildren<QLabel*>("importErrorLine")) lines << line->text();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Ligne 3 (" + longName.left(39) + "…) : NOM trop long : 255 caractères au plus (300 saisis).");
    EXPECT_EQ(lines[1], "Ligne 4 (Ilunga Jean) : DATE_NAISSANCE : La date de naissance ne peut pas être avant le "
                        "01/01/1950.");
    // One of the three rows is valid, so a single creation is sent.
    EXPECT_EQ(server.count("POST", "/students"), 1);

    // Run at three stages: first summary, second file picked, second summary. The trace adds the
    // stage to a failure message, and an ASSERT in here leaves the lambda, not the test.
    const auto inSight = [&](const char* stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->width() <= 390; }));
        const auto rect = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        // Both are windows, so their geometries share the same coordinates and can be compared
        // directly.
        EXPECT_TRUE(page.geometry().contains(dialog->geometry()))
            << "the dialog leaves the window: " << rect(dialog->geometry()) << " in " << rect(page.geometry());
        // A column wider than its parent would have to be scrolled sideways to be read.
        auto* content = dialog->findChild<QWidget*>("importContent");
        EXPECT_LE(content->width(), content->parentWidget()->width()) << "the column is wider than its view";
        for (const char* name : {"downloadTemplateButton", "downloadGuideButton", "pickFileButton", "importRunButton"})
            EXPECT_TRUE(wholeInSight(dialog->findChild<QPushButton*>(name))) << name;
        EXPECT_TRUE(wholeInSight(dialog->findChild<QLabel*>("importSectionLabel")));
        const QList<QLabel*> chips = dialog->findChildren<QLabel*>("classCodeChip");
        // The two codes of the replaced class list; fewer would let the loop pass without looking
        // at the long one.
        ASSERT_EQ(chips.size(), 2);
        for (QLabel* chip : chips) {
            EXPECT_TRUE(wholeInSight(chip)) << chip->text().toStdString();
            // "6A" is short enough to stand whole; the other chip is the one that gets cut.
            if (chip->text() != "6A") {
                EXPECT_EQ(chip->toolTip(), longCode);  // cut, whole in its tooltip
            }
        }
        EXPECT_EQ(LayoutCheck::problems(dialog), QStringList());
    };
    inSight("le résumé affiché");
    EXPECT_TRUE(wholeInSight(dialog->findChild<QLabel*>("importSummaryTitle")));

    // Picked with the first summary still on screen, the moment when the controls above it could
    // have been squeezed.
    pick(QStringLiteral("second.csv"), "CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE\n"
                                       "6A;Mbuyi;Anne;LG-4;Goma;05/03/2011;F;Congolaise\n");
    click(dialog, "pickFileButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->fileName() == QStringLiteral("second.csv"); }));
    inSight("le second fichier choisi");
    click(dialog, "importRunButton");
    // The pick has already cleared the first result, so this wait can only end with the second
    // one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->result().has_value() && !dialog->isImporting(); }, 15000));
    EXPECT_EQ(dialog->findChild<QLabel*>("importSummaryTitle")->text(), "1 réussi(s), 0 échec(s) sur 1");
    inSight("le second résumé");
    // Closed while the page still exists, as the page is destroyed at the end of the test.
    dialog->reject();
}
