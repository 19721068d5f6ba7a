#include "core/utils/file_names.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(FileNames, Sanitize_GivesOnePlainName) {
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"Bulletin 6e A.pdf", "Bulletin 6e A.pdf"},
        {QStringLiteral("Reçu Élève n°12.pdf"), QStringLiteral("Reçu Élève n°12.pdf")},
        {"../x.pdf", "_x.pdf"},
        {"..\\..\\Windows\\x.pdf", "_._Windows_x.pdf"},
        {"a/b", "a_b"},
        {"/etc/passwd", "_etc_passwd"},
        {"C:\\Users\\x.pdf", "C__Users_x.pdf"},
        {"a..b.pdf", "a.b.pdf"},
        {"..", "document"},
        {"...", "document"},
        {"", "document"},
        {"   ", "document"},
        {"con", "_con"},
        {"CON.pdf", "_CON.pdf"},
        {"nul.tar.gz", "_nul.tar.gz"},
        {"com1", "_com1"},
        {"LPT9.txt", "_LPT9.txt"},
        {"console.pdf", "console.pdf"},
        {"com10.pdf", "com10.pdf"},
        {QStringLiteral("re\u0001port\n\t.pdf"), "report.pdf"},
        {QStringLiteral("a\u007f\u0085b"), "ab"},
        {"liste: 6e?<A>|\"B\"*.pdf", "liste_ 6e__A___B__.pdf"},
        {" .hidden.pdf. ", "hidden.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNames::sanitize(c.input), c.expected) << c.input.toStdString();
}

TEST(FileNames, Sanitize_LongNameKeepsItsExtension) {
    // 300 "é" are 600 bytes on disk: cut to the 255 bytes a file system takes, ".pdf" kept.
    const QString name = QString(300, u'é') + QStringLiteral(".pdf");
    const QString safe = FileNames::sanitize(name);
    EXPECT_EQ(safe, QString(125, u'é') + QStringLiteral(".pdf"));
    EXPECT_EQ(safe.toUtf8().size(), 254);
}

TEST(FileNames, Sanitize_LongName_CutOnACharacterBoundaryWithin255Bytes) {
    struct Case {
        QString stem;    // repeated until the name is too long
        QString single;  // one whole character of it
    };
    const Case cases[] = {
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},     // 4 bytes, a surrogate pair
        {QStringLiteral("e\u0301"), QStringLiteral("e\u0301")},           // "e" and its combining accent
        {QStringLiteral("\u4E2D"), QStringLiteral("\u4E2D")},             // 3 bytes
    };
    for (const auto& c : cases) {
        QString name;
        while (name.toUtf8().size() < 400) name += c.stem;
        const QString safe = FileNames::sanitize(name + QStringLiteral(".docx"));
        const QByteArray bytes = safe.toUtf8();
        EXPECT_LE(bytes.size(), 255) << c.stem.toStdString();
        EXPECT_GT(bytes.size(), 255 - c.single.toUtf8().size()) << c.stem.toStdString();
        EXPECT_TRUE(safe.endsWith(c.single + QStringLiteral(".docx"))) << c.stem.toStdString();
        EXPECT_EQ(QString::fromUtf8(bytes), safe);  // no half character left
    }
}

// A reserved device name gets its "_" within the 255 bytes, however long the rest (a name cut
// to "con" with its blanks by the shortening is reserved as well).
TEST(FileNames, Sanitize_LongReservedName_MarkedWithin255Bytes) {
    const QString cases[] = {
        QStringLiteral("con.") + QString(300, u'a'),
        QStringLiteral("COM1.") + QString(150, u'é'),
        QStringLiteral("nul.") + QString(251, u'a'),
        QStringLiteral("aux.") + QString(300, u'b') + QStringLiteral(".pdf"),
        QStringLiteral("con") + QString(300, u' ') + QStringLiteral("x"),
    };
    for (const QString& name : cases) {
        const QString safe = FileNames::sanitize(name);
        EXPECT_LE(safe.toUtf8().size(), 255) << name.left(12).toStdString();
        EXPECT_TRUE(safe.startsWith(u'_')) << safe.left(12).toStdString();
    }
}

TEST(FileNames, Sanitize_BidiControls_Dropped) {
    // U+202E makes "recu<U+202E>fdp.exe" show as "recuexe.pdf"
    EXPECT_EQ(FileNames::sanitize(QStringLiteral("recu\u202Efdp.exe")), QStringLiteral("recufdp.exe"));
    const QString marks = QStringLiteral("\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F");
    EXPECT_EQ(FileNames::sanitize(QStringLiteral("a") + marks + QStringLiteral("b.pdf")), QStringLiteral("ab.pdf"));
    EXPECT_EQ(FileNames::sanitize(marks, QStringLiteral("recu.pdf")), QStringLiteral("recu.pdf"));
    // other format characters of names are kept
    EXPECT_EQ(FileNames::sanitize(QStringLiteral("a\u200Db.pdf")), QStringLiteral("a\u200Db.pdf"));
}

TEST(FileNames, Sanitize_NothingLeft_UsesTheFallback) {
    EXPECT_EQ(FileNames::sanitize("//", "recu.pdf"), "__");
    EXPECT_EQ(FileNames::sanitize("..", "recu.pdf"), "recu.pdf");
    EXPECT_EQ(FileNames::sanitize("..", "../"), "_");
}

TEST(FileNames, Numbered_LongTailAfterADot_StaysWithin255Bytes) {
    // "=N." then 120 letters of 3 bytes: the tail is part of the name, not an extension to keep whole.
    const QString name = FileNames::sanitize(QStringLiteral("=N.") + QString(120, u'\uFFFD'));
    ASSERT_LE(name.toUtf8().size(), 255);
    EXPECT_LE(FileNames::numbered(name, 12).toUtf8().size(), 255);
    EXPECT_TRUE(FileNames::numbered(name, 12).endsWith(QStringLiteral("_12")));
    EXPECT_EQ(FileNames::numbered(QStringLiteral("recu.pdf"), 2), QStringLiteral("recu_2.pdf"));
}

// Found by fuzzing: a stem that is one character too long to cut (a mark repeated hundreds of times
// after blanks and a NUL) left ".pdf", which lost its dot when sanitized again.
TEST(FileNames, Sanitize_StemThatCannotBeCut_SanitizingTwiceChangesNothing) {
    const QString marks(300, QChar(0x1A1A));
    const QString cases[] = {
        QStringLiteral("\u00A0\u00A0") + QChar(0) + marks + QStringLiteral(".pdf"),
        marks + QStringLiteral(". .pdf"),
        QStringLiteral("e") + QString(300, QChar(0x0301)) + QStringLiteral(".docx"),
    };
    // The fuzzer's own input: raw UTF-16 after its leading 0xFF.
    QFile finding(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/../fuzz/corpus/file_names/not_idempotent_marks"));
    ASSERT_TRUE(finding.open(QIODevice::ReadOnly));
    const QByteArray bytes = finding.readAll();
    ASSERT_EQ(quint8(bytes.at(0)), 0xFF);
    const QString found(reinterpret_cast<const QChar*>(bytes.constData() + 1), (bytes.size() - 1) / 2);
    QList<QString> names(std::begin(cases), std::end(cases));
    names << found;
    for (const QString& name : names) {
        const QString once = FileNames::sanitize(name);
        EXPECT_FALSE(once.startsWith(u'.')) << once.toStdString();
        EXPECT_LE(once.toUtf8().size(), 255);
        EXPECT_EQ(FileNames::sanitize(once), once) << once.toStdString();
    }
}
