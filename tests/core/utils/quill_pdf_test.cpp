#include "core/utils/quill_pdf.h"

#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"

#include <gtest/gtest.h>

namespace {

QList<PdfParagraph> paragraphs(const PdfBlock& block) {
    QList<PdfParagraph> out;
    const auto* stack = std::get_if<PdfStack>(&block.variant());
    if (!stack) return out;
    for (const auto& b : stack->blocks)
        if (const auto* p = std::get_if<PdfParagraph>(&b.variant())) out << *p;
    return out;
}

QString textOf(const PdfParagraph& p) {
    QString t;
    for (const auto& r : p.runs) t += r.text;
    return t;
}

QStringList lineTexts(const QString& stored) {
    QStringList out;
    for (const auto& p : paragraphs(QuillPdf::content(stored))) out << textOf(p);
    return out;
}

// The longest row of dark pixels: an underline or a strike-through line spans the whole word.
int longestDarkRun(const QImage& image) {
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 100 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

QImage renderDelta(const QString& delta) {
    PdfDocument doc(PdfPageFormat::millimetres(100, 30, 2));
    doc.add(QuillPdf::content(delta));
    LoadedPdf pdf(doc.build());
    return pdf.render(0, 4);
}

}  // namespace

TEST(QuillPdf, NoText_SingleEmDashAt11pt) {
    for (const QString& stored :
         {QString(), QStringLiteral("   \n\t "), QStringLiteral("[]"), QStringLiteral("{\"ops\":[]}")}) {
        const auto lines = paragraphs(QuillPdf::content(stored));
        ASSERT_EQ(lines.size(), 1) << stored.toStdString();
        EXPECT_EQ(textOf(lines[0]), QStringLiteral("—"));
        EXPECT_EQ(lines[0].runs[0].style.size, 11);
        EXPECT_FALSE(lines[0].runs[0].style.bold);
    }
}

TEST(QuillPdf, TextShapes_GiveTheseLines) {
    struct Case {
        const char* stored;
        QStringList lines;
    };
    const Case cases[] = {
        // Plain text that is not JSON is printed as it stands, line by line.
        {"Bonjour à tous", {"Bonjour à tous"}},
        {"Ligne 1\nLigne 2", {"Ligne 1", "Ligne 2"}},
        {"{pas du json", {"{pas du json"}},
        // Two line breaks in a row leave an empty line.
        {R"([{"insert":"a\n\nb\n"}])", {"a", "", "b"}},
        // Both forms of a Delta: a list of operations, or an object holding "ops".
        {R"({"ops":[{"insert":"Titre"},{"insert":"\n","attributes":{"header":1}}]})", {"Titre"}},
        // An image is skipped without leaving an empty line.
        {R"([{"insert":"Avant\n"},{"insert":{"image":"data:image/png;base64,AA=="}},{"insert":"Après\n"}])",
         {"Avant", "Après"}},
        // Text after the last line break is a line of its own.
        {R"([{"insert":"un\ndeux"}])", {"un", "deux"}},
        // Runs of one line stay together.
        {R"([{"insert":"Élève "},{"insert":"Réussite","attributes":{"bold":true}},{"insert":"\n"}])",
         {"Élève Réussite"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lineTexts(QString::fromUtf8(c.stored)), c.lines) << c.stored;
}

TEST(QuillPdf, HeaderLevels_SizedAndBold) {
    const auto lines = paragraphs(QuillPdf::content(QStringLiteral(
        R"([{"insert":"Un"},{"insert":"\n","attributes":{"header":1}},{"insert":"Deux"},{"insert":"\n","attributes":{"header":2}},)"
        R"({"insert":"Trois"},{"insert":"\n","attributes":{"header":3}},{"insert":"Quatre"},{"insert":"\n","attributes":{"header":4}},)"
        R"({"insert":"Corps\n"}])")));
    ASSERT_EQ(lines.size(), 5);
    const double sizes[] = {18, 15, 13, 11, 11};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].runs[0].style.size, sizes[i]) << i;
}

TEST(QuillPdf, OrderedLists_NumberingRestartsAfterOtherLine) {
    QString delta = QStringLiteral("[");
    const char* lists[] = {"ordered", "ordered", "ordered", nullptr, "ordered", "ordered"};
    for (const char* list : lists) {
        delta += QStringLiteral(R"({"insert":"item"},)");
        delta += list ? QStringLiteral(R"({"insert":"\n","attributes":{"list":"%1"}},)").arg(QLatin1String(list))
                      : QStringLiteral(R"({"insert":"\n"},)");
    }
    delta.chop(1);
    delta += u']';

    QStringList markers;
    for (const auto& p : paragraphs(QuillPdf::content(delta))) markers << p.marker.text;

    EXPECT_EQ(markers, (QStringList{"1. ", "2. ", "3. ", "", "1. ", "2. "}));
}

TEST(QuillPdf, ListAndIndentAttributes_GiveMarkersAndIndent) {
    const auto lines = paragraphs(QuillPdf::content(
        QStringLiteral(R"([{"insert":"puce"},{"insert":"\n","attributes":{"list":"bullet","indent":2}},)"
                       R"({"insert":"fait"},{"insert":"\n","attributes":{"list":"checked"}},)"
                       R"({"insert":"à faire"},{"insert":"\n","attributes":{"list":"unchecked","indent":1.9}},)"
                       R"({"insert":"autre"},{"insert":"\n","attributes":{"list":7,"indent":"3"}}])")));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].marker.kind, PdfMarker::Kind::text);
    EXPECT_EQ(lines[0].marker.text, QStringLiteral("• "));
    EXPECT_TRUE(lines[0].marker.style.bold);
    EXPECT_EQ(lines[0].indent, 28);
    EXPECT_EQ(lines[1].marker.kind, PdfMarker::Kind::checkbox);
    EXPECT_TRUE(lines[1].marker.checked);
    EXPECT_EQ(lines[1].marker.checkboxSide, 13);
    EXPECT_EQ(lines[2].marker.kind, PdfMarker::Kind::checkbox);
    EXPECT_FALSE(lines[2].marker.checked);
    EXPECT_EQ(lines[2].indent, 14);                          // 1.9 is truncated
    EXPECT_EQ(lines[3].marker.kind, PdfMarker::Kind::none);  // a list that is not text, an indent that is not a number
    EXPECT_EQ(lines[3].indent, 0);
    for (const auto& p : lines) EXPECT_EQ(p.spaceAfter, 4);
}

