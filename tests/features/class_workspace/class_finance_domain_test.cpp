// The rules behind the fees and recovery tabs and the report-card export, on plain values: which
// tranches belong to a class, their order, the figures per tranche, the recovery statuses and
// filters, the payment index against the plain matching, chunks and file names.
#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/domain/class_installments_resolution.h"
#include "features/class_workspace/domain/class_payments_index.h"
#include "features/class_workspace/domain/recovery_rows.h"
#include "features/class_workspace/presentation/utils/class_bulletins_export.h"
#include "features/class_workspace/presentation/widgets/class_fees_tab.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QRandomGenerator>

namespace {

// Goes through fromJson, so the cases exercise the parsing of ids, amounts and relations as well
// as the rule under test. The text must hold one JSON object: parse throws on malformed text and
// as_object throws on another kind of value, which fails the test.
ClassInstallmentModel installment(const char* json) {
    return ClassInstallmentModel::fromJson(boost::json::parse(json).as_object());
}

ClassRoomModel classRoom(const char* json) { return ClassRoomModel::fromJson(boost::json::parse(json).as_object()); }

// The same number serves as the id of the student and of the person, so payments can name the
// student by it. Every student gets the first name "Ange", which leaves the last name and the
// matricule to tell rows apart.
StudentModel student(qint64 id, const QString& uuid, const QString& last, const QString& gender = "male",
                     const QString& matricule = {}) {
    JsonObject person{
        {"id", id}, {"last_name", last.toStdString()}, {"first_name", "Ange"}, {"gender", gender.toStdString()}};
    JsonObject json{{"id", id}, {"uuid", uuid.toStdString()}, {"person", person}};
    // The registration number travels inside an object under "student_id". It is left out when
    // empty, so a student without a matricule has no such key rather than a blank number.
    if (!matricule.isEmpty())
        json["student_id"] = JsonObject{{"id", id}, {"registration_number", matricule.toStdString()}};
    return StudentModel::fromJson(json);
}

PaymentModel payment(const char* json) { return PaymentModel::fromJson(boost::json::parse(json).as_object()); }

// Level, option and degree school each carry a numeric id and a uuid, so a tranche can agree or
// disagree with the class through either one.
const char* kClass = R"({"id":1,"uuid":"c1000000-0000-4000-8000-000000000001","title":"6e A",
  "level":{"id":4,"uuid":"1e000000-0000-4000-8000-000000000004","title":"6e"},
  "option":{"id":5,"uuid":"0b000000-0000-4000-8000-000000000005","title":"Sciences"},
  "degree_school":{"id":7,"uuid":"dddddddd-dddd-4ddd-8ddd-dddddddddddd","title":"Secondaire"}})";

TEST(ClassInstallmentsResolutionTest, Match_DegreeSchoolLevelOption_AsTheClassNamesThem) {
    const ClassRoomModel c = classRoom(kClass);
    const auto ds = c.degreeSchool;
    struct Case {
        const char* json;
        bool matches;
    };
    // Each tranche differs from the class in one respect, so a failing case points at the rule
    // that broke. A zero level or option restricts nothing. In the fifth case the numeric level
    // ids differ (99 against 4) but the level uuid is the class's own, and that is enough to
    // match. A degree school counts whether it is given as an object, as a bare id or inside
    // payment_installment.
    const Case cases[] = {
        {R"({"id":1,"level_id":4,"option_id":5,"degree_school_id":7})", true},
        {R"({"id":2,"level_id":9,"option_id":5})", false},  // another level
        {R"({"id":3,"level_id":4,"option_id":6})", false},  // another option
        {R"({"id":4,"level_id":0,"option_id":0})", true},   // no level, no option
        {R"({"id":5,"level_id":99,"level":{"id":99,"uuid":"1e000000-0000-4000-8000-000000000004"}})", true},
        {R"({"id":6,"level_id":4,"degree_school":{"id":8,"uuid":"eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee"}})", false},
        {R"({"id":7,"level_id":4,"degree_school_id":8})", false},  // numeric ids differ
        {R"({"id":8,"level_id":4,"payment_installment":{"id":1,"title":"T1",
             "degree_school":{"id":7,"uuid":"dddddddd-dddd-4ddd-8ddd-dddddddddddd"}}})",
         true},
    };
    for (const Case& c2 : cases)
        EXPECT_EQ(ClassInstallmentsResolution::matchesClassRoom(installment(c2.json), c, std::nullopt, ds), c2.matches)
            << c2.json;
    // A class without an option accepts every option.
    const ClassRoomModel noOption = classRoom(R"({"id":1,"level":{"id":4,"title":"6e"}})");
    // Option 77 exists nowhere on the class. It is accepted because there is no class option to
    // compare it with, while the level still has to agree.
    EXPECT_TRUE(ClassInstallmentsResolution::matchesClassRoom(installment(R"({"id":1,"level_id":4,"option_id":77})"),
                                                              noOption, std::nullopt, std::nullopt));
}

