// The payroll formula checker, timed against an anchor of the same run (interleaved medians, see
// paired_measure.h), with the absolute medians printed beside each ratio:
//
//   catalogue_300      every formula of a 300-component catalogue validated (known codes on),
//                      against tokenizing the same 300 formulas
//   long_1mb           a 1 MB nesting (512 K "(" around a variable) refused by the depth cap,
//                      against trimming the same text and counting its "(" (one bare pass)
//   deep_at_cap        a formula of 4,999 nested parentheses (just under the length limit) refused
//                      by the nesting limit, against tokenizing it
#include "features/payroll/domain/payroll_formula.h"
#include "paired_measure.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList catalogueFormulas(QSet<QString>* codes) {
    const QStringList shapes{
        "base_salary * 0.25",
        "(base_salary + prime_function) * 0.1",
        "floor(seniority_years / 3) * 7",
        "round(C%1 * 1.5 + C%2 / 4, 2)",
        "max(C%1, 2000) - min(C%2, 100) + ceil(children_count * 3.5)",
        "C%1 * (qpo_rate / 100) + C%2 * 0.04 - (C%1 - C%2) / 2",
    };
    QStringList out;
    for (int i = 0; i < 300; ++i) {
        codes->insert(QStringLiteral("C%1").arg(i));
        QString f = shapes[i % shapes.size()];
        f.replace(QStringLiteral("%1"), QString::number(i))
            .replace(QStringLiteral("%2"), QString::number((i * 7) % 300));
        out << f;
    }
    for (const char* code : {"base_salary", "prime_function", "seniority_years", "children_count", "qpo_rate"})
        codes->insert(QString::fromLatin1(code));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 31);

    QSet<QString> codes;
    const QStringList formulas = catalogueFormulas(&codes);
    int valid = 0;
    const double catalogue = PairedMeasure::compare(
        "catalogue_300", "tokenize the 300 formulas", reps, 6.0,
        [&] {
            valid = 0;
            for (const QString& f : formulas) valid += validatePayrollFormula(f, false, codes).isValid ? 1 : 0;
        },
        [&] {
            int n = 0;
            for (const QString& f : formulas) n += int(parseFormulaExpression(f).size());
            (void)n;
        });
    std::printf("catalogue_300: %d of %zu formulas valid, ratio %.3f\n", valid, size_t(formulas.size()), catalogue);
    const double catalogueMs = PairedMeasure::millisecondsOf([&] {
        for (const QString& f : formulas) validatePayrollFormula(f, false, codes);
    });
    std::printf("catalogue_300: one pass %.3f ms (limit 20 ms)\n", catalogueMs);

    const QString huge = QString(512 * 1024, u'(') + QStringLiteral("a") + QString(512 * 1024, u')');
    QString refusal;
    qsizetype opened = 0;
    PairedMeasure::compare(
        "long_1mb", "trim the text and count its \"(\"", reps, 3.0,
        [&] { refusal = *validatePayrollFormula(huge, false, {}).message; },
        [&] { opened = huge.trimmed().count(u'('); });
    (void)opened;
    std::printf("long_1mb: %s, one pass %.3f ms (limit 50 ms)\n", refusal.toUtf8().constData(),
                PairedMeasure::millisecondsOf([&] { validatePayrollFormula(huge, false, {}); }));

    const QString deep = QString(4999, u'(') + QStringLiteral("a") + QString(4999, u')');
    PairedMeasure::compare(
        "deep_at_cap", "tokenize it", reps, 3.0, [&] { refusal = *validatePayrollFormula(deep, false, {}).message; },
        [&] { (void)parseFormulaExpression(deep).size(); });
    std::printf("deep_at_cap: %s, one pass %.3f ms\n", refusal.toUtf8().constData(),
                PairedMeasure::millisecondsOf([&] { validatePayrollFormula(deep, false, {}); }));
    return 0;
}
