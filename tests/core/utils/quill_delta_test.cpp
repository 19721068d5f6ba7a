/*
 * Reads stored rich-text statements into a QTextDocument, writes them back as a delta and builds a
 * PDF from the result. A table of statements drives one parameterized test, which compares the
 * delta, the plain text and the PDF text, and runs the round trip twice to show that the output is
 * stable. The remaining tests look inside the document itself, at its lists and at the character
 * format of each line, which a matching round trip alone would not prove correct.
 */
#include "core/utils/quill_delta.h"

#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"
#include "core/utils/quill_pdf.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// One row of the table. The strings are UTF-8, and accented text in them has to be decoded before
// it is compared with a QString.
struct Statement {
    // Also becomes the name of the generated test, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // May be a list of operations, an object with "ops", or text that is no delta at all. Text
    // that does not parse, or a list such as [1, 2] that holds no operations, is kept as the
    // statement's plain text.
    const char* stored;
    // Differs from the stored text where reading normalizes it. A missing final line break is
    // added, unknown attributes such as "blink" are dropped, and an image is left out so that
    // "Avant" and " après" join into one insert.
    const char* expectedDelta;  // what the document gives back
    // Has no final line break, although the delta ends with one: "Un\nDeux" stands for two list
    // lines.
    const char* plainText;
    // Only a fragment, because list markers and line layout can separate the pieces of text in the
    // PDF.
    const char* pdfText;  // a piece of text the PDF must hold
};