TEST(ClassInstallmentsResolutionTest, DetailList_WinsEvenEmpty_OtherLevelsFilteredOut) {
    ClassRoomModel c = classRoom(kClass);
    c.classInstallments = QList<JsonObject>{boost::json::parse(R"({"id":1,"level_id":4})").as_object()};
    ClassRoomModel detail = c;
    detail.classInstallments = QList<JsonObject>{};
    // The class itself holds a tranche of the right level, yet the result is empty: an empty list
    // in the detail is an answer, not a reason to fall back on the list the class already had.
    EXPECT_TRUE(ClassInstallmentsResolution::fromClassRoomDetail(c, detail, c.degreeSchool).isEmpty());
    // The detail is still filtered by the class: tranche 2 is of level 9 and drops out, tranche 3
    // is of level 4 and stays.
    detail.classInstallments = QList<JsonObject>{boost::json::parse(R"({"id":2,"level_id":9})").as_object(),
                                                 boost::json::parse(R"({"id":3,"level_id":4})").as_object()};
    const auto kept = ClassInstallmentsResolution::fromClassRoomDetail(c, detail, c.degreeSchool);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].id, 3);
}

TEST(ClassInstallmentsResolutionTest, Order_FeeTypeThenStartDateElseTitle_DuplicatesOnceSelectionFollows) {
    // The first arg fills both %1 marks with the id; the second call then fills %2 to %4 in one
    // pass, in the order title, start date, fee type. The byte array behind constData lives until
    // the end of the full expression, so the pointer is still valid while installment parses it.
    const auto make = [](int id, const char* fee, const char* title, const char* start) {
        return installment(QStringLiteral(R"({"id":%1,"payment_installment":{"id":%1,"title":"%2","start_date":"%3",
            "fee_type":{"id":1,"title":"%4"}}})")
                               .arg(id)
                               .arg(QString::fromUtf8(title), QString::fromUtf8(start), QString::fromUtf8(fee))
                               .toUtf8()
                               .constData());
    };
    // The input is out of order on purpose. "Frais" sorts before "Minerval". Within "Frais", B has
    // no start date, so the titles decide and A comes first. Within "Minerval", September 2025
    // precedes January 2026, which puts "Tranche 2" last although it was entered first. Id 2
    // appears twice with the same date.
    const QList<ClassInstallmentModel> list{make(1, "Minerval", "Tranche 2", "2026-01-05"),
                                            make(2, "Minerval", "Tranche 1", "2025-09-01"), make(3, "Frais", "B", ""),
                                            make(4, "Frais", "A", "2025-10-01"),
                                            make(2, "Minerval", "Tranche 1 (copie)", "2025-09-01")};
    const auto sorted = ClassInstallmentsResolution::sorted(list);
    QStringList titles;
    for (const auto& i : sorted) titles << i.paymentInstallment->title;
    EXPECT_EQ(titles, (QStringList{"A", "B", "Tranche 1", "Tranche 1 (copie)", "Tranche 2"}));
    // Deduplication runs on the sorted list, and the copy met first is the one kept. Five entries
    // become four, and "Tranche 1" survives rather than "Tranche 1 (copie)", as the title check
    // below confirms.
    const auto unique = ClassInstallmentsResolution::deduped(sorted);
    EXPECT_EQ(unique.size(), 4);
    // The chosen installment becomes the fresh copy, or none when it is gone.
    auto chosen = ClassInstallmentsResolution::resolveInList(make(2, "Minerval", "old", "2025-09-01"), unique);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->paymentInstallment->title, "Tranche 1");
    // Id 9 is not in the list, so there is nothing to select, whatever the old selection
    // contained.
    EXPECT_FALSE(ClassInstallmentsResolution::resolveInList(make(9, "x", "y", ""), unique));
}

