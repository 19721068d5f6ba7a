// The import guide PDF read back with QtPdf: its title, page format, the section's line and codes,
// and the column lists drawn from the import's column table.
#include "features/students/import/student_import_guide_pdf.h"

#include "features/students/import/student_import_class_codes.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>

namespace {

// Shared by section() and codes(), so that the rooms refer to the very section handed to the
// guide.
const QString kSection = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");

DegreeSchoolModel section() {
    DegreeSchoolModel s;
    s.id = 7;
    s.uuid = kSection;
    s.title = QStringLiteral("Secondaire");
    SchoolModel school;
    school.name = QStringLiteral("Institut Lumière");
    s.school = school;
    return s;
}

// For 25 it yields C24 down to C00, with ids 25 to 1.
QList<ClassRoomModel> codes(int count) {
    QList<ClassRoomModel> rooms;
    for (int i = count - 1; i >= 0; --i) {  // listed backwards: the guide sorts them
        ClassRoomModel r;
        r.id = i + 1;
        // Padded to two digits so that text order equals number order: C05 comes before C10, while
        // C5 would come after it.
        r.code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        r.title = r.code;
        r.degreeSchoolRef = kSection;
        rooms << r;
    }
    return rooms;
}

struct ReadBack {
    int pages = 0;
    QSizeF size;
    QString title;
    QString text;  // every page, blanks collapsed
};

// The document reads from the buffer, and the buffer from the copied bytes. Declared in this
// order, they are destroyed in reverse, so the source outlives its reader.
ReadBack readBack(const QByteArray& pdf) {
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Loading from a device may finish later, so page count, metadata and text are read only after
    // the Ready status. A timeout records a failure but doesn't leave the helper.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return document.status() == QPdfDocument::Status::Ready; }));
    ReadBack out;
    out.pages = document.pageCount();
    // Size of the first page in points, or an invalid size when there are no pages.
    out.size = out.pages ? document.pagePointSize(0) : QSizeF();
    out.title = document.metaData(QPdfDocument::MetaDataField::Title).toString();
    QStringList texts;
    for (int p = 0; p < out.pages; ++p) texts << document.getAllText(p).text();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A sentence wrapped over lines or pages comes back with breaks in it. Reducing each run of
    // blanks to one space lets the tests search for it as a single line.
    out.text = texts.join(u' ').replace(blanks, QStringLiteral(" "));
    return out;
}

}  // namespace

TEST(StudentImportGuidePdf, WithSectionOf25Codes_ShowsLabelAndTwentyCodes) {
    const ReadBack pdf = readBack(TestSupport::await(StudentImportGuidePdf::build(codes(25), section())));
    ASSERT_GE(pdf.pages, 1);
    // A4 in points, with a tolerance of 1 for rounding.
    EXPECT_NEAR(pdf.size.width(), 595.28, 1);
    EXPECT_NEAR(pdf.size.height(), 841.89, 1);
    EXPECT_EQ(pdf.title, "Notice import élèves");
    // The codes line proves sorting and the cut at once: 25 codes go in backwards, C00 to C19 are
    // printed in order and the other five become (+5).
    for (const QString& part : {
             QStringLiteral("Notice — Import des élèves"),
             QStringLiteral("Veltra · Modèle modele_inscription_eleves (.xlsx / .csv)"),
             QStringLiteral("Section : Institut Lumière — Secondaire"),
             QStringLiteral("1. Structure du fichier"),
             QStringLiteral(
                 "Codes valides pour votre section : C00, C01, C02, C03, C04, C05, C06, C07, C08, C09, C10, C11, "
                 "C12, C13, C14, C15, C16, C17, C18, C19… (+5)."),
             QStringLiteral("Colonnes : CODE_CLASSE, NOM, PRENOM, MATRICULE, LIEU_NAISSANCE, DATE_NAISSANCE, SEXE, "
                            "NATIONALITE."),
             QStringLiteral("PROVINCE_ORIGINE (ex. Kinshasa)"),
             QStringLiteral("LANGUES_PARLEES (ex. Français, Lingala)"),
             QStringLiteral("TELEPHONE (ex. +243 812 345 678)"),
             QStringLiteral("7. Import dans l'application"),
             QStringLiteral("Choisissez le fichier complété puis cliquez sur Importer"),
         })
        EXPECT_TRUE(pdf.text.contains(part)) << part.toStdString();
    // The first code past the limit must appear nowhere in the document, not merely be absent from
    // that line.
    EXPECT_FALSE(pdf.text.contains(QStringLiteral("C20")));
}

TEST(StudentImportGuidePdf, WithoutSectionOrCodes_NoSectionLineNoCodesLine) {
    const ReadBack bare = readBack(TestSupport::await(StudentImportGuidePdf::build({}, std::nullopt)));
    EXPECT_FALSE(bare.text.contains(QStringLiteral("Section :")));
    EXPECT_FALSE(bare.text.contains(QStringLiteral("Codes valides")));
    // Shows that text was really extracted; on an empty string the two absence checks above would
    // pass by themselves.
    EXPECT_TRUE(bare.text.contains(QStringLiteral("6. Conseils")));

    // Works on the blocks before they are laid out, this time with a section but still without
    // codes.
    const std::vector<PdfBlock> blocks = StudentImportGuidePdf::content({}, section());
    int bullets = 0;
    bool inCodes = false;
    for (const PdfBlock& block : blocks) {
        const auto* p = std::get_if<PdfParagraph>(&block.variant());
        // Other block kinds and paragraphs without runs are passed over and leave inCodes as it
        // was.
        if (!p || p->runs.isEmpty()) continue;
        // An unmarked paragraph switches the state: one that starts with "2. " turns counting on,
        // and the next unmarked one turns it off. Marked paragraphs in between are the bullets
        // counted.
        if (p->marker.kind == PdfMarker::Kind::none)
            inCodes = p->runs.first().text.startsWith(QStringLiteral("2. "));
        else if (inCodes)
            ++bullets;
    }
    EXPECT_EQ(bullets, 4);
}
