// The test-wide audit of served text: a label that would read a text the fake back end served as
// markup fails the running test; the same text in a plain-text label, or escaped into a label's
// own markup, passes.
#include "support/served_text_audit.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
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