TEST(ClassFeeFiguresTest, Progress_UpToDatePartialNeither_AmountsAsTheAppReadsThem) {
    const QList<StudentModel> students{student(1, "s1000000-0000-4000-8000-000000000001", "A"),
                                       student(2, "s1000000-0000-4000-8000-000000000002", "B"),
                                       student(3, "s1000000-0000-4000-8000-000000000003", "C")};
    // Amounts arrive as text in several spellings: a space between thousands and a comma for
    // decimals must read as 1500.00 and 12.50.
    const ClassInstallmentModel t1 = installment(R"({"id":10,"amount":"1 500"})");
    const ClassInstallmentModel zero = installment(R"({"id":11,"amount":"0.00"})");
    const ClassInstallmentModel half = installment(R"({"id":12,"amount":"12,5"})");
    // Student 1 pays tranche 10 in full, and student 2, named by uuid, falls one unit short.
    // Student 3 pays nothing on it but does pay on the other two tranches.
    const ClassPaymentsIndex index({
        payment(R"({"id":1,"amount":1500,"student_id":1,"class_installment_id":10})"),  // exactly
        payment(
            R"({"id":2,"amount":1499,"student_id":"s1000000-0000-4000-8000-000000000002","class_installment_id":10})"),
        payment(R"({"id":3,"amount":700,"student_id":99,"class_installment_id":10})"),  // not in the class
        payment(R"({"id":4,"amount":20,"student_id":3,"class_installment_id":11})"),
        payment(R"({"id":5,"amount":12.5,"student_id":3,"class_installment_id":12})"),
    });
    // The tranches here have no uuid, so the figures are looked up by the numeric id written as
    // text.
    const auto figures = ClassFeeFigures::compute({t1, zero, half}, students, index);
    const ClassFeeInstallmentProgress& a = figures.value("10");
    EXPECT_EQ(a.upToDateCount, 1);
    EXPECT_EQ(a.partialCount, 1);
    // 1500 + 1499 = 2999.00. The 700 paid by student 99 is left out because that student is not in
    // the list given to compute.
    EXPECT_EQ(a.collectedAmount.cents(), 299900);
    // The expected amount is the tranche times the number of students: 1500.00 x 3 = 4500.00. The
    // percentage is then 2999 / 4500, about 66.64.
    EXPECT_EQ(a.expectedAmount.cents(), 450000);
    EXPECT_NEAR(a.collectionPercent(), 66.64, 0.01);
    const ClassFeeInstallmentProgress& z = figures.value("11");
    EXPECT_EQ(z.expectedAmount.cents(), 0);
    // With nothing expected the percentage is 0 instead of a division by zero, and nobody counts
    // as up to date or partial, not even student 3 who paid 20.
    EXPECT_EQ(z.collectionPercent(), 0);
    EXPECT_EQ(z.upToDateCount + z.partialCount, 0);
    EXPECT_EQ(z.collectedAmount.cents(), 2000);  // still added
    const ClassFeeInstallmentProgress& h = figures.value("12");
    EXPECT_EQ(h.upToDateCount, 1);
    // 12.50 x 3 students = 37.50, which shows that the decimal part survives the multiplication.
    EXPECT_EQ(h.expectedAmount.cents(), 3750);
    ClassFeeInstallmentProgress over;
    over.collectedAmount = *MoneyCents::ofCents(500);
    over.expectedAmount = *MoneyCents::ofCents(100);
    // 500 collected against 100 expected would be 500 percent; the result is capped at 100.
    EXPECT_EQ(over.collectionPercent(), 100);
}

