// What the rules card works out of the rules: the merged rule texts, the break between the hours
// and the seventh-hour days under every form a day id may take.
#include "features/timetable_rules/domain/timetable_rules_catalog.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace Catalog = TimetableRulesCatalog;

namespace {

StudyHourModel hour(const char* title, const char* start, const char* end, bool isBreak = false) {
    StudyHourModel h;
    h.title = title;
    h.startTime = QString(start);
    h.endTime = QString(end);
    if (isBreak) h.slotKind = "break";
    return h;
}

StudyDayModel day(qint64 id, std::optional<QString> uuid, const char* title, qint64 order) {
    StudyDayModel d;
    d.id = id;
    d.uuid = uuid;
    d.title = title;
    d.order = order;
    return d;
}

}  // namespace

TEST(TimetableRulesCatalog, Merged_ServerTextsOverBuiltInOnesInTheirPlace) {
    const auto merged = Catalog::merged({{"no_holes", "Sans trou", " "},
                                         {"max_course_periods_per_day", "Plafond par jour", "Sans précision"},
                                         {"", "vide", ""},
                                         {"custom_rule", "Règle maison", ""}});
    ASSERT_EQ(merged.size(), 19);
    EXPECT_EQ(merged[0].key, "exact_hours");
    EXPECT_EQ(merged[6].key, "no_holes");
    EXPECT_EQ(merged[6].label, "Sans trou");
    EXPECT_EQ(merged[6].description, Catalog::builtIn()[6].description);  // a blank text keeps the built-in one
    // Without "classe" the server's text for this rule gives way to the built-in one.
    EXPECT_EQ(merged[15], Catalog::builtIn()[15]);
    EXPECT_EQ(merged[18].key, "custom_rule");
}

TEST(TimetableRulesCatalog, Breaks_FirstPauseLongerThanTheChangeover) {
    const QList<StudyHourModel> day{hour("4e heure", "10:30", "11:20"), hour("1re heure", "07:45:00", "08:35:00"),
                                    hour("2e heure", "08:35", "09:25"), hour("3e heure", "09:25", "10:15"),
                                    hour("5e heure", "11:40", "12:30")};
    const auto found = Catalog::breaksFromHours(day);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(Catalog::breakLine(found[0]), "Entre 3e heure (10:15) et 4e heure (10:30) · 15 min");

    EXPECT_TRUE(Catalog::breaksFromHours({hour("a", "08:00", "08:50"), hour("b", "08:54", "09:40")}).isEmpty());
    // Ten minutes between every two lessons is the changeover, not the recess: the recess is the
    // longer pause that follows.
    const QList<StudyHourModel> changeovers{hour("1H", "07:30", "08:20"), hour("2H", "08:30", "09:20"),
                                            hour("3H", "09:30", "10:20"), hour("4H", "11:30", "12:20"),
                                            hour("5H", "12:30", "13:20")};
    ASSERT_EQ(Catalog::breaksFromHours(changeovers).size(), 1);
    EXPECT_EQ(Catalog::breakLine(Catalog::breaksFromHours(changeovers)[0]), "Entre 3H (10:20) et 4H (11:30) · 70 min");
    // Every pause alike: the first one.
    EXPECT_EQ(Catalog::breaksFromHours(
                  {hour("a", "08:00", "08:50"), hour("b", "09:00", "09:50"), hour("c", "10:00", "10:50")})[0]
                  .beforeTitle,
              "b");
    // A study hour of the break kind hides the gaps around it.
    EXPECT_TRUE(Catalog::breaksFromHours({hour("a", "08:00", "08:50"), hour("Récré", "09:00", "09:15", true),
                                          hour("b", "09:30", "10:20")})
                    .isEmpty());

    TimetableRulesModel rules;
    rules.studyHours = day;
    rules.detectedBreaks = {{"Serveur", "Après", QString("9h05"), QString("09:20"), std::nullopt},
                            {"x", "y", std::nullopt, std::nullopt, 3}};
    EXPECT_EQ(Catalog::breakLine(*Catalog::detectedBreak(rules)), "Entre Serveur (09:05) et Après (09:20)");
}

TEST(TimetableRulesCatalog, MinutesAndShortTime) {
    for (const char* text : {"08:35:00", "8h35", "08H35", " 2024-01-01 08:35 "}) EXPECT_EQ(Catalog::minutesOf(QString(text)), 515) << text;
    EXPECT_FALSE(Catalog::minutesOf(QString("  ")).has_value());
    EXPECT_FALSE(Catalog::minutesOf(std::nullopt).has_value());
    EXPECT_EQ(Catalog::shortTime(QString("8h05")), "08:05");
    EXPECT_EQ(Catalog::shortTime(QString("midi")), "midi");
    EXPECT_EQ(Catalog::shortTime(std::nullopt), "—");
}

TEST(TimetableRulesCatalog, SeventhHourDays_EveryIdFormAndDayOrder) {
    const QString u1 = "d1000000-0000-4000-8000-000000000001";
    const QList<StudyDayModel> days{day(1, u1, "Lundi", 1), day(2, std::nullopt, "Mardi", 2),
                                    day(3, QString("d3000000-0000-4000-8000-000000000003"), "Mercredi", 3)};
    // No list: every day; unticking one lists the others in day order.
    EXPECT_TRUE(Catalog::dayAllowsSeventhHour(std::nullopt, days[1]));
    EXPECT_EQ(Catalog::toggledSeventhHourDays(days, std::nullopt, days[0], false),
              (QStringList{"2", "d3000000-0000-4000-8000-000000000003"}));
    // A day stored by its numeric id is still known once it has a UUID.
    const QStringList stored{"1"};
    EXPECT_TRUE(Catalog::dayAllowsSeventhHour(stored, days[0]));
    EXPECT_EQ(Catalog::toggledSeventhHourDays(days, stored, days[1], true), (QStringList{u1, "2"}));
    EXPECT_TRUE(Catalog::toggledSeventhHourDays(days, stored, days[0], false).isEmpty());
    EXPECT_FALSE(Catalog::dayAllowsSeventhHour(QStringList{}, days[0]));
}