// Stored statements, what reading them into the editor and writing them back gives, and their text.
const Statement kStatements[] = {
    // A level or an indent beyond any int (a damaged statement) is no level and no indent.
    {"header_and_indent_out_of_range",
     R"([{"insert":"Titre"},{"insert":"\n","attributes":{"header":1e300,"indent":-1e30}}])",
     R"([{"insert":"Titre\n"}])", "Titre", "Titre"},
    {"plain_line", R"([{"insert":"Calculez 2 + 2\n"}])", R"([{"insert":"Calculez 2 + 2\n"}])", "Calculez 2 + 2",
     "Calculez 2 + 2"},
    {"bold_and_italic",
     R"([{"insert":"Lisez "},{"insert":"attentivement","attributes":{"bold":true}},{"insert":" le "},{"insert":"texte","attributes":{"italic":true}},{"insert":"\n"}])",
     R"([{"insert":"Lisez "},{"insert":"attentivement","attributes":{"bold":true}},{"insert":" le "},{"insert":"texte","attributes":{"italic":true}},{"insert":"\n"}])",
     "Lisez attentivement le texte", "attentivement"},
    {"underline_strike",
     R"([{"insert":"a","attributes":{"underline":true}},{"insert":"b","attributes":{"strike":true}},{"insert":"\n"}])",
     R"([{"insert":"a","attributes":{"underline":true}},{"insert":"b","attributes":{"strike":true}},{"insert":"\n"}])",
     "ab", "ab"},
    {"ordered_list",
     R"([{"insert":"Un"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"Deux"},{"insert":"\n","attributes":{"list":"ordered"}}])",
     R"([{"insert":"Un"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"Deux"},{"insert":"\n","attributes":{"list":"ordered"}}])",
     "Un\nDeux", "Deux"},
    {"bullet_and_nested_check",
     R"([{"insert":"Point"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"Fait"},{"insert":"\n","attributes":{"list":"checked","indent":1}},{"insert":"A faire"},{"insert":"\n","attributes":{"list":"unchecked","indent":1}}])",
     R"([{"insert":"Point"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"Fait"},{"insert":"\n","attributes":{"list":"checked","indent":1}},{"insert":"A faire"},{"insert":"\n","attributes":{"list":"unchecked","indent":1}}])",
     "Point\nFait\nA faire", "Point"},
    {"heading_and_indent",
     R"([{"insert":"Partie A"},{"insert":"\n","attributes":{"header":2}},{"insert":"Retrait"},{"insert":"\n","attributes":{"indent":2}}])",
     R"([{"insert":"Partie A"},{"insert":"\n","attributes":{"header":2}},{"insert":"Retrait"},{"insert":"\n","attributes":{"indent":2}}])",
     "Partie A\nRetrait", "Partie A"},
    {"link",
     R"([{"insert":"Voir "},{"insert":"le cours","attributes":{"link":"https://exemple.org/cours"}},{"insert":"\n"}])",
     R"([{"insert":"Voir "},{"insert":"le cours","attributes":{"link":"https://exemple.org/cours"}},{"insert":"\n"}])",
     "Voir le cours", "Voir le cours"},
    {"line_breaks", R"([{"insert":"Ligne 1\n\nLigne 3\n"}])", R"([{"insert":"Ligne 1\n\nLigne 3\n"}])",
     "Ligne 1\n\nLigne 3", "Ligne 3"},
    {"accented_text", R"([{"insert":"Énoncé : écrivez « très » à côté\n"}])",
     R"([{"insert":"Énoncé : écrivez « très » à côté\n"}])", "Énoncé : écrivez « très » à côté", "écrivez"},
    {"unknown_attribute_dropped",
     R"([{"insert":"Rouge","attributes":{"color":"#ff0000","bold":true,"blink":true}},{"insert":"\n","attributes":{"align":"center","direction":"rtl"}}])",
     R"([{"insert":"Rouge","attributes":{"bold":true,"color":"#ff0000"}},{"insert":"\n","attributes":{"align":"center"}}])",
     "Rouge", "Rouge"},
    // The announcement toolbar's inline formats survive the editor.
    {"font_size_code_script_colours",
     R"([{"insert":"Serif","attributes":{"font":"serif","size":"large"}},{"insert":" x"},{"insert":"2","attributes":{"script":"super"}},{"insert":" H"},{"insert":"2","attributes":{"script":"sub"}},{"insert":"O "},{"insert":"a + b","attributes":{"code":true}},{"insert":" "},{"insert":"alerte","attributes":{"color":"#e60000","background":"#ffff00"}},{"insert":" 18px","attributes":{"size":"18px"}},{"insert":"\n"}])",
     R"([{"insert":"Serif","attributes":{"font":"serif","size":"large"}},{"insert":" x"},{"insert":"2","attributes":{"script":"super"}},{"insert":" H"},{"insert":"2","attributes":{"script":"sub"}},{"insert":"O "},{"insert":"a + b","attributes":{"code":true}},{"insert":" "},{"insert":"alerte","attributes":{"color":"#e60000","background":"#ffff00"}},{"insert":" 18px","attributes":{"size":"18px"}},{"insert":"\n"}])",
     "Serif x2 H2O a + b alerte 18px", "alerte"},
    {"code_block_quote_and_alignment",
     R"([{"insert":"int a = 1;"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"b = a;"},{"insert":"\n","attributes":{"code-block":"cpp"}},{"insert":"Citation"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"Droite"},{"insert":"\n","attributes":{"align":"right"}},{"insert":"Fin\n"}])",
     R"([{"insert":"int a = 1;"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"b = a;"},{"insert":"\n","attributes":{"code-block":"cpp"}},{"insert":"Citation"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"Droite"},{"insert":"\n","attributes":{"align":"right"}},{"insert":"Fin\n"}])",
     "int a = 1;\nb = a;\nCitation\nDroite\nFin", "Citation"},
    {"ops_object_and_embed", R"({"ops":[{"insert":"Avant"},{"insert":{"image":"x.png"}},{"insert":" après\n"}]})",
     R"([{"insert":"Avant après\n"}])", "Avant après", "Avant après"},
    {"no_final_line_break", R"([{"insert":"Sans fin"}])", R"([{"insert":"Sans fin\n"}])", "Sans fin", "Sans fin"},
    {"plain_text_statement", "Question écrite en texte simple", R"([{"insert":"Question écrite en texte simple\n"}])",
     "Question écrite en texte simple", "Question écrite"},
    {"malformed_json", R"([{"insert":"cassé")", R"([{"insert":"[{\"insert\":\"cassé\"\n"}])", R"([{"insert":"cassé")",
     "cassé"},
    {"list_of_non_operations", "[1, 2]", R"([{"insert":"[1, 2]\n"}])", "[1, 2]", "[1, 2]"},
    // Byte order marks a stored insert starts with are characters of the text: read, kept and written back.
    {"leading_byte_order_marks", "[{\"insert\":\"\xEF\xBB\xBF\xEF\xBB\xBF" "a\xEF\xBB\xBF\\nb\\n\"}]",
     "[{\"insert\":\"\xEF\xBB\xBF\xEF\xBB\xBF" "a\xEF\xBB\xBF\\nb\\n\"}]",
     "\xEF\xBB\xBF\xEF\xBB\xBF" "a\xEF\xBB\xBF\nb", "b"},
    {"many_plain_lines_in_one_insert", "[{\"insert\":\"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n\"}]",
     "[{\"insert\":\"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n\"}]", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", "10"},
};

// Carries no state of its own; it only ties the table to the test below.
class DeltaStatements : public ::testing::TestWithParam<Statement> {};

TEST_P(DeltaStatements, Statement_ReadIntoDocumentAndBack_GivesDeltaTextAndPdf) {
    const Statement& s = GetParam();
    // QString::fromUtf8 would drop a byte order mark the text starts with.
    const auto text = [](const char* utf8) {
        // The view spans the literal up to its terminating zero without copying it.
        const QByteArrayView bytes(utf8);
        // Counts the marks at the start. Each takes three bytes in UTF-8 and becomes the single
        // character U+FEFF, so two marks skip six bytes and put two characters back. Marks further
        // inside the text are left to fromUtf8.
        qsizetype marks = 0;
        while (bytes.sliced(marks * 3).startsWith("\xEF\xBB\xBF")) ++marks;
        return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * 3));
    };
    const QString stored = text(s.stored);

    QTextDocument document;
    QuillDelta::toDocument(stored, &document);
    // The comparison is textual, so the order of operations and of attributes matters: "color"
    // stored before "bold" must come back after it.
    EXPECT_EQ(QuillDelta::fromDocument(&document), text(s.expectedDelta));
    // The plain text is taken from the stored form directly, not from the document, so it covers a
    // separate path through the same input.
    EXPECT_EQ(QuillDelta::plainText(stored), text(s.plainText));

    // A second pass through the document changes nothing more.
    QTextDocument again;
    // Feeds the normalized output back in. A line break added on each pass, or a format lost only
    // the second time, would show up here.
    QuillDelta::toDocument(QuillDelta::fromDocument(&document), &again);
    EXPECT_EQ(QuillDelta::fromDocument(&again), text(s.expectedDelta));

    PdfDocument pdf;
    // The PDF is built from the delta the document wrote, so anything lost on the way through the
    // document would be missing from it too.
    pdf.add(QuillPdf::content(QuillDelta::fromDocument(&document)));
    LoadedPdf loaded(pdf.build());
    ASSERT_TRUE(loaded.isValid());
    // The text of the whole PDF is printed on failure, since the wanted piece may be present but
    // split differently.
    EXPECT_TRUE(loaded.allText().contains(QString::fromUtf8(s.pdfText))) << loaded.allText().toStdString();
}