TEST(ClassFeeFiguresTest, Totals_PerCurrencyInOrderMet_NeverAddedAcross) {
    const QList<ClassInstallmentModel> list{
        installment(
            R"({"id":1,"amount":"1500.00","payment_installment":{"id":1,"title":"T1","currency":{"code":"CDF","symbol":"FC"}}})"),
        installment(
            R"({"id":2,"amount":"20","payment_installment":{"id":2,"title":"T2","currency":{"code":"USD","symbol":"$"}}})"),
        installment(
            R"({"id":3,"amount":"0,10","payment_installment":{"id":3,"title":"T3","currency":{"code":"CDF","symbol":"FC"}}})"),
        installment(R"({"id":4,"amount":"5","payment_installment":{"id":4,"title":"T4","currency":{"symbol":"?"}}})"),
        installment(R"({"id":5,"amount":"5","payment_installment":{"id":5,"title":"T5"}})"),  // no currency: skipped
    };
    // The two CDF tranches join although a USD one sits between them: 1500.00 + 0.10 = 1500.10. A
    // currency that has no code still gets its own total, under "N/A", whereas a tranche with no
    // currency object adds nothing.
    const auto totals = ClassFeeFigures::totalsByCurrency(list);
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[0].code, "CDF");
    EXPECT_EQ(totals[0].total.cents(), 150010);
    EXPECT_EQ(totals[1].code, "USD");
    EXPECT_EQ(totals[1].total.cents(), 2000);
    EXPECT_EQ(totals[2].code, "N/A");
    // Rounding is to the nearest whole unit with halves going away from zero: 1500.50 gives 1 501
    // and -2.50 gives -3.
    EXPECT_EQ(ClassFeeFigures::formatWhole(*MoneyCents::ofCents(150050)), "1 501");
    EXPECT_EQ(ClassFeeFigures::formatWhole(*MoneyCents::ofCents(-250)), "-3");
}

// The index gives exactly what testing every payment gives, whatever shape names the relations.
TEST(ClassPaymentsIndexTest, Lookups_SameAsTheMatcherOverEveryPayment) {
    // The seed is fixed, so every run draws the same payments and a failure can be reproduced.
    QRandomGenerator random(42);
    QList<StudentModel> students;
    for (int i = 1; i <= 12; ++i)
        students << student(
            i, QStringLiteral("a0000000-0000-4000-8000-0000000000") + QStringLiteral("%1").arg(i, 2, 10, QChar('0')),
            QStringLiteral("N%1").arg(i));
    // The three tranches cover the ways one can be identified: id and uuid, id alone, uuid alone.
    QList<ClassInstallmentModel> installments{installment(R"({"id":10,"uuid":"b0000000-0000-4000-8000-000000000010"})"),
                                              installment(R"({"id":11})"),
                                              installment(R"({"uuid":"b0000000-0000-4000-8000-000000000012"})")};
    QList<PaymentModel> payments;
    // With 400 draws over 12 students and 3 tranches, the ways of naming a student get mixed with
    // the ways of naming a tranche. The amount is constant because only the relations matter here.
    for (int n = 0; n < 400; ++n) {
        const StudentModel& s = students[random.bounded(int(students.size()))];
        const ClassInstallmentModel& t = installments[random.bounded(int(installments.size()))];
        JsonObject json{{"id", n + 1}, {"amount", 10}};
        switch (random.bounded(3)) {
            case 0:
                json["student_id"] = s.id;
                break;
            case 1:
                json["student_id"] = s.uuid->toStdString();
                break;
            default:
                json["student"] = JsonObject{{"id", s.id}, {"uuid", s.uuid->toStdString()}};
                json["student_id"] = s.uuid->toUpper().toStdString();  // another case: matches by derived id only
        }
        switch (random.bounded(3)) {
            case 0:
                // The third tranche has no numeric id, so its route id is written instead of a
                // zero.
                json["class_installment_id"] = t.id ? Json(t.id) : Json(t.routeId().toStdString());
                break;
            case 1:
                // Whether an upper-case uuid matches is not asserted here; the index only has to
                // agree with the matcher about it.
                json["class_installment_id"] = t.routeId().toUpper().toStdString();
                break;
            default:
                json["class_installment"] = t.toJson();
        }
        payments << PaymentModel::fromJson(json);
    }
    for (const StudentModel& s : students) ASSERT_TRUE(s.uuid);
    const ClassPaymentsIndex index(payments);
    for (const ClassInstallmentModel& t : installments) {
        // The expected value is the list of positions in payments, ascending. QList equality also
        // compares order, so the index must return the same positions in the same order, without
        // repeats.
        QList<int> plain;
        for (int i = 0; i < payments.size(); ++i)
            if (payments[i].matchesClassInstallment(t)) plain << i;
        EXPECT_EQ(index.forInstallment(t), plain) << t.routeId().toStdString();
    }
    for (const StudentModel& s : students) {
        QList<int> plain;
        for (int i = 0; i < payments.size(); ++i)
            if (payments[i].belongsToStudent(s)) plain << i;
        EXPECT_EQ(index.forStudent(s), plain) << s.routeId().toStdString();
    }
}

