// The test-wide audit of served text: a label that would read a text the fake back end served as
// markup fails the running test; the same text in a plain-text label, or escaped into a label's
// own markup, passes.
#include "support/served_text_audit.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/utils/mnemonics.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class ServedTextAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/classrooms/4"),
                      R"({"success":true,"data":{"id":4,"name":"<b>Sixième</b> A"}})");
        TestSupport::await(api.get(QStringLiteral("/classrooms/4")));
    }

    // The label shown and painted once with that text.
    static void paint(QLabel& label, const QString& text) {
        label.setText(text);
        label.resize(300, 40);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        label.repaint();
    }

    FakeApiServer server;
    ApiClient api;
};

}  // namespace

TEST_F(ServedTextAuditTest, ServedTextInAnAutomaticLabel_FailsTheTestWithTheLabelsName) {
    QLabel label;
    label.setObjectName(QStringLiteral("className"));
    EXPECT_NONFATAL_FAILURE(paint(label, QStringLiteral("Classe <b>Sixième</b> A")), "className");
    ASSERT_EQ(ServedTextAudit::findings().size(), 1);
    EXPECT_TRUE(ServedTextAudit::findings().front().startsWith(QLatin1String("className")));
}

TEST_F(ServedTextAuditTest, ServedTextInRichLabel_FailsUnlessEscaped) {
    QLabel label;
    label.setObjectName(QStringLiteral("classTitle"));
    label.setTextFormat(Qt::RichText);
    EXPECT_NONFATAL_FAILURE(paint(label, QStringLiteral("<i><b>Sixième</b> A</i>")), "classTitle");

    QLabel escaped;
    escaped.setTextFormat(Qt::RichText);
    paint(escaped, QStringLiteral("<i>") + QStringLiteral("<b>Sixième</b> A").toHtmlEscaped() + QStringLiteral("</i>"));
    EXPECT_EQ(ServedTextAudit::findings().size(), 1);
}

TEST_F(ServedTextAuditTest, PlainLabelsAndTextsNotServed_Pass) {
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    paint(plain, QStringLiteral("<b>Sixième</b> A"));
    QLabel own;
    paint(own, QStringLiteral("<b>Classes</b>"));
    EXPECT_EQ(ServedTextAudit::findings(), QStringList());
}

// Dates: an ISO date or date-time fails in a label, served or not; the formatted date, a school
// year, a uuid and a file name pass.
TEST_F(ServedTextAuditTest, IsoDateInALabel_FailsWhereverItCameFrom) {
    const struct {
        const char* text;
        bool fails;
    } cases[] = {
        {"Né le 2013-03-15", true},
        {"Délibération : 2026-10-21T10:00:00Z", true},
        {"2026-10-21 10:00:00", true},
        {"Né le 15/03/2013", false},
        {"Année 2025-2026", false},
        {"7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9", false},
        {"Enregistré : recu_2026-03-05.pdf", false},
        {"2026-13-45", false},
    };
    for (const auto& c : cases) {
        ServedTextAudit::resetForTest();
        QLabel label;
        label.setObjectName(QStringLiteral("dateLabel"));
        label.setTextFormat(Qt::PlainText);
        SCOPED_TRACE(c.text);
        if (c.fails)
            EXPECT_NONFATAL_FAILURE(paint(label, QString::fromUtf8(c.text)), "dateLabel");
        else
            paint(label, QString::fromUtf8(c.text));
        EXPECT_EQ(ServedTextAudit::findings().size(), c.fails ? 1 : 0) << c.text;
    }
}

// "&": a served text with "&" on a button reads as written only doubled; the app's own "&" that
// no letter follows fails too.
TEST_F(ServedTextAuditTest, AmpersandOnAButton_FailsUnlessDoubled) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/5"),
                  R"({"success":true,"data":{"id":5,"title":"Arts&Métiers"}})");
    TestSupport::await(api.get(QStringLiteral("/courses/5")));
    const auto show = [](QPushButton& button, const QString& text) {
        button.setText(text);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        button.repaint();
    };
    QPushButton served;
    served.setObjectName(QStringLiteral("courseButton"));
    EXPECT_NONFATAL_FAILURE(show(served, QStringLiteral("Arts&Métiers")), "courseButton");
    QPushButton own;
    own.setObjectName(QStringLiteral("publishButton"));
    EXPECT_NONFATAL_FAILURE(show(own, QStringLiteral("Publier & notifier")), "publishButton");
    QPushButton escaped, mnemonic;
    show(escaped, Mnemonics::escaped(QStringLiteral("Arts&Métiers")));
    show(mnemonic, QStringLiteral("&Enregistrer"));
    EXPECT_EQ(ServedTextAudit::findings().size(), 2);
}
