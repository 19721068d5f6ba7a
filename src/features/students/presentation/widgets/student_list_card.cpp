/*
 * Turns a student into the texts of a list card and hands them to the MobileListCard base.
 * fromStudent() collects the texts through fieldsOf(), and the constructor derives the rows and
 * options from that same Fields value before storing it. A missing value travels as an empty
 * string or an empty optional, and rowsOf() alone decides that such a row is left out.
 */
#include "features/students/presentation/widgets/student_list_card.h"

#include <QStringList>

namespace {

QList<MobileListCardField> rowsOf(const StudentListCard::Fields& f) {
    QList<MobileListCardField> rows;
    if (!f.matricule.isEmpty()) rows.append({QStringLiteral("Matricule"), f.matricule});
    if (!f.genderLabel.isEmpty()) rows.append({QStringLiteral("Sexe"), f.genderLabel});
    // Two cases drop this row: no class at all, and a class whose label is empty.
    if (f.classLabel && !f.classLabel->isEmpty()) rows.append({QStringLiteral("Classe"), *f.classLabel});
    return rows;
}

MobileListCardOptions optionsOf(const StudentListCard::Fields& f, std::function<void()> onTap) {
    MobileListCardOptions options;
    options.index = QString::number(f.position);
    options.onTap = std::move(onTap);
    options.showChevron = true;
    return options;
}

}  // namespace

// The base is initialised before m_fields, so rowsOf() and optionsOf() read the parameter while it
// is still whole; the move comes last.
StudentListCard::StudentListCard(Fields fields, std::function<void()> onTap, QWidget* parent)
    : MobileListCard(fields.name, rowsOf(fields), optionsOf(fields, std::move(onTap)), parent),
      m_fields(std::move(fields)) {
    setObjectName(QStringLiteral("studentCard"));
}

StudentListCard* StudentListCard::fromStudent(const StudentModel& student, int position, std::function<void()> onTap,
                                              QWidget* parent) {
    return new StudentListCard(fieldsOf(student, position), std::move(onTap), parent);
}

StudentListCard::Fields StudentListCard::fieldsOf(const StudentModel& student, int position) {
    Fields f;
    f.position = position;
    f.name = nameOf(student);
    f.matricule = student.studentId ? student.studentId->registrationNumber : QString();
    f.genderLabel = genderLabel(student);
    f.classLabel = classLabelOf(student);
    return f;
}

QString StudentListCard::nameOf(const StudentModel& student) {
    QStringList parts;
    if (student.person) {
        for (const QString& part : {student.person->lastName, student.person->firstName,
                                    student.person->middleName.value_or(QString())}) {
            // A missing middle name arrives here as an empty string and is skipped, so "Diallo",
            // "Awa" and no middle name give "DIALLO AWA" without a trailing space.
            const QString upper = part.toUpper();
            if (!upper.isEmpty()) parts << upper;
        }
    }
    const QString name = parts.join(u' ');
    // The fallback is returned as displayName() gives it, with no upper-casing here.
    return name.isEmpty() ? student.displayName() : name;
}

QString StudentListCard::genderLabel(const StudentModel& student) {
    const QString g = student.person ? student.person->gender.value_or(QString()) : QString();
    if (g == QLatin1String("M") || g == QLatin1String("male")) return QStringLiteral("M");
    if (g == QLatin1String("F") || g == QLatin1String("female")) return QStringLiteral("F");
    if (g == QLatin1String("other")) return QStringLiteral("Autre");
    return QString();
}

std::optional<QString> StudentListCard::classLabelOf(const StudentModel& student) {
    const RegistrationModel* current = student.currentRegistration();
    if (!current || !current->classRoom) return std::nullopt;
    return current->classRoom->classTitleLabel();
}
