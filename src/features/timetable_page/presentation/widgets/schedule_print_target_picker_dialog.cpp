/*
 * Turns texts or a list of classes into the options of a MultiPickDialog, and adds a paper format
 * to the institution's picker. There the number of ticked classes drives a suggestion:
 * choiceChanged leads to syncFormat, then to refreshFormat, which refills the format box and the
 * hint. Once the user activates an entry, chooseFormat sets m_formatChosen, and later ticks change
 * the suggestion but not the format. show opens the dialog, waits, and returns the classes and
 * format code if it was accepted.
 */
#include "features/timetable_page/presentation/widgets/schedule_print_target_picker_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace {
// In rising paper size. refreshFormat fills the box in this order and selects by indexOf, so a
// position here is also the index in the box.
const QStringList& pageFormats() {
    static const QStringList values{QStringLiteral("a4"), QStringLiteral("a3"), QStringLiteral("a2"),
                                    QStringLiteral("a1"), QStringLiteral("a0")};
    return values;
}

// French keeps the singular for 0 and 1: plural(1) is empty, plural(2) is "s".
QString plural(int n) { return n >= 2 ? QStringLiteral("s") : QString(); }
}  // namespace

MultiPickDialog::Options SchedulePrintTargetPickerDialog::options(const Settings& settings,
                                                                  QList<MultiPickItem> items) {
    MultiPickDialog::Options o;
    o.title = settings.dialogTitle;
    o.helpText = settings.helpText;
    o.searchLabel = settings.searchHint;
    o.emptyText = settings.emptyText;
    o.items = std::move(items);
    o.selectAllLabel = [](int chosen, int total, bool all) {
        return all ? QStringLiteral("Tout sélectionner (%1)").arg(total)
                   : QStringLiteral("Sélectionner tout (%1/%2)").arg(chosen).arg(total);
    };
    // The second argument is the total, left unnamed because this text shows the number chosen
    // alone.
    o.confirmLabel = [](int chosen, int, bool all) {
        return all ? QStringLiteral("Imprimer tout") : QStringLiteral("Imprimer (%1)").arg(chosen);
    };
    return o;
}

// The API uuid identifies a class that has one, the route id any other. The list items and pick
// both take their ids from here; if they differed, ticked classes would not be found again.
QString InstitutionScheduleClassPickerDialog::classId(const ClassRoomModel& classRoom) {
    return classRoom.apiUuid().value_or(classRoom.routeId());
}

// The bounds are inclusive and tested in rising order, so the first match wins: 8 gives a3, 9
// gives a2, and 0 gives a4.
QString InstitutionScheduleClassPickerDialog::recommended(int count) {
    if (count <= 4) return QStringLiteral("a4");
    if (count <= 8) return QStringLiteral("a3");
    if (count <= 14) return QStringLiteral("a2");
    if (count <= 22) return QStringLiteral("a1");
    return QStringLiteral("a0");
}

// A code that matches none of the tests, a4 included, gets the A4 text.
QString InstitutionScheduleClassPickerDialog::menuText(const QString& code) {
    if (code == QLatin1String("a3")) return QStringLiteral("A3 (420 × 297 mm)");
    if (code == QLatin1String("a2")) return QStringLiteral("A2 (594 × 420 mm)");
    if (code == QLatin1String("a1")) return QStringLiteral("A1 (841 × 594 mm)");
    if (code == QLatin1String("a0")) return QStringLiteral("A0 (1189 × 841 mm)");
    return QStringLiteral("A4 (297 × 210 mm)");
}

// With format a4 and 10 classes, recommended(10) is a2, so the text begins "Avec 10 classes, A2
// est conseillé". With format a2 the first text is returned instead.
QString InstitutionScheduleClassPickerDialog::hint(const QString& format, int count) {
    const QString best = recommended(count);
    if (format == best)
        return QStringLiteral("Ce format convient pour %1 classe%2 sur une feuille.").arg(count).arg(plural(count));
    return QStringLiteral(
               "Avec %1 classe%2, %3 est conseillé pour rester lisible. Vous pouvez quand même choisir un "
               "autre format.")
        .arg(count)
        .arg(plural(count), best.toUpper());
}

