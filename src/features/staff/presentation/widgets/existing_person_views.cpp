/*
 * Builds the widgets that show a person already known to the server, working only from the JSON of
 * the look-up and sending nothing itself. The confirmation dialog stacks the profile card, one
 * card per existing assignment and the question, and reports the answer through the dialog's
 * accept or reject. Missing data never stops a view: absent objects read as empty ones, and absent
 * texts become a dash or drop their line. The dash "—" doubles as the marker for "no value", so
 * the tests against it must match what the formatting helpers return.
 */
#include "features/staff/presentation/widgets/existing_person_views.h"

#include "core/widgets/widget_tones.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/staff/presentation/widgets/agent_view_parts.h"
#include "features/staff/presentation/widgets/create_agent_form.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/widgets/scrolling_column.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

namespace ExistingPersonViews {

namespace {

// Falls back to an empty string and strips spaces, so a blank value such as "  " fails isEmpty()
// tests like a missing one and lets the callers try their next key.
QString trimmedText(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

// Returns a reference into the given map, or to one shared empty object when the key holds no
// object. Look-ups can therefore be chained without tests (no "person" gives an empty "birth"),
// but the map must outlive the result, so do not pass a temporary.
const JsonObject& objectOf(const JsonObject& map, std::string_view key) {
    static const JsonObject empty;
    const JsonObject* found = JsonParse::field(map, key).if_object();
    return found ? *found : empty;
}

using AgentViewParts::plain;

// The label is also part of the row's object name, so changing a label's wording changes the name
// by which the row is found.
void infoRow(QVBoxLayout* column, const QString& label, const QString& value, bool emphasize, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("existingInfo_") + label);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = plain(label, line);
    // The same width in each row lines the values up in one column.
    name->setFixedWidth(90);
    name->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    auto* shown = plain(value, line);
    shown->setObjectName(QStringLiteral("existingInfoValue"));
    // The dash is tested before the emphasis, so a missing value stays muted even in an emphasized
    // row.
    if (value == QStringLiteral("—"))
        shown->setStyleSheet(QStringLiteral("font-style:italic;color:%1;").arg(WidgetTones::readableMutedCss()));
    else if (emphasize)
        shown->setStyleSheet(QStringLiteral("font-weight:600;"));
    row->addWidget(name);
    row->addWidget(shown, 1);
    column->addWidget(line);
}

}  // namespace

QList<JsonObject> existingAssignments(const JsonObject& user) {
    return JsonRecords::lenientList<JsonObject>(user, "existing_assignments");
}

// Sex and birth always get a row, with a dash when unknown; e-mail and phone get one only when
// they have a value. The card reads the user while it is built and keeps no reference to it.
QWidget* profileCard(const JsonObject& user, QWidget* parent) {
    const JsonObject& person = objectOf(user, "person");
    const JsonObject& birth = objectOf(person, "birth");
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("existingPersonCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    auto* name = plain(QStringLiteral("👤 ") + CreateAgentForm::personDisplayName(user), card);
    name->setObjectName(QStringLiteral("existingPersonName"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;"));
    column->addWidget(name);
    infoRow(column, QStringLiteral("Sexe"), CreateAgentForm::formatGender(JsonParse::asText(person, "gender")), false,
            card);
    const QString email = AgentDisplay::displayValue(JsonParse::asText(user, "email"));
    if (email != QStringLiteral("—")) infoRow(column, QStringLiteral("Email"), email, true, card);
    const QString phone = AgentDisplay::displayValue(JsonParse::asText(user, "phone"));
    if (phone != QStringLiteral("—")) infoRow(column, QStringLiteral("Téléphone"), phone, false, card);
    // Joins only the known parts: 09/03/2001 with Lyon gives "09/03/2001 · Lyon", the place alone
    // gives "Lyon", and neither gives the dash that infoRow() shows in italics.
    QStringList birthParts;
    const QString date = CreateAgentForm::formatBirthDate(JsonParse::asText(birth, "date_of_birth"));
    const QString place = AgentDisplay::displayValue(JsonParse::asText(birth, "place_of_birth"));
    if (date != QStringLiteral("—")) birthParts << date;
    if (place != QStringLiteral("—")) birthParts << place;
    infoRow(column, QStringLiteral("Naissance"),
            birthParts.isEmpty() ? QStringLiteral("—") : birthParts.join(QStringLiteral(" · ")), false, card);
    return card;
}

QWidget* assignmentCard(const JsonObject& assignment, QWidget* parent) {
    const JsonObject& degreeSchool = objectOf(assignment, "degree_school");
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("existingAssignmentCard"));
    // The id selector keeps the border on the frame; a bare rule would also be applied to the
    // labels inside it.
    card->setStyleSheet(QStringLiteral("#existingAssignmentCard{border-left:3px solid palette(highlight);}"));
    auto* row = new QHBoxLayout(card);
    auto* texts = new QVBoxLayout;
    // The name in the "school" object wins; a blank one falls back to the name carried by the
    // degree school, and then to the dash.
    QString school = trimmedText(objectOf(assignment, "school"), "name");
    if (school.isEmpty()) school = trimmedText(degreeSchool, "school_name");
    auto* schoolLabel = plain(AgentDisplay::displayValue(school), card);
    schoolLabel->setObjectName(QStringLiteral("existingAssignmentSchool"));
    schoolLabel->setStyleSheet(QStringLiteral("font-weight:bold;"));
    texts->addWidget(schoolLabel);
    QStringList section;
    // With a degree title but no section title, the line is the degree title alone, without a
    // separator; with neither, no label is added.
    for (const QString& part : {trimmedText(degreeSchool, "degree_title"), trimmedText(degreeSchool, "title")})
        if (!part.isEmpty()) section << part;
    if (!section.isEmpty()) texts->addWidget(plain(section.join(QStringLiteral(" · ")), card));
    row->addLayout(texts, 1);
    QString role = trimmedText(assignment, "role_title");
    if (role.isEmpty()) role = trimmedText(assignment, "role_name");
    auto* pill = plain(role.isEmpty() ? QStringLiteral("—") : role, card);
    pill->setObjectName(QStringLiteral("existingAssignmentRole"));
    pill->setWordWrap(false);
    pill->setStyleSheet(QStringLiteral("border:1px solid palette(mid);border-radius:8px;padding:2px 8px;"));
    row->addWidget(pill, 0, Qt::AlignTop);
    return card;
}

// Only builds the dialog: the caller shows it, reads the result and disposes of it, since closing
// does not delete it. Without a parent the caller is its sole owner.
QDialog* confirmDialog(const JsonObject& user, bool mobile, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("existingPersonDialog"));
    dialog->setWindowTitle(QStringLiteral("Personne déjà enregistrée"));
    int width = 520;
    if (mobile) {
        // Takes the screen the parent is on, else the primary one. An available width of 400 gives
        // 360; the fixed 360 serves when there is no screen at all.
        const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
        width = screen ? int(screen->availableGeometry().width() * 0.9) : 360;
    }
    dialog->resize(width, 560);
    auto* outer = new QVBoxLayout(dialog);
    auto* title = plain(QStringLiteral("🔎 Personne déjà enregistrée"), dialog);
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    outer->addWidget(title);
    // Texts and cards go into the column's body, while the title and the buttons belong to the
    // outer layout, so a long list of assignments leaves the answer buttons in place.
    QVBoxLayout* column = ScrollingColumn::addTo(outer);
    QWidget* body = column->parentWidget();
    column->addWidget(plain(
        QStringLiteral("Un compte existe déjà avec cet email ou ce numéro de téléphone. Cette personne utilise le même "
                       "identifiant dans toutes les écoles. Vérifiez les informations ci-dessous, puis attribuez les "
                       "rôles pour cette section sans créer un doublon."),
        body));
    column->addWidget(profileCard(user, body));
    const QList<JsonObject> assignments = existingAssignments(user);
    if (!assignments.isEmpty()) {
        auto* heading = plain(QStringLiteral("Affectations existantes"), body);
        heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
        column->addWidget(heading);
        for (const JsonObject& assignment : assignments) column->addWidget(assignmentCard(assignment, body));
    }
    auto* ask = plain(QStringLiteral("Confirmer : affecter cette même personne à cette école avec les rôles "
                                     "sélectionnés ?"),
                      body);
    ask->setStyleSheet(QStringLiteral("background:rgba(37,99,235,0.08);padding:8px;border-radius:6px;"));
    column->addWidget(ask);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* no = new QPushButton(QStringLiteral("Non, annuler"), dialog);
    no->setObjectName(QStringLiteral("existingPersonNo"));
    auto* yes = new QPushButton(QStringLiteral("Oui, affecter"), dialog);
    yes->setObjectName(QStringLiteral("existingPersonYes"));
    // Enter confirms. Escape and the window's close button reject, as "Non, annuler" does.
    yes->setDefault(true);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    outer->addLayout(buttons);
    return dialog;
}

}  // namespace ExistingPersonViews
