// The section form's counts: what is not a digit is refused as it is typed ("12x" keeps "12"), and
// a count the form cannot take is named under its field at the save, which then sends nothing; a
// count is never dropped without a word. The two pairs of counts stand side by side on a card of
// 560 px or more and one above the other on a phone.
#include "core/network/network_test_fixture.h"

#include "features/classes/presentation/pages/create_section_page.h"

#include "core/utils/json.h"
#include "core/widgets/custom_text_field.h"

#include <QLineEdit>
#include <QTest>

namespace {

class CreateSectionPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("POST", "/degrees",
                      R"({"success":true,"data":{"id":9,"uuid":"d9000000-0000-4000-8000-000000000009","title":"Humanités"}})");
        page = std::make_unique<CreateSectionPage>(std::nullopt, 4);
        page->resize(700, 800);
        page->show();
    }
    CustomTextField* field(const char* name) const { return page->findChild<CustomTextField*>(name); }
    void type(const char* name, const QString& keys) {
        QLineEdit* edit = field(name)->lineEdit();
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, keys);
    }
    void save() const {
        auto* button = page->findChild<QWidget*>("sectionSaveButton");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    FakeApiServer server;
    std::unique_ptr<CreateSectionPage> page;
};

TEST_F(CreateSectionPageTest, Counts_KeptAsTyped_WhatIsNoCountNamedAndNothingSent) {
    type("sectionTitleField", QStringLiteral("Humanites"));
    type("sectionPeriodsField", QStringLiteral("12x"));
    EXPECT_EQ(field("sectionPeriodsField")->text(), QStringLiteral("12x"));
    type("sectionExamsField", QStringLiteral("-3"));
    type("sectionMaxStudentsField", QStringLiteral("123456789012"));
    save();
    EXPECT_EQ(field("sectionPeriodsField")->errorText(), QStringLiteral("« 12x » n'est pas un nombre entier"));
    EXPECT_EQ(field("sectionExamsField")->errorText(), QStringLiteral("La valeur ne peut pas être négative"));
    EXPECT_EQ(field("sectionMaxStudentsField")->errorText(), QStringLiteral("Valeur trop élevée (maximum 10 000)"));
    EXPECT_FALSE(page->findChild<QWidget*>("sectionSaveButton")->isEnabled());
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("POST", "/degrees") == 0; }, 200));

    // The order keeps the form's own words; corrected, everything typed goes.
    type("sectionPeriodsField", QStringLiteral("12"));
    type("sectionOrderField", QStringLiteral("1,5"));
    EXPECT_EQ(field("sectionOrderField")->errorText(), QStringLiteral("Doit être un entier >= 0"));
    type("sectionOrderField", QStringLiteral("4"));
    type("sectionExamsField", QStringLiteral("3"));
    type("sectionMaxStudentsField", QStringLiteral("50"));
    save();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/degrees") == 1; }));
    const JsonObject sent = JsonText::parse(server.requests("POST", "/degrees").first().body)->as_object();
    EXPECT_EQ(sent.at("periods_count").as_int64(), 12);
    EXPECT_EQ(sent.at("exams_count").as_int64(), 3);
    EXPECT_EQ(sent.at("max_students_per_class").as_int64(), 50);
    EXPECT_EQ(sent.at("order").as_int64(), 4);
}

TEST_F(CreateSectionPageTest, CountPairs_SideBySideOnAWideCard_StackedOnAPhone) {
    const auto pairsSideBySide = [&] {
        const QWidget* periods = field("sectionPeriodsField");
        const QWidget* exams = field("sectionExamsField");
        const QWidget* maxStudents = field("sectionMaxStudentsField");
        const QWidget* order = field("sectionOrderField");
        return periods->y() == exams->y() && periods->x() < exams->x() && maxStudents->y() == order->y() &&
               maxStudents->x() < order->x();
    };
    const auto pairsStacked = [&] {
        return field("sectionPeriodsField")->y() < field("sectionExamsField")->y() &&
               field("sectionMaxStudentsField")->y() < field("sectionOrderField")->y();
    };
    const auto cardWidth = [&] { return field("sectionPeriodsField")->parentWidget()->width(); };
    struct Step {
        int width;
        bool sideBySide;
    };
    // Opened as a route opens it: sized before it is shown.
    page = std::make_unique<CreateSectionPage>(std::nullopt, 4);
    page->resize(1280, 800);
    page->show();
    EXPECT_TRUE(TestSupport::waitUntil(pairsSideBySide)) << "opened at 1280 px, card " << cardWidth();
    for (const Step& step : {Step{390, false}, Step{1280, true}, Step{900, true}}) {
        page->resize(step.width, 800);
        if (step.sideBySide) {
            EXPECT_TRUE(TestSupport::waitUntil(pairsSideBySide)) << step.width << " px, card " << cardWidth();
            EXPECT_GE(cardWidth(), 560) << step.width;
        } else {
            EXPECT_TRUE(TestSupport::waitUntil(pairsStacked)) << step.width << " px, card " << cardWidth();
        }
    }
}

}  // namespace
