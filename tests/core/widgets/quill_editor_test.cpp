#include "core/widgets/quill_editor.h"

#include "core/theme/app_icons.h"

#include <gtest/gtest.h>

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
    QTest::mouseClick(button(editor, "quillBold"), Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::mouseClick(button(editor, "quillBold"), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("Étape"));
    QTest::mouseClick(button(editor, "quillOrderedList"), Qt::LeftButton);
    EXPECT_TRUE(button(editor, "quillOrderedList")->isChecked());
    QTest::mouseClick(button(editor, "quillIndent"), Qt::LeftButton);

    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Soit "},{"insert":"x","attributes":{"bold":true}},{"insert":"\nÉtape"},)"
                             R"({"insert":"\n","attributes":{"list":"ordered","indent":1}}])"));

    QTest::mouseClick(button(editor, "quillUndo"), Qt::LeftButton);
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Soit "},{"insert":"x","attributes":{"bold":true}},{"insert":"\nÉtape"},)"
                             R"({"insert":"\n","attributes":{"list":"ordered"}}])"));
}

TEST(QuillEditor, CheckList_ClickOnBoxTicksIt) {
    QuillEditor editor;
    editor.resize(400, 200);
    editor.setDelta(QStringLiteral(R"([{"insert":"Relire"},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTextEdit* edit = editor.textEdit();
    const QRect start = edit->cursorRect(QTextCursor(edit->document()));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(start.left() - 6, start.center().y()));
    EXPECT_EQ(editor.delta(),
              QStringLiteral(R"([{"insert":"Relire"},{"insert":"\n","attributes":{"list":"checked"}}])"));
}

TEST(QuillEditor, PlainTextStatement_OpensAsOneParagraphAndSavesAsDelta) {
    QuillEditor editor;
    editor.setDelta(QStringLiteral("Expliquez la photosynthèse."));
    EXPECT_EQ(editor.plainText(), QStringLiteral("Expliquez la photosynthèse."));
    EXPECT_EQ(editor.delta(), QStringLiteral(R"([{"insert":"Expliquez la photosynthèse.\n"}])"));
}

}  // namespace
