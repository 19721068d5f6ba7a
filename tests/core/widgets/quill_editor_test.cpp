/*
 * Drives the rich text editor as a user would, by typing, clicking toolbar buttons and choosing
 * from menus, and compares the delta it writes. Child widgets are found by object name, so these
 * names are a contract with the editor. Deltas are compared as whole strings, which makes run
 * order, attribute order and the merging of equal runs part of what is tested. In a delta, inline
 * formats sit on the text, and paragraph formats sit on the newline that ends the paragraph.
 */
#include "core/widgets/quill_editor.h"

#include "core/theme/app_icons.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

QToolButton* button(QuillEditor& editor, const char* name) {
    return editor.findChild<QToolButton*>(QLatin1String(name));
}

TEST(QuillEditor, Toolbar_OffersExactlyTheStatementFormatsWithIcons) {
    QuillEditor editor;
    QStringList names;
    for (auto* b : editor.findChildren<QToolButton*>()) {
        names << b->objectName();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    // The search covers the whole editor, so a further tool button placed anywhere inside it,
    // hidden or not, would break this list too.
    EXPECT_EQ(names,
              (QStringList{"quillUndo", "quillRedo", "quillBold", "quillItalic", "quillUnderline", "quillStrike",
                           "quillOrderedList", "quillBulletList", "quillCheckList", "quillIndent", "quillOutdent"}));
}

TEST(QuillEditor, TypingWithToolbar_GivesBoldRunAndListLines) {
    QuillEditor editor;
    editor.show();
    QTextEdit* edit = editor.textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Soit "));
    // Nothing is selected, so the click sets the format of what is typed next; the second click
    // ends the bold run after x.
    QTest::mouseClick(button(editor, "quillBold"), Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::mouseClick(button(editor, "quillBold"), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("Étape"));
    QTest::mouseClick(button(editor, "quillOrderedList"), Qt::LeftButton);
    EXPECT_TRUE(button(editor, "quillOrderedList")->isChecked());
    QTest::mouseClick(button(editor, "quillIndent"), Qt::LeftButton);

    // The newline after x has no attributes, so it merges with the plain Étape into one insert;
    // the last newline carries both the list and the indent.
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Soit "},{"insert":"x","attributes":{"bold":true}},{"insert":"\nÉtape"},)"
                             R"({"insert":"\n","attributes":{"list":"ordered","indent":1}}])"));

    // One undo takes back only the indent, the latest step; the list and the bold run stay.
    QTest::mouseClick(button(editor, "quillUndo"), Qt::LeftButton);
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Soit "},{"insert":"x","attributes":{"bold":true}},{"insert":"\nÉtape"},)"
                             R"({"insert":"\n","attributes":{"list":"ordered"}}])"));
}

TEST(QuillEditor, FormatKeys_CtrlBCtrlICtrlU_FormatAsTheToolbarDoes) {
    QuillEditor editor;
    editor.show();
    // A widget gets keyboard focus only in an active window, so waiting for exposure would not be
    // enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTextEdit* edit = editor.textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a "));
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(button(editor, "quillBold")->isChecked());
    QTest::keyClicks(edit, QStringLiteral("gras"));
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("penche"));
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("souligne"));
    // Underline is still on when the typing ends, yet the closing newline carries no inline
    // attribute.
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"a "},{"insert":"gras","attributes":{"bold":true}},)"
                             R"({"insert":"penche","attributes":{"italic":true}},)"
                             R"({"insert":"souligne","attributes":{"underline":true}},{"insert":"\n"}])"));
}

TEST(QuillEditor, CheckList_ClickOnBoxTicksIt) {
    QuillEditor editor;
    editor.resize(400, 200);
    editor.setDelta(QStringLiteral(R"([{"insert":"Relire"},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTextEdit* edit = editor.textEdit();
    // The box lies left of the text, so a point 6 pixels left of the caret at the document's
    // start, at mid-height, hits it. cursorRect() works in viewport coordinates, which is why the
    // click goes to the viewport.
    const QRect start = edit->cursorRect(QTextCursor(edit->document()));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(start.left() - 6, start.center().y()));
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Relire"},{"insert":"\n","attributes":{"list":"checked"}}])"));
}