// The generator names each test after its row, so a failure shows the statement instead of an
// index.
INSTANTIATE_TEST_SUITE_P(QuillDelta, DeltaStatements, ::testing::ValuesIn(kStatements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuillDelta, EmptyText_GivesEmptyDocumentThatWritesOneLineBreak) {
    QTextDocument document;
    // Old content is put in first to show that an empty statement clears the document rather than
    // leaving it untouched.
    document.setPlainText(QStringLiteral("ancien contenu"));
    // An empty text is reported as success, not as an unreadable statement.
    EXPECT_TRUE(QuillDelta::toDocument(QString(), &document));
    EXPECT_TRUE(document.isEmpty());
    // The smallest delta written is one line break, even for an empty document, whereas the plain
    // text of an empty statement is empty.
    EXPECT_EQ(QuillDelta::fromDocument(&document), QStringLiteral(R"([{"insert":"\n"}])"));
    EXPECT_EQ(QuillDelta::plainText(QString()), QString());
}

TEST(QuillDelta, ListsInDocument_AreRealListsWithMarkers) {
    QTextDocument document;
    // In a delta the list attribute belongs to the line break that ends a line, not to its text.
    // Four line ends here give two numbered lines, one checked line and one plain line.
    QuillDelta::toDocument(
        QStringLiteral(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
                       R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c"},)"
                       R"({"insert":"\n","attributes":{"list":"checked"}},{"insert":"d\n"}])"),
        &document);
    // Fatal, because the blocks are then fetched by number.
    ASSERT_EQ(document.blockCount(), 4);
    const QTextBlock a = document.findBlockByNumber(0);
    const QTextBlock b = document.findBlockByNumber(1);
    const QTextBlock c = document.findBlockByNumber(2);
    // Checked before use: the list pointer is dereferenced further down, and two null pointers
    // would compare as equal.
    ASSERT_NE(a.textList(), nullptr);
    EXPECT_EQ(a.textList(), b.textList());  // one numbered list: "1." then "2."
    // itemNumber counts from zero, so 1 is the second item. Had each line started a list of its
    // own, this would be 0 and both lines would show "1.".
    EXPECT_EQ(b.textList()->itemNumber(b), 1);
    ASSERT_NE(c.textList(), nullptr);
    // A change of list kind must open a new list, or the checked line would go on with the
    // numbering.
    EXPECT_NE(c.textList(), a.textList());
    // The checked state lives in the block format, not in the list, so neighbouring lines of one
    // list can differ.
    EXPECT_EQ(c.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    // A plain line after a list must leave it.
    EXPECT_EQ(document.findBlockByNumber(3).textList(), nullptr);
}

// The spans of one insert share their attributes; each still takes the look of its own line.
TEST(QuillDelta, OneInsertOverLinesOfOtherFormats_EachSpanTakesItsLinesLook) {
    QTextDocument document;
    // The first insert covers three lines, but the header sits on the line break after "c". So "a"
    // and "b" stay plain, "c" is a level 1 heading and "d" is a code line.
    QuillDelta::toDocument(QStringLiteral(R"([{"insert":"a\nb\nc"},{"insert":"\n","attributes":{"header":1}},)"
                                          R"({"insert":"d"},{"insert":"\n","attributes":{"code-block":true}}])"),
                           &document);
    ASSERT_EQ(document.blockCount(), 4);
    const auto spanFormat = [&](int block) {
        // Reads the format of the first fragment of a block, so the block must hold text; each of
        // the four holds one letter.
        return document.findBlockByNumber(block).begin().fragment().charFormat();
    };
    // The property must be absent, not merely zero: the heading's size must not spread back to
    // lines that share its insert.
    EXPECT_FALSE(spanFormat(0).hasProperty(QTextFormat::FontSizeAdjustment));
    EXPECT_FALSE(spanFormat(1).hasProperty(QTextFormat::FontSizeAdjustment));
    // A level 1 heading is shown by a size adjustment of 2 on its characters.
    EXPECT_EQ(spanFormat(2).intProperty(QTextFormat::FontSizeAdjustment), 2);
    EXPECT_FALSE(spanFormat(2).hasProperty(QTextFormat::FontFamilies));
    // The code line takes its font from the same function the converter exposes, so changing that
    // list of families does not break the test.
    EXPECT_EQ(spanFormat(3).fontFamilies().toStringList(), QuillDelta::monospaceFamilies());
    // The heading just before the code line must not leave its size on it.
    EXPECT_FALSE(spanFormat(3).hasProperty(QTextFormat::FontSizeAdjustment));
}

}  // namespace
