/*
 * Shows one agent's identity and payroll profile, lets the user edit that profile, and hosts the
 * agent's salary advances and loans in two further tabs. The profile last received is the source:
 * loadFormFields copies it into the form's members and widgets, the widgets write the user's
 * choices back, and refresh derives from that state what is visible, enabled and written in the
 * rows. Saving builds a payload from the form and the payment section, sends it, then takes the
 * server's answer as the new profile and loads the form again. Any change to the editing, saving
 * or deleting flags or to the hire date needs a refresh afterwards to show. The coroutines hold a
 * QPointer to the page and test it after each wait, because the page may be destroyed meanwhile.
 */
#include "features/payroll/presentation/widgets/payroll_person_detail.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/payroll/domain/payroll_personnel.h"
#include "features/payroll/presentation/widgets/payroll_agent_debts_section.h"
#include "features/payroll/presentation/widgets/payroll_person_payment_section.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "shell/agent_permissions.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using PayrollPersonnel::labelOf;
using PayrollPersonnel::nested;

namespace {

using PayrollWidgetParts::headerButton;
using PayrollWidgetParts::labelled;

// A key without readable text gives an empty string, so callers test isEmpty() rather than an
// optional.
QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

// Folds an empty text into nullopt, so that having a value is enough to mean "filled in".
std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// Day and month are padded to two digits: 5 March 2021 gives 05/03/2021. A missing or invalid date
// gives the dash.
QString formatHireDate(const std::optional<QDate>& date) {
    if (!date || !date->isValid()) return QStringLiteral("—");
    return QStringLiteral("%1/%2/%3")
        .arg(date->day(), 2, 10, QChar(u'0'))
        .arg(date->month(), 2, 10, QChar(u'0'))
        .arg(date->year());
}

// Two spellings are accepted for male and female. The comparison is case-sensitive, so "m" or an
// empty code ends at the dash.
QString genderLabel(const QString& code) {
    if (code == u"male" || code == u"M") return QStringLiteral("Masculin");
    if (code == u"female" || code == u"F") return QStringLiteral("Féminin");
    if (code == u"other") return QStringLiteral("Autre");
    return QStringLiteral("—");
}

// Returns the card for the caller to place and hands its layout back through `column`, where the
// caller adds the content. The border is tied to the object name because QLabel is itself a
// QFrame: a plain QFrame selector would draw the same border around the labels inside the card.
QFrame* sectionCard(const QString& title, QWidget* parent, QVBoxLayout** column) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("personDetailCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#personDetailCard { border: 1px solid %1; border-radius: 12px; }")
            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(AppTheme::current()), 0.2))));
    *column = new QVBoxLayout(card);
    // With an empty title the card starts directly with its content, as the payment card does.
    if (!title.isEmpty()) {
        QLabel* heading = PlainLabel::create(title, card);
        PayrollTextStyles::setRole(heading, AppTheme::TextRole::titleSmall, true);
        (*column)->addWidget(heading);
    }
    return card;
}

// A row of a card: the label dimmed in a fixed column, the value in semi-bold.
QLabel* infoRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    QLabel* key = PlainLabel::create(label, row);
    key->setFixedWidth(130);
    PayrollTextStyles::setTone(key, "secondary");
    line->addWidget(key, 0, Qt::AlignTop);
    QLabel* value = PlainLabel::create(QString(), row, name);
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    line->addWidget(value, 1);
    column->addWidget(row);
    return value;
}

// Row 0 is the "none" choice and carries no data. An entry without a reference is listed too, but
// also without data, so picking it reads back through dataOf as no choice.
QComboBox* catalogueCombo(QWidget* parent, const QString& name, const QString& none, const QList<JsonObject>& list) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Focus comes by a click, not by the Tab key or by turning the wheel over the combo.
    combo->setFocusPolicy(Qt::ClickFocus);
    // The width hint follows the twelve characters set below instead of the longest label, so a
    // long catalogue name does not widen the form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->addItem(none, QVariant());
    for (const JsonObject& entry : list) {
        const std::optional<QString> ref = PayrollPersonnel::referenceOf(entry);
        combo->addItem(labelOf(&entry), ref ? QVariant(*ref) : QVariant());
    }
    return combo;
}