TEST(RecoveryRowsTest, Statuses_PaidInProgressNotYet_ZeroAmountPaysEveryone) {
    const QList<StudentModel> students{student(1, "s1000000-0000-4000-8000-000000000001", "A"),
                                       student(2, "s1000000-0000-4000-8000-000000000002", "B"),
                                       student(3, "s1000000-0000-4000-8000-000000000003", "C")};
    // These payments name no tranche. The rows add up whatever the index holds for a student, so
    // the caller decides which payments go into it.
    const ClassPaymentsIndex index({payment(R"({"id":1,"amount":600,"student_id":1})"),
                                    payment(R"({"id":2,"amount":400.5,"student_id":1})"),
                                    payment(R"({"id":3,"amount":300,"student_id":2})")});
    // The amount due is 1000.00. Student 1 paid 600 + 400.50 = 1000.50, so the remainder stops at
    // 0 instead of going to -0.50, while the total paid keeps the surplus. Student 2 still owes
    // 700.00 and student 3 the whole amount.
    const auto rows = RecoveryRows::build(students, index, *MoneyCents::ofCents(100000));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].paymentStatus, "paid");
    EXPECT_EQ(rows[0].remaining.cents(), 0);
    EXPECT_EQ(rows[0].totalPaid.cents(), 100050);
    EXPECT_EQ(rows[1].paymentStatus, "in_progress");
    EXPECT_EQ(rows[1].remaining.cents(), 70000);
    EXPECT_EQ(rows[2].paymentStatus, "not_yet");
    EXPECT_EQ(rows[2].remaining.cents(), 100000);
    // With an amount of zero even student 3, who has no payment at all, counts as paid.
    for (const RecoveryRow& row : RecoveryRows::build(students, index, MoneyCents()))
        EXPECT_EQ(row.paymentStatus, "paid");
}