TEST(QuillPdf, InlineAttributes_GiveRunStyles) {
    const auto lines = paragraphs(QuillPdf::content(QStringLiteral(
        R"([{"insert":"gi","attributes":{"bold":true,"italic":true}},{"insert":"us","attributes":{"underline":true,"strike":true}},)"
        R"({"insert":"lien","attributes":{"link":"https://x.example","color":"#ff0000","bold":"yes"}},{"insert":"\n"}])")));
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(lines[0].runs.size(), 3);
    EXPECT_EQ(lines[0].runs[0].style, (PdfTextStyle{.size = 11, .bold = true, .italic = true}));
    EXPECT_EQ(lines[0].runs[1].style, (PdfTextStyle{.size = 11, .underline = true, .strike = true}));
    // A link is blue and underlined unless it names its colour; a non-boolean "bold" has no effect.
    EXPECT_EQ(lines[0].runs[2].style, (PdfTextStyle{.size = 11, .underline = true, .color = QColor(0xff, 0, 0)}));
}

TEST(QuillPdf, AnnouncementFormats_GiveRunAndParagraphStyles) {
    const auto lines = paragraphs(QuillPdf::content(QStringLiteral(
        R"([{"insert":"petit","attributes":{"size":"small"}},{"insert":"fond","attributes":{"background":"#ffff00"}},)"
        R"({"insert":"code","attributes":{"code":true}},{"insert":"2","attributes":{"script":"super"}},)"
        R"({"insert":"i","attributes":{"script":"sub","color":"#008a00"}},{"insert":"\n","attributes":{"align":"center"}},)"
        R"({"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}},)"
        R"({"insert":"Cité"},{"insert":"\n","attributes":{"blockquote":true,"indent":1}}])")));
    ASSERT_EQ(lines.size(), 3);
    ASSERT_EQ(lines[0].runs.size(), 5);
    EXPECT_EQ(lines[0].alignment, Qt::AlignHCenter);
    EXPECT_NEAR(lines[0].runs[0].style.size, 8.8, 0.01);
    EXPECT_EQ(lines[0].runs[1].style.background, QColor(0xff, 0xff, 0));
    EXPECT_TRUE(lines[0].runs[2].style.background.has_value());
    EXPECT_EQ(lines[0].runs[3].style.script, PdfTextStyle::Script::super);
    EXPECT_EQ(lines[0].runs[4].style.script, PdfTextStyle::Script::sub);
    EXPECT_EQ(lines[0].runs[4].style.color, QColor(0, 0x8a, 0));
    EXPECT_TRUE(lines[1].runs[0].style.background.has_value());  // the code block's tint
    EXPECT_GT(lines[1].indent, 0);
    EXPECT_NEAR(lines[2].indent, 28, 0.01);  // one indent step and the quote's own
    EXPECT_NE(lines[2].runs[0].style.color, QColor(Qt::black));
}

TEST(QuillPdf, DeltaInPdf_TextListsAndFacesPrinted) {
    const QString delta = QStringLiteral(
        R"({"ops":[{"insert":"Réunion des parents"},{"insert":"\n","attributes":{"header":1}},)"
        R"({"insert":"Année scolaire ","attributes":{"bold":true}},{"insert":"2024-2025","attributes":{"italic":true}},)"
        R"({"insert":" — "},{"insert":"important","attributes":{"bold":true,"italic":true}},{"insert":"\n"},)"
        R"({"insert":"Premier"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"Second"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"Une puce"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"Bulletin signé"},{"insert":"\n","attributes":{"list":"checked"}}]})");
    PdfDocument doc;
    doc.add(TestSupport::await(QuillPdf::buildContent(delta)));

    const QByteArray bytes = doc.build();

    LoadedPdf pdf(bytes);
    const QString text = pdf.text(0);
    for (const char* expected : {"Réunion des parents", "Année scolaire 2024-2025 — important", "1. Premier",
                                 "2. Second", "• Une puce", "Bulletin signé"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char* face : {"/BaseFont /NotoSans-Regular", "/BaseFont /NotoSans-Bold", "/BaseFont /NotoSans-Italic",
                             "/BaseFont /NotoSans-BoldItalic"})
        EXPECT_TRUE(bytes.contains(face)) << face;
}

TEST(QuillPdf, UnderlineAndStrike_DrawLinesAcrossTheWord) {
    const int plain = longestDarkRun(renderDelta(QStringLiteral(R"([{"insert":"mmmmmmmm\n"}])")));
    const int underlined = longestDarkRun(
        renderDelta(QStringLiteral(R"([{"insert":"mmmmmmmm","attributes":{"underline":true}},{"insert":"\n"}])")));
    const int struck = longestDarkRun(
        renderDelta(QStringLiteral(R"([{"insert":"mmmmmmmm","attributes":{"strike":true}},{"insert":"\n"}])")));

    // Eight "m" at 11 pt are about 75 pt wide: 300 pixels at 4 px/pt.
    EXPECT_LT(plain, 60);
    EXPECT_GT(underlined, 250);
    EXPECT_GT(struck, 250);
}