namespace {
// Runs before the base class of the dialog exists, so it uses no member of it. An empty labelOf
// falls back on displayClassLabel.
MultiPickDialog::Options institutionOptions(const QList<ClassRoomModel>& rooms,
                                            const std::function<QString(const ClassRoomModel&)>& labelOf) {
    MultiPickDialog::Options o;
    o.title = QStringLiteral("Horaire de l'institution");
    o.helpText = QStringLiteral(
        "Cochez les classes, puis le format de la grande feuille. Tout tient sur une seule "
        "page, sans centrage, pour l’impression grand format.");
    o.searchLabel = QStringLiteral("Rechercher");
    o.emptyText = QStringLiteral("Aucune classe trouvée.");
    for (const ClassRoomModel& r : rooms)
        o.items.append({InstitutionScheduleClassPickerDialog::classId(r), labelOf ? labelOf(r) : r.displayClassLabel(),
                        QString(), r.title});
    o.selectAllLabel = [](int chosen, int total, bool all) {
        return all ? QStringLiteral("Toutes les classes (%1)").arg(total)
                   : QStringLiteral("Sélectionner tout (%1/%2)").arg(chosen).arg(total);
    };
    o.confirmLabel = [](int chosen, int, bool all) {
        return all ? QStringLiteral("Télécharger tout") : QStringLiteral("Télécharger (%1)").arg(chosen);
    };
    o.maxWidth = 440;
    return o;
}
}  // namespace

// The base class is initialised before the members, so institutionOptions reads classRooms before
// it is moved into m_classRooms.
InstitutionScheduleClassPickerDialog::InstitutionScheduleClassPickerDialog(
    QList<ClassRoomModel> classRooms, std::function<QString(const ClassRoomModel&)> labelOf, QWidget* parent)
    : MultiPickDialog(institutionOptions(classRooms, labelOf), parent), m_classRooms(std::move(classRooms)) {
    setObjectName(QStringLiteral("institutionPickerDialog"));
    auto* label = new QLabel(QStringLiteral("Imprimer sur quel format ?"), this);
    addFooterWidget(label);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("institutionFormat"));
    addFooterWidget(m_format);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("institutionFormatHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-size: small;").arg(AppTheme::current().secondaryText.name()));
    addFooterWidget(m_hint);
    // Must precede refreshFormat, which selects the entry of m_pageFormat.
    m_pageFormat = recommended(chosenCount());
    // activated is emitted for user choices alone, so refilling the box in refreshFormat does not
    // count as a choice and fix the format.
    connect(m_format, &QComboBox::activated, this,
            [this](int index) { chooseFormat(m_format->itemData(index).toString()); });
    connect(this, &MultiPickDialog::choiceChanged, this, [this] { syncFormat(); });
    refreshFormat();
}

// An unknown code changes nothing. A known one ends the automatic choice, even when it is the
// suggested format.
void InstitutionScheduleClassPickerDialog::chooseFormat(const QString& code) {
    if (!pageFormats().contains(code)) return;
    m_pageFormat = code;
    m_formatChosen = true;
    refreshFormat();
}

// Going from 8 to 9 ticked classes moves an automatic a3 to a2. After the user has picked a3 it
// stays, and just the hint and the "conseillé" mark move to A2.
void InstitutionScheduleClassPickerDialog::syncFormat() {
    if (!m_formatChosen) m_pageFormat = recommended(chosenCount());
    refreshFormat();
}

// Refills the box because the mark moves with the number of ticked classes. The item data stays
// the bare code, which is what chooseFormat expects.
void InstitutionScheduleClassPickerDialog::refreshFormat() {
    const QString best = recommended(chosenCount());
    m_format->clear();
    for (const QString& code : pageFormats()) {
        QString text = menuText(code);
        if (code == best) text += QStringLiteral(" — conseillé");
        m_format->addItem(text, code);
    }
    m_format->setCurrentIndex(int(pageFormats().indexOf(m_pageFormat)));
    m_hint->setText(hint(m_pageFormat, chosenCount()));
}

// Walks m_classRooms rather than the ids, so the classes keep the order in which the dialog
// received them.
InstitutionSchedulePdfPick InstitutionScheduleClassPickerDialog::pick() const {
    InstitutionSchedulePdfPick result;
    const QStringList ids = chosenIds();
    for (const ClassRoomModel& r : m_classRooms)
        if (ids.contains(classId(r))) result.classRooms << r;
    result.pageFormat = m_pageFormat;
    return result;
}

QCoro::Task<std::optional<InstitutionSchedulePdfPick>> InstitutionScheduleClassPickerDialog::show(
    QWidget* context, QList<ClassRoomModel> classRooms, std::function<QString(const ClassRoomModel&)> labelOf) {
    auto* dialog = new InstitutionScheduleClassPickerDialog(std::move(classRooms), std::move(labelOf), context);
    // The dialog may be destroyed while it is awaited, for instance with its parent. The guard
    // then reads null and the result is nullopt, as for a cancelled dialog.
    QPointer<InstitutionScheduleClassPickerDialog> guard(dialog);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->pick();
}