TEST(QuillEditor, PlainTextStatement_OpensAsOneParagraphAndSavesAsDelta) {
    QuillEditor editor;
    // Input that is not a delta is taken as plain text. plainText() gives it back without a final
    // newline, whereas delta() writes the one that closes the paragraph.
    editor.setDelta(QStringLiteral("Expliquez la photosynthèse."));
    EXPECT_EQ(editor.plainText(), QStringLiteral("Expliquez la photosynthèse."));
    EXPECT_EQ(editor.delta(), QStringLiteral(R"([{"insert":"Expliquez la photosynthèse.\n"}])"));
}

// Selects [from, to) of the editor's text.
void select(QuillEditor& editor, int from, int to) {
    QTextCursor c(editor.textEdit()->document());
    // The first call moves anchor and position together, the second moves the position alone. When
    // both offsets are equal, this leaves a bare caret.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.textEdit()->setTextCursor(c);
}

TEST(QuillEditor, FullToolbar_OffersTheAnnouncementFormatsInGroups) {
    QuillEditor editor(QuillEditor::Toolbar::full);
    // In the toolbar's order: undo … clear formatting | heading | lists, code block | quote,
    // indents | link, search.
    QStringList order;
    QLayout* flow = editor.findChild<QWidget*>("quillToolbar")->layout();
    for (int i = 0; i < flow->count(); ++i) {
        QWidget* w = flow->itemAt(i)->widget();
        order << (w->objectName() == "quillGroupDivider" ? QStringLiteral("|") : w->objectName());
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            EXPECT_FALSE(b->icon().isNull()) << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(order.join(' '),
              "quillUndo quillRedo quillFont quillSize quillBold quillItalic quillUnderline quillStrike quillCode "
              "quillSubscript quillSuperscript quillColor quillBackground quillClean | quillHeader | quillOrderedList "
              "quillBulletList quillCheckList quillCodeBlock | quillQuote quillIndent quillOutdent | quillLink "
              "quillSearch");
    // Narrow, the groups wrap instead of running off the side.
    editor.resize(360, 400);
    editor.show();
    QWidget* toolbar = editor.findChild<QWidget*>("quillToolbar");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return toolbar->width() <= 360; }));
    for (QWidget* w : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isVisible()) {
            EXPECT_LE(w->geometry().right(), toolbar->width()) << w->objectName().toStdString();
        }
}

TEST(QuillEditor, FullToolbar_FormatsSelectionAndWritesTheirDelta) {
    QuillEditor editor(QuillEditor::Toolbar::full);
    editor.resize(900, 300);
    editor.show();
    editor.setDelta(QStringLiteral(R"([{"insert":"Rouge code x2 fin\nLigne\n"}])"));
    // Offsets into the text: Rouge is 0 to 5, code 6 to 10, the 2 is 12 to 13, fin 14 to 17, the
    // newline 17, and Ligne starts at 18.
    select(editor, 0, 5);
    editor.findChild<QMenu*>("quillColorMenu")->findChild<QAction*>("quillColor_e60000")->trigger();
    select(editor, 6, 10);
    QTest::mouseClick(editor.findChild<QToolButton*>("quillCode"), Qt::LeftButton);
    select(editor, 12, 13);
    QTest::mouseClick(editor.findChild<QToolButton*>("quillSuperscript"), Qt::LeftButton);
    // One letter of Ligne is enough, because a quote applies to the whole paragraph.
    select(editor, 18, 19);
    QTest::mouseClick(editor.findChild<QToolButton*>("quillQuote"), Qt::LeftButton);
    auto* size = editor.findChild<QComboBox*>("quillSize");
    select(editor, 14, 17);
    size->setCurrentIndex(size->findData("huge"));
    // setCurrentIndex() from code does not emit activated, which Qt keeps for the user's choice,
    // so the test emits it itself.
    emit size->activated(size->currentIndex());
    EXPECT_EQ(editor.delta(), QStringLiteral(R"([{"insert":"Rouge","attributes":{"color":"#e60000"}},{"insert":" "},)"
                                             R"({"insert":"code","attributes":{"code":true}},{"insert":" x"},)"
                                             R"({"insert":"2","attributes":{"script":"super"}},{"insert":" "},)"
                                             R"({"insert":"fin","attributes":{"size":"huge"}},{"insert":"\nLigne"},)"
                                             R"({"insert":"\n","attributes":{"blockquote":true}}])"));

    // Clear formatting takes the inline formats off and leaves the quote.
    select(editor, 0, 17);
    // The selection ends at 17, before the newline, so the quoted line lies outside it. With their
    // formats gone, the runs merge into one insert.
    QTest::mouseClick(editor.findChild<QToolButton*>("quillClean"), Qt::LeftButton);
    EXPECT_EQ(editor.delta(), QStringLiteral(R"([{"insert":"Rouge code x2 fin\nLigne"},)"
                                             R"({"insert":"\n","attributes":{"blockquote":true}}])"));
}