// No value, or a value that no row holds, selects row 0, the "none" row. findData answers -1 for
// an unknown value, which would otherwise leave the combo with nothing selected.
void selectData(QComboBox* combo, const std::optional<QString>& value) {
    const int index = value ? combo->findData(*value) : 0;
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// Counterpart of selectData: the "none" row and rows with empty data both come back as nullopt.
std::optional<QString> dataOf(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

// The id of a function entry of `payroll_functions`: uuid, else id, else payroll_function_id.
QString functionEntryId(const JsonObject& entry) {
    // An empty text under one key moves on to the next key. An empty result means the entry cannot
    // be identified, and profilePayload then leaves it out.
    for (const char* key : {"uuid", "id", "payroll_function_id"})
        if (const QString id = textOf(entry, key); !id.isEmpty()) return id;
    return {};
}

}  // namespace

// Counts completed years: the difference of the years, less one while this year's anniversary is
// still ahead. Hired 15 September 2020 and seen on 14 September 2024: 4, then 3 because 14 < 15; a
// day later it is 4. A hire date in the future is held at 0.
int PayrollPersonDetail::seniorityFrom(const QDate& hire, const QDate& today) {
    int years = today.year() - hire.year();
    if (today.month() < hire.month() || (today.month() == hire.month() && today.day() < hire.day())) --years;
    return std::max(0, years);
}

// Accepts a plain ISO date or a date followed by a time after "T" or a space. The time is dropped
// without any zone conversion, so "2021-03-05T23:30:00" stays 5 March 2021. Empty or unreadable
// text gives nullopt, which the page treats as no hire date.
std::optional<QDate> PayrollPersonDetail::parseHireDate(const Json& value) {
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() && text.size() > 10 && (text[10] == u'T' || text[10] == u' '))
        date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Builds both pages of the profile card up front, and the order matters. The save button has to
// exist before the ring, the numeric gate and the payment section that receive it, and
// loadFormFields and refresh come last because they write to widgets created throughout the body.
PayrollPersonDetail::PayrollPersonDetail(QString degreeSchoolId, PayrollRemoteDataSource dataSource, QString userId,
                                         QString agentName, JsonObject agent, std::optional<JsonObject> profile,
                                         QList<JsonObject> grades, QList<JsonObject> functions,
                                         QList<JsonObject> staffCategories, std::function<void()> onBack,
                                         std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_dataSource(std::move(dataSource)),
      m_userId(std::move(userId)),
      m_agentName(std::move(agentName)),
      m_agent(std::move(agent)),
      m_grades(std::move(grades)),
      m_functions(std::move(functions)),
      m_staffCategories(std::move(staffCategories)),
      m_onBack(std::move(onBack)),
      m_onSaved(std::move(onSaved)),
      m_profile(std::move(profile)) {
    setObjectName(QStringLiteral("payrollPersonDetail"));
    const AppTheme& theme = AppTheme::current();
    // Read once here; refresh and confirmAndDeleteAgent both go by this stored answer.
    m_canDeleteAgent = AgentPermissions::load().canDeleteAgents;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    auto* back = headerButton(QStringLiteral("arrow_back"), QStringLiteral("Retour"),
                              QStringLiteral("personDetailBack"), header);
    connect(back, &QToolButton::clicked, this, [this] {
        // The callback is copied to a local first, because calling it may destroy this page and
        // with it the member that would still be running.
        const auto onBack = m_onBack;
        if (onBack) onBack();
    });
    headerRow->addWidget(back);
    auto* title = new ElidingLabel(m_agentName, header);
    title->setObjectName(QStringLiteral("personDetailName"));
    title->setTextFormat(Qt::PlainText);
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleLarge, true);
    headerRow->addWidget(title, 1);
    m_delete = headerButton(QStringLiteral("delete"), QStringLiteral("Supprimer l'agent"),
                            QStringLiteral("personDetailDelete"), header, theme.error);
    connect(m_delete, &QToolButton::clicked, this, [this] { QCoro::connect(confirmAndDeleteAgent(), this, [] {}); });
    headerRow->addWidget(m_delete);
    m_edit = headerButton(QStringLiteral("edit"), QStringLiteral("Modifier le profil paie"),
                          QStringLiteral("personDetailEdit"), header);
    connect(m_edit, &QToolButton::clicked, this, [this] { setEditing(true); });
    headerRow->addWidget(m_edit);
    m_cancel =
        headerButton(QStringLiteral("close"), QStringLiteral("Annuler"), QStringLiteral("personDetailCancel"), header);
    connect(m_cancel, &QToolButton::clicked, this, [this] { setEditing(false); });
    headerRow->addWidget(m_cancel);
    m_save =
        headerButton(QStringLiteral("save"), QStringLiteral("Enregistrer"), QStringLiteral("personDetailSave"), header);
    m_saveRing = new BusyButtonRing(m_save, 20, 2);
    connect(m_save, &QToolButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    headerRow->addWidget(m_save);
    m_addAdvance = headerButton(QStringLiteral("add"), QStringLiteral("Ajouter une avance sur salaire"),
                                QStringLiteral("personDetailAddAdvance"), header);
    connect(m_addAdvance, &QToolButton::clicked, this, [this] {
        // The section is created further down in this constructor; the lambda reads the member at
        // the click, not now.
        if (m_advances) QCoro::connect(m_advances->openCreateAdvance(), this, [] {});
    });
    headerRow->addWidget(m_addAdvance);
    m_addLoan = headerButton(QStringLiteral("add"), QStringLiteral("Ajouter un prêt"),
                             QStringLiteral("personDetailAddLoan"), header);
    connect(m_addLoan, &QToolButton::clicked, this, [this] {
        if (m_loans) QCoro::connect(m_loans->openCreateLoan(), this, [] {});
    });
    headerRow->addWidget(m_addLoan);
    root->addWidget(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("personDetailTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    root->addWidget(m_tabs, 1);

    // Informations.
    auto* scroll = new QScrollArea(m_tabs);
    scroll->setObjectName(QStringLiteral("personDetailScroll"));
    // The body is stretched to the viewport's width, which matters because the horizontal scroll
    // bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // Text and visibility are set by refresh from missing().
    m_notice = PlainLabel::create(QString(), body, QStringLiteral("personDetailMissing"));
    m_notice->setStyleSheet(
        QStringLiteral("QLabel#personDetailMissing { background: #FFF3E0; color: #E65100; "
                       "font-weight: 600; border: 1px solid #FFB74D; border-radius: 10px; "
                       "padding: 10px; }"));
    column->addWidget(m_notice);

    QVBoxLayout* identity = nullptr;
    column->addWidget(sectionCard(QStringLiteral("Identité"), body, &identity));
    infoRow(identity, body, QStringLiteral("Nom complet"), QStringLiteral("personFullName"))->setText(m_agentName);
    // The identity rows are written once, here: they come from m_agent, while a save replaces only
    // m_profile.
    const JsonObject* u = user();
    const JsonObject* p = person();
    infoRow(identity, body, QStringLiteral("Genre"), QStringLiteral("personGender"))
        ->setText(genderLabel(p ? textOf(*p, "gender") : QString()));
    // The user's phone comes first; the person's is taken when that one is blank after trimming.
    QString phone = u ? textOf(*u, "phone").trimmed() : QString();
    if (phone.isEmpty() && p) phone = textOf(*p, "phone");
    infoRow(identity, body, QStringLiteral("Téléphone"), QStringLiteral("personPhone"))
        ->setText(phone.isEmpty() ? QStringLiteral("—") : phone);
    const QString email = u ? textOf(*u, "email").trimmed() : QString();
    infoRow(identity, body, QStringLiteral("E-mail"), QStringLiteral("personEmail"))
        ->setText(email.isEmpty() ? QStringLiteral("—") : email);

    QVBoxLayout* profileColumn = nullptr;
    column->addWidget(sectionCard(QStringLiteral("Profil paie"), body, &profileColumn));
    // Page 0 is the read-only view and page 1 the form. refresh picks the page by this index, so
    // the order of the two addWidget calls counts.
    m_profileStack = new QStackedWidget(body);
    profileColumn->addWidget(m_profileStack);
    auto* view = new QWidget(m_profileStack);
    auto* viewColumn = new QVBoxLayout(view);
    viewColumn->setContentsMargins(0, 0, 0, 0);
    // The position in this list is the contract with refreshViewRows, which writes by index: 0 is
    // the matricule, 6 the family situation, 10 the payroll inclusion. A label inserted in the
    // middle shifts the rows after it, and the indexes there have to move with them.
    const QStringList viewLabels{QStringLiteral("Matricule"),
                                 QStringLiteral("Date d’engagement"),
                                 QStringLiteral("Ancienneté"),
                                 QStringLiteral("Grade"),
                                 QStringLiteral("Fonction"),
                                 QStringLiteral("Catégorie"),
                                 QStringLiteral("Situation familiale"),
                                 QStringLiteral("Enfants"),
                                 QStringLiteral("Conjoint(s)"),
                                 QStringLiteral("Aligné"),
                                 QStringLiteral("Inclus paie")};
    for (int i = 0; i < viewLabels.size(); ++i)
        m_viewValues << infoRow(viewColumn, view, viewLabels[i], QStringLiteral("profileValue%1").arg(i));
    m_profileStack->addWidget(view);

    auto* form = new QWidget(m_profileStack);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    m_matricule = new QLineEdit(form);
    m_matricule->setObjectName(QStringLiteral("profileMatricule"));
    formColumn->addWidget(labelled(form, QStringLiteral("Matricule paie"), m_matricule));
    auto* hireBox = new QWidget(form);
    auto* hireLine = new QHBoxLayout(hireBox);
    hireLine->setContentsMargins(0, 0, 0, 0);
    m_hireText = PlainLabel::create(QString(), hireBox, QStringLiteral("profileHireDate"));
    hireLine->addWidget(m_hireText, 1);
    m_hireClear =
        headerButton(QStringLiteral("clear"), QStringLiteral("Effacer"), QStringLiteral("profileHireClear"), hireBox);
    connect(m_hireClear, &QToolButton::clicked, this, [this] {
        m_hireDate.reset();
        refresh();
    });
    hireLine->addWidget(m_hireClear);
    m_hirePick = headerButton(QStringLiteral("calendar_today"), QStringLiteral("Choisir"),
                              QStringLiteral("profileHirePick"), hireBox);
    connect(m_hirePick, &QToolButton::clicked, this, [this] { QCoro::connect(pickHireDate(), this, [] {}); });
    hireLine->addWidget(m_hirePick);
    formColumn->addWidget(labelled(form, QStringLiteral("Date d’engagement *"), hireBox));
    QLabel* hireHint = PlainLabel::create(QStringLiteral("Sert au calcul de l’ancienneté (en années)."), form);
    PayrollTextStyles::setRole(hireHint, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(hireHint, "secondary");
    formColumn->addWidget(hireHint);
    m_seniority = PlainLabel::create(QString(), form, QStringLiteral("profileSeniority"));
    PayrollTextStyles::setRole(m_seniority, AppTheme::TextRole::bodySmall);
    formColumn->addWidget(m_seniority);
    m_gradeCombo = catalogueCombo(form, QStringLiteral("profileGrade"), QStringLiteral("— Aucun —"), m_grades);
    formColumn->addWidget(labelled(form, QStringLiteral("Grade *"), m_gradeCombo));
    m_functionCombo =
        catalogueCombo(form, QStringLiteral("profileFunction"), QStringLiteral("— Aucune —"), m_functions);
    formColumn->addWidget(labelled(form, QStringLiteral("Fonction *"), m_functionCombo));
    m_categoryCombo =
        catalogueCombo(form, QStringLiteral("profileCategory"), QStringLiteral("— Aucune —"), m_staffCategories);
    formColumn->addWidget(labelled(form, QStringLiteral("Catégorie *"), m_categoryCombo));
    m_familyCombo = new QComboBox(form);
    m_familyCombo->setObjectName(QStringLiteral("profileFamily"));
    m_familyCombo->setFocusPolicy(Qt::ClickFocus);
    // This row and the four codes below take rows 0 to 4. loadFormFields counts on that when it
    // removes rows from 5 upwards.
    m_familyCombo->addItem(QStringLiteral("— Non renseigné —"), QVariant());
    for (const char* code : {"single", "married", "divorced", "widowed"})
        m_familyCombo->addItem(PayrollPersonnel::familyLabel(QString::fromLatin1(code), true),
                               QString::fromLatin1(code));
    formColumn->addWidget(labelled(form, QStringLiteral("État civil *"), m_familyCombo));
    // Counts from 0 to 99: letters cannot be typed, anything else is named at the save.
    m_children = new QLineEdit(form);
    m_children->setObjectName(QStringLiteral("profileChildren"));
    NumericField::attach(m_children, NumericSpec::count(99));
    formColumn->addWidget(labelled(form, QStringLiteral("Enfants à charge"), m_children));
    m_spouses = new QLineEdit(form);
    m_spouses->setObjectName(QStringLiteral("profileSpouses"));
    NumericField::attach(m_spouses, NumericSpec::count(99));
    NumericField::gate(m_save, {m_children, m_spouses});
    formColumn->addWidget(labelled(form, QStringLiteral("Conjoint(s)"), m_spouses));
    m_aligned = new QCheckBox(QStringLiteral("Aligné"), form);
    m_aligned->setObjectName(QStringLiteral("profileAligned"));
    formColumn->addWidget(m_aligned);
    m_eligible = new QCheckBox(QStringLiteral("Inclus dans la paie"), form);
    m_eligible->setObjectName(QStringLiteral("profileEligible"));
    formColumn->addWidget(m_eligible);
    m_profileStack->addWidget(form);

    // Reads the four combos again whichever one changed, then refreshes so that the notice of
    // missing information follows the choice at once.
    const auto follow = [this] {
        m_gradeId = dataOf(m_gradeCombo);
        m_functionId = dataOf(m_functionCombo);
        m_staffCategoryId = dataOf(m_categoryCombo);
        m_familyStatus = dataOf(m_familyCombo);
        refresh();
    };
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the
    // combos in loadFormFields does not come back through here.
    for (QComboBox* combo : {m_gradeCombo, m_functionCombo, m_categoryCombo, m_familyCombo})
        connect(combo, &QComboBox::activated, this, follow);
    // toggled also fires when loadFormFields calls setChecked, but it then writes back the value
    // that was just read from the member.
    connect(m_aligned, &QCheckBox::toggled, this, [this](bool on) { m_isAligned = on; });
    connect(m_eligible, &QCheckBox::toggled, this, [this](bool on) { m_isPayrollEligible = on; });

    QVBoxLayout* paymentColumn = nullptr;
    column->addWidget(sectionCard(QString(), body, &paymentColumn));
    // The section receives the profile as it stands now; after a save the new one has to be handed
    // over with setProfile.
    m_payment = new PayrollPersonPaymentSection(m_degreeSchoolId, m_dataSource, m_profile, m_editing, body);
    m_payment->setSaveAction(m_save);
    paymentColumn->addWidget(m_payment);
    column->addStretch(1);
    scroll->setWidget(body);
    m_tabs->addTab(scroll, QStringLiteral("Informations"));

    m_advances =
        new PayrollAgentDebtsSection(m_degreeSchoolId, m_userId, m_dataSource, PayrollDebtKind::advances, m_tabs);
    m_tabs->addTab(m_advances, QStringLiteral("Avances sur salaire"));
    m_loans = new PayrollAgentDebtsSection(m_degreeSchoolId, m_userId, m_dataSource, PayrollDebtKind::loans, m_tabs);
    m_tabs->addTab(m_loans, QStringLiteral("Prêts"));
    // Connected after the tabs are added: inserting the first tab already changes the current
    // index, which would run refresh before loadFormFields has filled the fields.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refresh(); });

    loadFormFields();
    refresh();
}

PayrollPersonDetail::~PayrollPersonDetail() = default;

// The result points into m_agent, so it must not be kept beyond the page or across a change of
// m_agent.
const JsonObject* PayrollPersonDetail::user() const { return nested(&m_agent, "user"); }
const JsonObject* PayrollPersonDetail::person() const { return nested(user(), "person"); }

// Returns a pointer into the given list, to the first entry whose reference equals the id. A
// missing or empty id finds nothing, and an entry without a reference never matches.
const JsonObject* PayrollPersonDetail::findById(const QList<JsonObject>& list, const std::optional<QString>& id) const {
    if (!id || id->isEmpty()) return nullptr;
    for (const JsonObject& entry : list)
        if (PayrollPersonnel::referenceOf(entry) == id) return &entry;
    return nullptr;
}

// Sets the whole form from m_profile, dropping whatever was typed; it runs at construction, on
// cancel and after a save. Without a profile the ids, the status, the hire date and the matricule
// are empty, the two counts read 0 and both checkboxes are ticked. It does not refresh, so callers
// do that afterwards.
void PayrollPersonDetail::loadFormFields() {
    const JsonObject empty;
    const JsonObject& p = m_profile ? *m_profile : empty;
    // The flat id wins whenever its key gives a text; the nested object's uuid is used only when
    // it gives none.
    const auto idOrNested = [&](std::string_view key, std::string_view nestedKey) -> std::optional<QString> {
        if (auto id = JsonParse::asText(p, key)) return id;
        if (const JsonObject* n = nested(&p, nestedKey)) return JsonParse::asText(*n, "uuid");
        return std::nullopt;
    };
    m_gradeId = idOrNested("payroll_grade_id", "grade");
    m_staffCategoryId = idOrNested("payroll_staff_category_id", "staff_category");
    m_familyStatus = nonEmpty(JsonParse::asText(p, "family_status"));
    // Only an explicit false switches a flag off. Missing, null or non-boolean values count as
    // yes, the same reading as in missing() and refreshViewRows.
    const auto flag = [&](std::string_view key) {
        const Json& v = JsonParse::field(p, key);
        return !(v.is_bool() && !v.get_bool());
    };
    m_isAligned = flag("is_aligned");
    m_isPayrollEligible = flag("is_payroll_eligible");
    m_hireDate = parseHireDate(JsonParse::field(p, "hire_date"));
    m_matricule->setText(textOf(p, "matricule"));
    m_children->setText(JsonParse::asText(p, "children_count").value_or(QStringLiteral("0")));
    m_spouses->setText(JsonParse::asText(p, "spouse_count").value_or(QStringLiteral("0")));
    m_functionId = idOrNested("payroll_function_id", "payroll_function");
    // Without a direct function id, the first entry of payroll_functions that yields a non-empty
    // id becomes the function shown in the form.
    if ((!m_functionId || m_functionId->isEmpty()))
        if (const JsonArray* list = JsonParse::field(p, "payroll_functions").if_array())
            for (const Json& element : *list)
                if (const JsonObject* f = element.if_object()) {
                    std::optional<QString> candidate = JsonParse::asText(*f, "uuid");
                    if (!candidate) candidate = JsonParse::asText(*f, "id");
                    if (!candidate) candidate = JsonParse::asText(*f, "payroll_function_id");
                    if (candidate && !candidate->isEmpty()) {
                        m_functionId = candidate;
                        break;
                    }
                }
    // Kept before the catalogue check below, so that profilePayload still recognises the former
    // main function when the catalogue does not list it.
    m_storedFunctionId = m_functionId;
    // An id that the catalogue does not hold is dropped from the form, since its combo has no row
    // for it. It then counts as missing in the notice and is left out of the payload.
    if (!findById(m_grades, m_gradeId)) m_gradeId.reset();
    if (!findById(m_functions, m_functionId)) m_functionId.reset();
    if (!findById(m_staffCategories, m_staffCategoryId)) m_staffCategoryId.reset();
    // Taken after the check, so an untouched form compares equal and sends no function. Example:
    // the stored function is f9 and the catalogue lacks it. m_storedFunctionId is f9, while
    // m_functionId and this member are both empty, so a save leaves the functions alone; picking
    // f2 makes them differ and sends f2.
    m_initialFunctionId = m_functionId;

    selectData(m_gradeCombo, m_gradeId);
    selectData(m_functionCombo, m_functionId);
    selectData(m_categoryCombo, m_staffCategoryId);
    // A stored family status outside the four stays in the form, shown as its code.
    for (int i = m_familyCombo->count() - 1; i >= 5; --i) m_familyCombo->removeItem(i);
    // The extra row of an earlier load, at index 5, has just been removed, so an unknown code is
    // listed once however often the form is loaded.
    if (m_familyStatus && m_familyCombo->findData(*m_familyStatus) < 0)
        m_familyCombo->addItem(*m_familyStatus, *m_familyStatus);
    selectData(m_familyCombo, m_familyStatus);
    m_aligned->setChecked(m_isAligned);
    m_eligible->setChecked(m_isPayrollEligible);
}

// A number in the profile's seniority_years takes precedence over the hire date and is cut to
// whole years, 4.9 giving 4. Any other type there falls through to the calculation from the hire
// date, and with no hire date the answer is 0.
int PayrollPersonDetail::seniorityYears() const {
    if (m_profile) {
        const Json& v = JsonParse::field(*m_profile, "seniority_years");
        if (v.is_number()) return int(std::trunc(v.to_number<double>()));
    }
    if (!m_hireDate) return 0;
    return seniorityFrom(*m_hireDate, QDate::currentDate());
}

// Adds the number of children to the status label for a married agent only: 1 gives ", 1 enfant"
// and 3 gives ", 3 enfants", while 0 leaves the label alone. When the caller passes no count, the
// form's field is read first and the profile's count is the fallback.
QString PayrollPersonDetail::familySituationDisplay(std::optional<int> children,
                                                    const std::optional<QString>& status) const {
    const QString label = PayrollPersonnel::familyLabel(status.value_or(QString()), true);
    if (label == u"—") return label;
    if (!children) {
        if (const NumberRead typed = NumericField::read(m_children); typed.ok())
            children = int(*typed.value);
        else if (m_profile)
            children = PayrollPersonnel::countOf(JsonParse::field(*m_profile, "children_count"));
    }
    const int n = children.value_or(0);
    // Dereferencing the status relies on the dash return above: a missing status must already have
    // left the method there.
    if (*status == u"married" && n > 0)
        return label +
               QStringLiteral(", %1 %2").arg(n).arg(n == 1 ? QStringLiteral("enfant") : QStringLiteral("enfants"));
    return label;
}

// Lists what the notice names, in display order. With no profile the answer is a fixed list that
// starts with the profile itself. Otherwise the first five tests look at the form's members, so
// the notice shrinks while the user fills the form, before any save.
QStringList PayrollPersonDetail::missing() const {
    if (!m_profile)
        return {QStringLiteral("Profil paie"), QStringLiteral("Grade"),      QStringLiteral("Fonction"),
                QStringLiteral("Catégorie"),   QStringLiteral("État civil"), QStringLiteral("Date d’engagement")};
    QStringList out;
    if (!m_gradeId) out << QStringLiteral("Grade");
    if (!m_functionId) out << QStringLiteral("Fonction");
    if (!m_staffCategoryId) out << QStringLiteral("Catégorie");
    if (!m_familyStatus) out << QStringLiteral("État civil");
    if (!m_hireDate) out << QStringLiteral("Date d’engagement");
    // The two exclusions are read from the stored profile, not from the checkboxes, so ticking a
    // box changes the notice only once the save has answered.
    const auto isFalse = [this](std::string_view key) {
        const Json& v = JsonParse::field(*m_profile, key);
        return v.is_bool() && !v.get_bool();
    };
    if (isFalse("is_payroll_eligible")) out << QStringLiteral("Exclu de la paie");
    if (isFalse("is_aligned")) out << QStringLiteral("Non aligné");
    return out;
}

// Writes the eleven rows by their index in the constructor's list. Most values come from the
// stored profile; the hire date and the function come from the form's members, which
// loadFormFields brings back in line on cancel and after a save.
void PayrollPersonDetail::refreshViewRows() {
    const JsonObject empty;
    const JsonObject& p = m_profile ? *m_profile : empty;
    const auto orDash = [](const QString& t) { return t.isEmpty() ? QStringLiteral("—") : t; };
    m_viewValues[0]->setText(orDash(textOf(p, "matricule")));
    m_viewValues[1]->setText(formatHireDate(m_hireDate));
    m_viewValues[2]->setText(m_hireDate ? QStringLiteral("%1 an(s)").arg(seniorityYears()) : QStringLiteral("—"));
    // The object nested in the profile is preferred for the name, so a grade that the catalogue no
    // longer lists keeps its label here. The category below works the same way.
    const JsonObject* grade = nested(&p, "grade");
    m_viewValues[3]->setText(labelOf(grade ? grade : findById(m_grades, m_gradeId)));
    m_viewValues[4]->setText(labelOf(findById(m_functions, m_functionId)));
    const JsonObject* category = nested(&p, "staff_category");
    m_viewValues[5]->setText(labelOf(category ? category : findById(m_staffCategories, m_staffCategoryId)));
    std::optional<QString> status = nonEmpty(JsonParse::asText(p, "family_status"));
    if (!status) status = m_familyStatus;
    const Json& childrenValue = JsonParse::field(p, "children_count");
    std::optional<int> children = PayrollPersonnel::countOf(childrenValue);
    // A count stored as text is parsed here: "3" gives 3, while "abc" gives nullopt and leaves
    // familySituationDisplay to find a count itself.
    if (childrenValue.is_string()) {
        bool ok = false;
        const int n = JsonValue::toQString(childrenValue.get_string()).toInt(&ok);
        children = ok ? std::optional(n) : std::nullopt;
    }
    m_viewValues[6]->setText(familySituationDisplay(children, status));
    m_viewValues[7]->setText(JsonParse::asText(p, "children_count").value_or(QStringLiteral("0")));
    m_viewValues[8]->setText(JsonParse::asText(p, "spouse_count").value_or(QStringLiteral("0")));
    const auto yesNo = [&](std::string_view key) {
        const Json& v = JsonParse::field(p, key);
        return v.is_bool() && !v.get_bool() ? QStringLiteral("Non") : QStringLiteral("Oui");
    };
    m_viewValues[9]->setText(yesNo("is_aligned"));
    m_viewValues[10]->setText(yesNo("is_payroll_eligible"));
}

// Brings every state-dependent widget in line with the members and can be called at any time after
// construction. Tab 0 is the profile, 1 the advances and 2 the loans: the header shows the
// profile's buttons on the first tab, split by editing mode, and one add button on each of the
// others.
void PayrollPersonDetail::refresh() {
    const int tab = m_tabs->currentIndex();
    m_delete->setVisible(tab == 0 && !m_editing && m_canDeleteAgent);
    m_delete->setEnabled(!m_deleting);
    m_edit->setVisible(tab == 0 && !m_editing);
    m_cancel->setVisible(tab == 0 && m_editing);
    m_save->setVisible(tab == 0 && m_editing);
    m_cancel->setEnabled(!m_saving);
    m_saveRing->setBusy(m_saving);
    m_addAdvance->setVisible(tab == 1);
    m_addLoan->setVisible(tab == 2);
    const QStringList gaps = missing();
    m_notice->setVisible(!gaps.isEmpty());
    m_notice->setText(QStringLiteral("Informations manquantes : ") + gaps.join(QStringLiteral(", ")));
    m_profileStack->setCurrentIndex(m_editing ? 1 : 0);
    // The card is as tall as the page it shows, not as the taller of the two.
    for (int i = 0; i < m_profileStack->count(); ++i)
        m_profileStack->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == m_profileStack->currentIndex()
                                                                             ? QSizePolicy::Preferred
                                                                             : QSizePolicy::Ignored);
    // Has the card's layout ask for the height again, now that the size policies of the two pages
    // have changed.
    m_profileStack->updateGeometry();
    m_hireText->setText(m_hireDate ? formatHireDate(m_hireDate) : QStringLiteral("Choisir une date"));
    m_hireText->setStyleSheet(
        m_hireDate ? QString() : QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().inputHint)));
    m_hireClear->setVisible(m_hireDate.has_value());
    m_seniority->setVisible(m_hireDate.has_value());
    m_seniority->setText(QStringLiteral("Ancienneté calculée : %1 an(s)").arg(seniorityYears()));
    refreshViewRows();
    // The payment section has no edit switch in this header; it follows the page's mode at each
    // refresh.
    m_payment->setEditing(m_editing);
}

// Ignored while a save runs, because a cancel would reload the old profile under a request already
// sent. Entering edit mode loads nothing: the form still holds what the last loadFormFields put
// there.
void PayrollPersonDetail::setEditing(bool editing) {
    if (m_saving || m_editing == editing) return;
    m_editing = editing;
    if (!editing) {
        // Every unsaved change goes, the payment accounts and percentages too.
        loadFormFields();
        // The section leaves edit mode before it is told to take its stored values again.
        m_payment->setEditing(false);
        m_payment->rehydrate();
    }
    refresh();
}

// Offers dates from 1 January 1970 to today, opening on the current hire date or, without one, on
// the same day a year ago. Closing the picker without a choice keeps the date as it was, and the
// picked date stays in the form until a save.
QCoro::Task<> PayrollPersonDetail::pickHireDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    const QDate initial = m_hireDate ? *m_hireDate : today.addYears(-1);
    const std::optional<QDate> picked =
        co_await DatePicker::pick(this, QStringLiteral("Date d’engagement"), initial, QDate(1970, 1, 1), today);
    if (!self || !picked) co_return;
    m_hireDate = *picked;
    refresh();
}

// Collects the form's part of the request; save() adds the payment part. Grade, category, family
// status and matricule are left out when empty, whereas hire_date is always present and goes as
// null when cleared. The counts and the two flags are sent every time.
JsonObject PayrollPersonDetail::profilePayload() const {
    JsonObject payload;
    if (m_gradeId) payload["payroll_grade_id"] = JsonValue::fromQString(*m_gradeId);
    // The function goes only when the user changed it; the agent's other functions stay.
    if (m_functionId != m_initialFunctionId) {
        // Clearing the function sends an explicit null, which differs from leaving the key out
        // when nothing changed.
        payload["payroll_function_id"] = m_functionId ? Json(JsonValue::fromQString(*m_functionId)) : Json(nullptr);
        JsonArray functions;
        // The chosen function goes first in the list and is marked as counting for the salary.
        if (m_functionId) {
            JsonObject main;
            main["payroll_function_id"] = JsonValue::fromQString(*m_functionId);
            main["counts_for_salary"] = true;
            functions.push_back(std::move(main));
        }
        if (m_profile)
            if (const JsonArray* stored = JsonParse::field(*m_profile, "payroll_functions").if_array())
                for (const Json& element : *stored) {
                    const JsonObject* f = element.if_object();
                    if (!f) continue;
                    const QString id = functionEntryId(*f);
                    // Skips entries without an id, the former main function, and the chosen one,
                    // which is already at the head of the list. With f1 as main and f2 and f3
                    // stored beside it, picking f3 sends f3 then f2: f1 is replaced and f3 does
                    // not appear twice.
                    if (id.isEmpty() || id == m_storedFunctionId || id == m_functionId) continue;
                    JsonObject kept;
                    kept["payroll_function_id"] = JsonValue::fromQString(id);
                    // The flag may sit on the entry or in its pivot object, and the entry's own
                    // value wins. When neither holds one the key is left out rather than sent with
                    // an invented value.
                    const Json* counts = &JsonParse::field(*f, "counts_for_salary");
                    if (counts->is_null())
                        if (const JsonObject* pivot = nested(f, "pivot"))
                            counts = &JsonParse::field(*pivot, "counts_for_salary");
                    if (!counts->is_null()) kept["counts_for_salary"] = *counts;
                    functions.push_back(std::move(kept));
                }
        // The list is sent even when empty, which happens when the function is cleared and no
        // other one is kept.
        payload["payroll_functions"] = std::move(functions);
    }
    if (m_staffCategoryId) payload["payroll_staff_category_id"] = JsonValue::fromQString(*m_staffCategoryId);
    if (m_familyStatus) payload["family_status"] = JsonValue::fromQString(*m_familyStatus);
    if (const QString matricule = m_matricule->text().trimmed(); !matricule.isEmpty())
        payload["matricule"] = JsonValue::fromQString(matricule);
    payload["hire_date"] =
        m_hireDate ? Json(JsonValue::fromQString(m_hireDate->toString(QStringLiteral("yyyy-MM-dd")))) : Json(nullptr);
    const auto count = [](const QLineEdit* edit) {
        const NumberRead read = NumericField::read(edit);
        return read.ok() ? int(*read.value) : 0;  // save() refused what does not read
    };
    payload["children_count"] = count(m_children);
    payload["spouse_count"] = count(m_spouses);
    payload["is_aligned"] = m_isAligned;
    payload["is_payroll_eligible"] = m_isPayrollEligible;
    return payload;
}

// Validates, sends, then rebuilds the page from the answer. m_saving is set before the first wait,
// so a second click returns at once. A refused field or a failed request clears the flag and
// leaves edit mode on with the typed values in place.
QCoro::Task<> PayrollPersonDetail::save() {
    QPointer self(this);
    if (m_saving || m_deleting) co_return;
    m_saving = true;
    refresh();
    // The payment section is checked before the two counts, and the first error ends the save, so
    // the user sees one message at a time.
    if (const std::optional<QString> splitError = m_payment->validate()) {
        m_saving = false;
        refresh();
        SnackBar::show(this, *splitError);
        co_return;
    }
    for (QLineEdit* count : {m_children, m_spouses}) {
        if (const QString error = NumericField::error(count); !error.isEmpty()) {
            m_saving = false;
            refresh();
            SnackBar::validation(this, error);
            count->setFocus();
            co_return;
        }
    }
    JsonObject payload = profilePayload();
    // The payment section's keys are written last, so they replace a key of the same name set by
    // profilePayload.
    for (const auto& entry : m_payment->toPayload()) payload[entry.key()] = entry.value();
    // Copied into the coroutine's own frame, so the request does not depend on members of a page
    // that may be closed while it runs.
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    const QString user = m_userId;
    try {
        JsonObject saved = co_await source.syncProfile(payload, school, user);
        if (!self) co_return;
        // The server's answer becomes the profile instead of the typed values, so whatever the
        // server adjusted shows at once.
        m_profile = std::move(saved);
        ++m_profileRevision;
        // Both flags are cleared before refresh runs, which then shows the read-only page and
        // stops the ring.
        m_editing = false;
        m_saving = false;
        loadFormFields();
        m_payment->setEditing(false);
        // The section gets the new profile together with its raised revision number, after it has
        // left edit mode.
        m_payment->setProfile(m_profile, m_profileRevision);
        refresh();
    } catch (const std::exception& e) {
        // If the page is gone there is nowhere to show the error, and no member may be touched.
        if (!self) co_return;
        m_saving = false;
        refresh();
        SnackBar::show(this, UserFacingError::message(e));
        co_return;
    }
    // Called after the try block, so an exception from the callback is not reported as a failed
    // save. It is copied first because it may destroy the page, and for the same reason `self` is
    // tested again before the confirmation.
    const auto onSaved = m_onSaved;
    if (onSaved) onSaved();
    if (self) SnackBar::show(this, QStringLiteral("Profil paie enregistré"));
}

// Asks first, then removes the agent from this degree school. The permission is tested here as
// well as in refresh, which hides the button, and nothing starts while a save or another deletion
// is running.
QCoro::Task<> PayrollPersonDetail::confirmAndDeleteAgent() {
    QPointer self(this);
    if (!m_canDeleteAgent || m_deleting || m_saving) co_return;
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Supprimer cet agent ?"),
        QStringLiteral(
            "Si cet agent est utilisé dans d'autres écoles ou degrés scolaires, il sera uniquement retiré de ce "
            "degré scolaire et restera actif ailleurs. Sinon, il sera supprimé."),
        QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!self || !yes) co_return;
    // Set once the user has agreed: it disables the delete button through refresh and makes save()
    // return early.
    m_deleting = true;
    refresh();
    // The data source lives in the coroutine's frame and so lasts until the answer arrives.
    const UserDegreeAssignmentsRemoteDataSource assignments{ApiClient()};
    const QString school = m_degreeSchoolId;
    const QString user = m_userId;
    try {
        const JsonObject answer = co_await assignments.removeAgentFromDegreeSchool(school, user);
        if (!self) co_return;
        // The server's own message is preferred, since the agent may have been withdrawn from this
        // degree school or deleted altogether; the fixed text covers an answer without one.
        const QString message = textOf(answer, "message");
        m_deleting = false;
        // The message is shown before going back, while the page still exists to show it from.
        // Going back may destroy the page, so the coroutine returns right after it without
        // touching a member.
        SnackBar::show(this, message.isEmpty() ? QStringLiteral("Agent supprimé.") : message);
        const auto onBack = m_onBack;
        if (onBack) onBack();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached after a failure only, since the success path has already returned; the page becomes
    // usable again for another try.
    m_deleting = false;
    refresh();
}
