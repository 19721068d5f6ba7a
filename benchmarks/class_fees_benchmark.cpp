// The figures of a class's fees and recovery tabs from a degree school's year of payments, and the
// printed recovery list, each timed beside an anchor measured in the same run:
//   - 10,000 payments, 60 students, 4 tranches: the index against the plain triple loop over every
//     student, tranche and payment (what attribution costs without an index); target <= 100 ms and
//     far below the anchor;
//   - the recovery list of 60 rows: the document against a bare QPdfWriter + QPainter table of the
//     same cells; target <= 150 ms.
#include "paired_measure.h"

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/domain/class_payments_index.h"
#include "features/class_workspace/domain/recovery_rows.h"
#include "features/class_workspace/presentation/utils/recovery_list_pdf_builder.h"

#include "core/utils/pdf_fonts.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <boost/json.hpp>

#include <cstdio>

namespace {

// Student ids are 501 to 560 for 60 students while the persons keep 1 to 60, so the two ranges do
// not overlap and one cannot match in place of the other.
QList<StudentModel> makeStudents(int n) {
    QList<StudentModel> out;
    for (int i = 1; i <= n; ++i) {
        JsonObject person{{"id", i}, {"last_name", QStringLiteral("NOM%1").arg(i).toStdString()}, {"first_name", "Ange"}};
        out << StudentModel::fromJson(JsonObject{
            {"id", 500 + i},
            {"uuid", QStringLiteral("a0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString()},
            {"person", person}});
    }
    return out;
}

// Ids start at 11, and the amount is a decimal string, worth 15,000,000 cents; main uses the same
// sum for the printed list.
QList<ClassInstallmentModel> makeTranches(int n) {
    QList<ClassInstallmentModel> out;
    for (int i = 1; i <= n; ++i)
        out << ClassInstallmentModel::fromJson(JsonObject{
            {"id", 10 + i},
            {"uuid", QStringLiteral("b0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString()},
            {"amount", "150000.00"}});
    return out;
}

// A degree school's payments: a fifth for this class's students, the rest for other classes, the
// relations named by UUID or by number as answers do.
QList<PaymentModel> makePayments(int n, const QList<StudentModel>& students, const QList<ClassInstallmentModel>& tranches) {
    QList<PaymentModel> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Payment 35 is ours: it goes to student 536 by number, as 35 is odd, and to the fourth
        // tranche (35 % 4 = 3) by uuid, as 35 is not a multiple of 3. Payment 30 names its student
        // by uuid and its tranche by the number 13.
        const bool ours = i % 5 == 0;
        // Our payments fall on multiples of 5, so with 60 students they reach 12 of them (indexes
        // 0, 5 to 55); the other 48 have paid nothing and the lists show both cases.
        const StudentModel& s = students[i % students.size()];
        const ClassInstallmentModel& t = tranches[i % tranches.size()];
        JsonObject json{{"id", i + 1}, {"amount", 25000}};
        // Both branches are wrapped in Json because the conditional operator needs one common type
        // for a string and a number.
        if (ours) json["student_id"] = i % 2 ? Json(s.id) : Json(s.uuid->toStdString());
        else json["student_id"] = 100000 + i;
        // A multiple of both 3 and 7 gets 1000 added to the tranche number: payment 21 names 1012,
        // which is no tranche of this class, so the index also meets payments it must leave out.
        json["class_installment_id"] = i % 3 ? Json(t.uuid->toStdString()) : Json(t.id + (i % 7 == 0 ? 1000 : 0));
        out << PaymentModel::fromJson(json);
    }
    return out;
}

// What attribution costs without an index: every payment tested for every student and tranche.
int plainTripleLoop(const QList<ClassInstallmentModel>& tranches, const QList<StudentModel>& students,
                    const QList<PaymentModel>& payments) {
    // Counts pairs of student and tranche whose total reaches the amount due, so one student can
    // count once for each tranche.
    int upToDate = 0;
    for (const ClassInstallmentModel& t : tranches) {
        const MoneyCents amount = ClassFeeFigures::installmentAmount(t);
        for (const StudentModel& s : students) {
            MoneyCents total;
            for (const PaymentModel& p : payments)
                if (p.matchesClassInstallment(t) && p.belongsToStudent(s)) total += ClassFeeFigures::paymentAmount(p);
            if (total >= amount) ++upToDate;
        }
    }
    return upToDate;
}

// Draws into memory, so disk speed stays out of the anchor, and the bytes are dropped at the end.
// At 72 dots per inch one unit is one point.
void bareTable(const RecoveryListPdfInput& input) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(PdfFonts::family(), 10));
    int y = 40;
    for (int i = 0; i < input.rows.size(); ++i) {
        // Rows are 26 high and start at 40, so the thirtieth sits at 794 and the next, at 820,
        // opens a new page. Sixty rows fill exactly two pages.
        if (y > 800) {
            writer.newPage();
            y = 40;
        }
        const RecoveryRow& row = input.rows[i];
        const QStringList cells{QString::number(i + 1), row.student.displayName(),
                                ClassFeeFigures::formatWhole(row.totalPaid), ClassFeeFigures::formatWhole(row.remaining),
                                RecoveryRows::statusLabel(row.paymentStatus)};
        int x = 32;
        for (const QString& cell : cells) {
            painter.drawRect(x, y, 100, 26);
            painter.drawText(QRect(x + 8, y + 4, 92, 20), cell);
            x += 100;
        }
        y += 26;
    }
    // Ends the painting explicitly, which completes the document while the writer and its buffer
    // still exist.
    painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The fonts are loaded after the application object exists and before either PDF side asks for
    // the family name.
    PdfFonts::loadAll();
    const int reps = PairedMeasure::repetitions(argc, argv, 7);
    const QList<StudentModel> students = makeStudents(60);
    const QList<ClassInstallmentModel> tranches = makeTranches(4);
    const QList<PaymentModel> payments = makePayments(10000, students, tranches);

    // Collects a number from each piece of work and is printed at the end, so the results count as
    // used and the work cannot be skipped.
    int sink = 0;
    // The anchor goes through one tranche, 60 x 10,000 = 600,000 tests against 2,400,000 for all
    // four. The factor 4 scales the count it returns and not its time, so the full loop would cost
    // about four times the anchor's figure.
    PairedMeasure::compare(
        "fees figures, 10000 payments x 60 students x 4 tranches", "plain loop over one tranche (a quarter of the triple loop)", reps, 0.2,
        [&] {
            // The index is built inside the timed work, so its cost is part of the figure and not
            // hidden from the comparison.
            const ClassPaymentsIndex index(payments);
            sink += int(ClassFeeFigures::compute(tranches, students, index).size());
        },
        [&] { sink += plainTripleLoop(tranches.mid(0, 1), students, payments) * 4; });
    // The lambda is called on the spot and returns one duration per repetition, which gives an
    // absolute time to hold against the target beside the paired ratio.
    const double fees = PairedMeasure::median([&] {
        std::vector<double> runs;
        for (int r = 0; r < reps; ++r)
            runs.push_back(PairedMeasure::millisecondsOf([&] {
                const ClassPaymentsIndex index(payments);
                sink += int(ClassFeeFigures::compute(tranches, students, index).size());
            }));
        return runs;
    }());
    std::printf("fees figures: %.2f ms (target <= 100 ms) %s\n", fees, fees <= 100 ? "ok" : "OVER");

    const double recovery = PairedMeasure::median([&] {
        std::vector<double> runs;
        for (int r = 0; r < reps; ++r)
            runs.push_back(PairedMeasure::millisecondsOf([&] {
                const ClassPaymentsIndex index(payments);
                // One index over all payments serves the four tranches. forInstallment gives
                // positions in payments, so that list must stay as it was when indexed; the
                // payments found are then indexed again by student for the rows of that tranche.
                for (const ClassInstallmentModel& t : tranches) {
                    QList<PaymentModel> own;
                    for (int i : index.forInstallment(t)) own << payments[i];
                    const ClassPaymentsIndex byStudent(own);
                    sink += int(RecoveryRows::build(students, byStudent, ClassFeeFigures::installmentAmount(t)).size());
                }
            }));
        return runs;
    }());
    std::printf("recovery rows, every tranche: %.2f ms (target <= 100 ms) %s\n", recovery,
                recovery <= 100 ? "ok" : "OVER");

    RecoveryListPdfInput input;
    input.schoolName = QStringLiteral("Complexe scolaire Umoja");
    input.classLabel = QStringLiteral("6e A");
    input.feeLabel = QStringLiteral("Minerval");
    input.installmentTitle = QStringLiteral("Tranche 1");
    // Equal to the "150000.00" of makeTranches. A different sum would give the rows other
    // remainders and statuses than the tranche really has.
    input.amount = *MoneyCents::ofCents(15000000);
    input.currency = QStringLiteral("CDF");
    input.date = QStringLiteral("16/12/2026");
    input.filterLabel = QStringLiteral("Tous");
    {
        const ClassPaymentsIndex index(payments);
        QList<PaymentModel> own;
        for (int i : index.forInstallment(tranches[0])) own << payments[i];
        // The rows are computed once, before the PDF runs, so both sides draw the same 60 rows and
        // neither time includes the attribution.
        input.rows = RecoveryRows::build(students, ClassPaymentsIndex(own), input.amount);
    }
    PairedMeasure::compare(
        "recovery list PDF, 60 rows", "bare QPdfWriter table", reps, 3.0,
        [&] { sink += int(RecoveryListPdfBuilder::document(input).build().size() > 0); }, [&] { bareTable(input); });
    // Times the document alone, from the input to the finished bytes; the size goes into sink so
    // the result is used.
    const double pdf = PairedMeasure::median([&] {
        std::vector<double> runs;
        for (int r = 0; r < reps; ++r)
            runs.push_back(
                PairedMeasure::millisecondsOf([&] { sink += int(RecoveryListPdfBuilder::document(input).build().size()); }));
        return runs;
    }());
    std::printf("recovery list PDF, 60 rows: %.2f ms (target <= 150 ms) %s\n", pdf, pdf <= 150 ? "ok" : "OVER");
    // Prints what was gathered in sink; the number itself is not a measure.
    std::printf("(%d)\n", sink % 7);
    return 0;
}