TEST(QuillEditor, HeadingCodeBlockAndLink_AreLineAndLinkAttributes) {
    QuillEditor editor(QuillEditor::Toolbar::full);
    editor.show();
    editor.setDelta(QStringLiteral(R"([{"insert":"Titre\nint a;\nsite\n"}])"));
    // A bare caret inside Titre is enough, as a heading is a paragraph format; the caret at 7 does
    // the same for the code line. A link is inline, so site is selected in full, 13 to 17.
    select(editor, 1, 1);
    editor.setHeading(2);
    EXPECT_EQ(editor.findChild<QComboBox*>("quillHeader")->currentText(), "Titre 2");
    select(editor, 7, 7);
    QTest::mouseClick(editor.findChild<QToolButton*>("quillCodeBlock"), Qt::LeftButton);
    EXPECT_TRUE(editor.findChild<QToolButton*>("quillCodeBlock")->isChecked());
    select(editor, 13, 17);
    QTest::mouseClick(editor.findChild<QToolButton*>("quillLink"), Qt::LeftButton);
    QDialog* dialog = nullptr;
    // The link button's click returns with the dialog still open, so the test can fill it in. The
    // lookup is null until the dialog exists, hence the check before isVisible().
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = editor.findChild<QDialog*>("quillLinkDialog")) && dialog->isVisible(); }));
    // The blanks around the address must not reach the delta.
    dialog->findChild<QLineEdit*>("quillLinkUrl")->setText(" https://ecole.example/agenda ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("quillLinkApply"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editor.delta().contains("link"); }));
    EXPECT_EQ(
        editor.delta(),
        QStringLiteral(R"([{"insert":"Titre"},{"insert":"\n","attributes":{"header":2}},{"insert":"int a;"},)"
                       R"({"insert":"\n","attributes":{"code-block":true}},)"
                       R"({"insert":"site","attributes":{"link":"https://ecole.example/agenda"}},{"insert":"\n"}])"));
}

TEST(QuillEditor, Search_CountsMatchesAndMovesThroughThemWrapping) {
    QuillEditor editor(QuillEditor::Toolbar::full);
    editor.show();
    editor.setDelta(QStringLiteral(R"([{"insert":"Réunion lundi, réunion mardi, Réunion jeudi\n"}])"));
    QTest::mouseClick(editor.findChild<QToolButton*>("quillSearch"), Qt::LeftButton);
    ASSERT_TRUE(editor.findChild<QWidget*>("quillSearchBar")->isVisible());
    editor.findChild<QLineEdit*>("quillSearchField")->setText(QStringLiteral("réunion"));
    // The text has réunion once and Réunion twice, so a count of 3 means case is ignored.
    EXPECT_EQ(editor.findChild<QLabel*>("quillSearchCount")->text(), "3 résultat(s)");
    select(editor, 0, 0);
    // find() returns the number of matches and also selects the next one. The matches start at 0,
    // 15 and 30, so the three calls after this one select 15, 30 and then 0 again.
    EXPECT_EQ(editor.find("réunion"), 3);
    EXPECT_EQ(editor.textEdit()->textCursor().selectionStart(), 0);
    editor.find("réunion");
    editor.find("réunion");
    editor.find("réunion");  // wraps to the first
    EXPECT_EQ(editor.textEdit()->textCursor().selectionStart(), 0);
}

}  // namespace