TEST(RecoveryRowsTest, Filters_SearchGenderStatus_LabelNamesStatusAndGenderOnly) {
    // "M" has to be read as male for the gender filter to find the first student. The third has a
    // blank gender, so neither gender filter returns that row.
    const QList<StudentModel> students{student(1, "s1000000-0000-4000-8000-000000000001", "KABILA", "M", "MAT-77"),
                                       student(2, "s1000000-0000-4000-8000-000000000002", "Mbuyi", "female"),
                                       student(3, "s1000000-0000-4000-8000-000000000003", "Ngoy", "")};
    const ClassPaymentsIndex index({payment(R"({"id":1,"amount":50,"student_id":1})")});
    // 50 paid out of 100.00 puts the first student in progress; the other two have paid nothing,
    // and no one is fully paid.
    const auto rows = RecoveryRows::build(students, index, *MoneyCents::ofCents(10000));
    struct Case {
        RecoveryFilters filters;
        int count;
        const char* label;
    };
    // The search is trimmed, ignores case and accepts part of a name or matricule, but leaves no
    // trace in the label. The status "all" behaves like no status. Designated initializers must
    // follow the declaration order of RecoveryFilters, so status is written before gender.
    const Case cases[] = {
        {{}, 3, "Tous"},
        {{.search = "  kab "}, 1, "Tous"},
        {{.search = "mat-7"}, 1, "Tous"},
        {{.gender = "male"}, 1, "Tous · Garçons"},
        {{.gender = "female"}, 1, "Tous · Filles"},
        {{.status = "all"}, 3, "Tous"},
        {{.status = "in_progress", .gender = "male"}, 1, "En cours · Garçons"},
        {{.status = "not_yet"}, 2, "Pas encore"},
        {{.status = "paid"}, 0, "Payé"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.filters.apply(rows).size(), c.count) << c.label;
        EXPECT_EQ(c.filters.printLabel(), QString::fromUtf8(c.label));
    }
}

TEST(ClassBulletinsExportTest, ChunksOfTwenty_FileNameCleaned) {
    QStringList ids;
    // 41 ids split into 20, 20 and 1: the second chunk starts at id 20 and the last holds only id
    // 40.
    for (int i = 0; i < 41; ++i) ids << QString::number(i);
    const auto chunks = ClassBulletinsExport::chunk(ids);
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[1].first(), "20");
    EXPECT_EQ(chunks[2], QStringList{"40"});
    EXPECT_TRUE(ClassBulletinsExport::chunk({}).isEmpty());
    EXPECT_EQ(ClassBulletinsExport::chunkCount(21), 2);
    // Characters unfit for a file name become a space, and a run of them leaves just one, as in "a
    // b". When nothing usable remains, as for blanks or a lone dash, the class part is dropped
    // along with its space.
    EXPECT_EQ(ClassBulletinsExport::fileName("6e A"), "Bulletins 6e A.pdf");
    EXPECT_EQ(ClassBulletinsExport::fileName("3/B"), "Bulletins 3 B.pdf");
    EXPECT_EQ(ClassBulletinsExport::fileName("  "), "Bulletins.pdf");
    EXPECT_EQ(ClassBulletinsExport::fileName("-"), "Bulletins.pdf");
    EXPECT_EQ(ClassBulletinsExport::fileName(R"(a:*?"<>|b)"), "Bulletins a b.pdf");
}

TEST(ClassFeesDeadlineTest, StatusBeforeDuringAfter_NoneWithoutTwoDates) {
    // A fixed moment at 10:00, not midnight, so the checks show whether the time of day has an
    // effect.
    const QDateTime now(QDate(2025, 10, 16), QTime(10, 0));
    EXPECT_FALSE(ClassFeesTab::deadline("", "2025-11-30", now));
    // A start equal to the end leaves no span to measure, so no deadline is given.
    EXPECT_FALSE(ClassFeesTab::deadline("2025-10-01", "2025-10-01", now));
    EXPECT_EQ(ClassFeesTab::deadline("2025-11-01", "2025-12-01", now)->status, "Non commencé");
    EXPECT_EQ(ClassFeesTab::deadline("2025-09-01", "2025-10-16", now)->status, "Terminé");  // the end day itself
    const auto running = ClassFeesTab::deadline("2025-10-01", "2025-10-31", now);
    EXPECT_EQ(running->status, "En cours");
    // Progress counts whole days: 15 of the 30 days from 1 to 31 October give 50. Counting the ten
    // hours as well would give about 51.4 and miss the tolerance.
    EXPECT_NEAR(running->value, 50, 0.01);
    EXPECT_EQ(ClassFeesTab::formatDateRange("2025-09-01", "2025-11-30"), "1/9/2025 - 30/11/2025");
    // One unreadable date is enough to show both texts as they came, so the valid end date is not
    // reformatted either.
    EXPECT_EQ(ClassFeesTab::formatDateRange("bientôt", "2025-11-30"), "bientôt - 2025-11-30");
}

}  // namespace
