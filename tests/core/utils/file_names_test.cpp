#include "core/utils/file_names.h"

#include <gtest/gtest.h>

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
    const QString name = QString(300, u'é') + QStringLiteral(".pdf");
    const QString safe = FileNames::sanitize(name);
    EXPECT_EQ(safe.size(), 180);
    EXPECT_TRUE(safe.endsWith(QStringLiteral("éé.pdf")));
}

TEST(FileNames, Sanitize_NothingLeft_UsesTheFallback) {
    EXPECT_EQ(FileNames::sanitize("//", "recu.pdf"), "__");
    EXPECT_EQ(FileNames::sanitize("..", "recu.pdf"), "recu.pdf");
    EXPECT_EQ(FileNames::sanitize("..", "../"), "_");
}
