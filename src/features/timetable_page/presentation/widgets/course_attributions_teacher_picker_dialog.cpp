#include "features/timetable_page/presentation/widgets/course_attributions_teacher_picker_dialog.h"

MultiPickDialog::Options CourseAttributionsTeacherPickerDialog::options(
    const QList<TeacherWeeklyHoursModel>& teachers) {
    MultiPickDialog::Options o;
    o.title = QStringLiteral("Attributions des cours");
    o.helpText = QStringLiteral("Imprimer pour tous les enseignants, un seul, ou plusieurs.");
    o.searchLabel = QStringLiteral("Rechercher");
    o.emptyText = QStringLiteral("Aucun enseignant trouvé.");
    for (const TeacherWeeklyHoursModel& t : TeacherWeeklyHoursModel::sortedForDisplay(teachers))
        o.items.append({t.id, t.name, loadLine(t), {}});
    o.selectAllLabel = [](int chosen, int total, bool all) {
        return all ? QStringLiteral("Tous les enseignants (%1)").arg(total)
                   : QStringLiteral("Sélectionner tout (%1/%2)").arg(chosen).arg(total);
    };
    o.confirmLabel = [](int chosen, int, bool all) {
        return all ? QStringLiteral("Imprimer tout") : QStringLiteral("Imprimer (%1)").arg(chosen);
    };
    o.widthShare = 1;
    o.minWidth = 420;
    o.maxWidth = 420;
    o.heightShare = 0.55;
    o.minHeight = 280;
    o.maxHeight = 460;
    return o;
}

QString CourseAttributionsTeacherPickerDialog::loadLine(const TeacherWeeklyHoursModel& teacher) {
    const double h = teacher.totalWeeklyHours;
    const QString hours = h == double(qint64(h)) ? QString::number(qint64(h)) : QString::number(h, 'f', 1);
    return hours + QStringLiteral(" h / sem. · ") + QString::number(teacher.coursesCount) + QStringLiteral(" cours");
}

QCoro::Task<std::optional<QList<TeacherWeeklyHoursModel>>> CourseAttributionsTeacherPickerDialog::show(
    QWidget* context, QList<TeacherWeeklyHoursModel> teachers) {
    const std::optional<QStringList> ids = co_await MultiPickDialog::pick(context, options(teachers));
    if (!ids) co_return std::nullopt;
    QList<TeacherWeeklyHoursModel> chosen;
    QSet<QString> taken;
    for (const TeacherWeeklyHoursModel& t : teachers)
        if (ids->contains(t.id) && !taken.contains(t.id)) {
            taken.insert(t.id);
            chosen << t;
        }
    co_return chosen;
}
