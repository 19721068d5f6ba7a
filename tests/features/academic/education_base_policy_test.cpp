// Which kind of schooling a degree is, from its code and title.
#include "features/academic/domain/education_base_policy.h"

#include <gtest/gtest.h>

namespace {

DegreeModel degree(const char* code, const char* title) {
    DegreeModel d;
    d.code = QString::fromUtf8(code);
    d.title = QString::fromUtf8(title);
    return d;
}

TEST(EducationBasePolicy, EveryKindOfDegree) {
    struct Case {
        const char* code;
        const char* title;
        bool maternelle, primaire, secondaire, studyDomains;
    };
    const QList<Case> cases{
        {"MAT", "Section A", true, false, false, false},
        {" mat ", "", true, false, false, false},          // the code trimmed, any case
        {"MAT1", "Section A", false, false, false, false}, // a longer code is no match
        {"", "École Maternelle", true, false, false, false},
        {"PRI ", "Cycle", false, true, false, true},
        {"", "ENSEIGNEMENT PRIMAIRE", false, true, false, true},
        {"X", "préprimaire", false, true, false, true},    // the word anywhere
        {"sec", "Humanités", false, false, true, true},
        {"", "Secondaire général", false, false, true, true},
        {"MAT", "Maternelle et primaire", true, true, false, true},  // the tests are independent
        {"", "Supérieur", false, false, false, false},
        {"", "Ecole secondaíre", false, false, false, false},  // no accent folding
    };
    for (const Case& c : cases) {
        const DegreeModel d = degree(c.code, c.title);
        SCOPED_TRACE(std::string(c.code) + " / " + c.title);
        EXPECT_EQ(EducationBasePolicy::isMaternelleDegree(d), c.maternelle);
        EXPECT_EQ(EducationBasePolicy::isPrimaireDegree(d), c.primaire);
        EXPECT_EQ(EducationBasePolicy::isSecondaireDegree(d), c.secondaire);
        EXPECT_EQ(EducationBasePolicy::isPrimaireOrSecondaireDegree(d), c.primaire || c.secondaire);
        EXPECT_EQ(EducationBasePolicy::supportsStudyDomains(d), c.studyDomains);
    }
    EXPECT_FALSE(EducationBasePolicy::isMaternelleDegree(std::nullopt));
    EXPECT_FALSE(EducationBasePolicy::isPrimaireOrSecondaireDegree(std::nullopt));
    EXPECT_FALSE(EducationBasePolicy::supportsStudyDomains(std::nullopt));
}

}  // namespace
