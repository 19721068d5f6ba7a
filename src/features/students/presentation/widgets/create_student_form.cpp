/*
 * Builds the identification sheet that either creates a new student or enrols an already
 * registered one in another class, depending on whether the typed matricule is known. The lookup
 * stores its result in m_existingStudent, and that one member decides which rows show, which are
 * checked and which path a save takes. Slots and coroutines change the state first and then call
 * refresh(), which copies it to the widgets. Saving validates, asks for the number again if its
 * status is unknown, then creates or enrols and calls m_onCreated. Each coroutine checks a
 * QPointer to the form after a wait before touching members, since the form may be gone by then.
 */
#include "features/students/presentation/widgets/create_student_form.h"

#include "features/students/presentation/utils/student_form_rules.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/student_class_cascade.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/student_class_change_motif.h"
#include "core/utils/student_registration_labels.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/identification_sheet_row.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/scrolling_column.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bold section title with 12 px above and 4 px below, shared by the sheet, the notice and the
// confirmation dialog.
QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(0, 12, 0, 4);
    return label;
}

QFrame* tintedCard(QWidget* parent, const QString& name = {}) {
    auto* card = new QFrame(parent);
    if (!name.isEmpty()) card->setObjectName(name);
    // The leading dot limits the rule to plain QFrame objects. QLabel derives from QFrame, so
    // without the dot each label inside the card would get its own tint and border too.
    card->setStyleSheet(
        QStringLiteral(".QFrame{background:rgba(25,118,210,8%);border:1px solid rgba(25,118,210,30%);"
                       "border-radius:8px;}"));
    return card;
}

// Blank input counts as not given: "  " becomes none, while " Goma " becomes "Goma". The optional
// fields of a creation go through here, so they are sent as absent rather than as empty text.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The found student and their registrations, as the card and the confirmation show them.
QWidget* profileCard(const StudentModel& student, QWidget* parent) {
    QFrame* card = tintedCard(parent, QStringLiteral("existingProfileCard"));
    auto* column = new QVBoxLayout(card);
    QLabel* name = PlainLabel::create(student.displayName(), card, QStringLiteral("existingName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    for (const QString& line : CreateStudentForm::profileLines(student)) column->addWidget(PlainLabel::create(line, card));
    return card;
}

// One card per registration, used both under the matricule row and in the confirmation dialog, so
// the two places word a registration alike.
QWidget* registrationCard(const RegistrationModel& registration, QWidget* parent) {
    QFrame* card = tintedCard(parent, QStringLiteral("existingRegistrationCard"));
    auto* column = new QVBoxLayout(card);
    column->addWidget(PlainLabel::create(StudentRegistrationLabels::registrationLine(registration.lineParts()), card));
    return card;
}

}  // namespace

// Either callback may be empty, since both are tested before each call. The close icon and
// "Annuler" run the same onCancel; the form does not close itself.
CreateStudentForm::CreateStudentForm(std::function<void()> onCreated, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_onCreated(std::move(onCreated)), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("createStudentForm"));
    WriteInFlight::markForm(this);  // its close icon waits for a save on the wire
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("createStudentCard"));
    card->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);

    auto* top = new QHBoxLayout;
    m_title = PlainLabel::create(QStringLiteral("FICHE D'IDENTIFICATION DE L'ÉLÈVE"), card, QStringLiteral("createTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    FontScale::scale(titleFont, 1.3);
    m_title->setFont(titleFont);
    top->addWidget(m_title, 1);
    m_closeButton = new QToolButton(card);
    m_closeButton->setObjectName(QStringLiteral("createCloseButton"));
    m_closeButton->setIcon(AppIcons::icon(QStringLiteral("close")));
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setToolTip(QStringLiteral("Fermer"));
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
    top->addWidget(m_closeButton, 0, Qt::AlignTop);
    column->addLayout(top);

    column->addWidget(heading(QStringLiteral("Renseignements sur l'élève"), card));

    auto* matriculeField = new QWidget(card);
    auto* matriculeLine = new QHBoxLayout(matriculeField);
    matriculeLine->setContentsMargins(0, 0, 0, 0);
    m_matricule = new QLineEdit(matriculeField);
    m_matricule->setObjectName(QStringLiteral("matriculeField"));
    m_matricule->setPlaceholderText(QStringLiteral("Numéro matricule"));
    matriculeLine->addWidget(m_matricule, 1);
    // Page 0 is the search button and page 1 the busy ring. refresh() picks the page by these
    // numbers, so the two addWidget calls must keep their order. The fixed size keeps the line
    // from moving when the pages swap.
    m_lookupStack = new QStackedWidget(matriculeField);
    m_lookupButton = new QToolButton(m_lookupStack);
    m_lookupButton->setObjectName(QStringLiteral("matriculeLookupButton"));
    m_lookupButton->setIcon(AppIcons::icon(QStringLiteral("search")));
    m_lookupButton->setIconSize(QSize(20, 20));
    m_lookupButton->setToolTip(QStringLiteral("Vérifier le matricule"));
    // The coroutine starts at once and nothing waits for it here; its result reaches the form
    // through the members it sets and its own refresh(). Enter in the field runs the same lookup.
    connect(m_lookupButton, &QToolButton::clicked, this, [this] { QCoro::connect(lookupMatricule(), this, [] {}); });
    m_lookupStack->addWidget(m_lookupButton);
    auto* ring = new QProgressBar(m_lookupStack);
    ring->setObjectName(QStringLiteral("matriculeLookupBusy"));
    // Minimum and maximum both 0 make Qt show an endless busy animation instead of a percentage.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setMaximumWidth(32);
    m_lookupStack->addWidget(ring);
    m_lookupStack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lookupStack->setFixedSize(36, 28);
    matriculeLine->addWidget(m_lookupStack);
    // The matricule row stands above the numbered rows and bears no number of its own.
    m_matriculeRow = new IdentificationSheetRow(QStringLiteral("MATRICULE *"), matriculeField, card);
    // This row is kept out of m_rows on purpose of its use: it stays visible and is checked for an
    // existing student too, so validate() and resetForm() handle it separately.
    m_matriculeRow->setObjectName(QStringLiteral("matriculeRow"));
    m_matriculeRow->setCheck([this]() -> std::optional<QString> {
        if (m_matricule->text().trimmed().isEmpty()) return StudentFormRules::kRequired;
        return StudentFormRules::lengthError(m_matricule->text());
    });
    column->addWidget(m_matriculeRow);
    connect(m_matricule, &QLineEdit::returnPressed, this, [this] { QCoro::connect(lookupMatricule(), this, [] {}); });
    // Both signals lead to the same slot, so moving the cursor in the field drops a found student
    // just as editing the number does.
    connect(m_matricule, &QLineEdit::textChanged, this, &CreateStudentForm::onMatriculeChanged);
    connect(m_matricule, &QLineEdit::cursorPositionChanged, this, &CreateStudentForm::onMatriculeChanged);

    // Holds the cards of a found student. It stays empty until refresh() sees a student and has
    // refreshNotice() fill it.
    m_notice = new QWidget(card);
    m_notice->setObjectName(QStringLiteral("existingStudentNotice"));
    m_noticeLayout = new QVBoxLayout(m_notice);
    m_noticeLayout->setContentsMargins(0, 4, 0, 4);
    column->addWidget(m_notice);

    // The first argument is both the object name and the key in m_fields under which
    // createStudent() reads the text back, so the two spellings must stay identical.
    addTextRow(QStringLiteral("createLastName"), QStringLiteral("1. NOM *"), true, card, column);
    addTextRow(QStringLiteral("createMiddleName"), QStringLiteral("2. POST-NOM"), false, card, column);
    addTextRow(QStringLiteral("createFirstName"), QStringLiteral("3. PRENOM *"), true, card, column);
    addTextRow(QStringLiteral("createBirthPlace"), QStringLiteral("4. LIEU DE NAISSANCE"), false, card, column);

    m_birthDateButton = new QPushButton(card);
    m_birthDateButton->setObjectName(QStringLiteral("createBirthDateButton"));
    m_birthDateButton->setFlat(true);
    m_birthDateButton->setStyleSheet(QStringLiteral("text-align:left;"));
    connect(m_birthDateButton, &QPushButton::clicked, this, [this] { QCoro::connect(selectBirthDate(), this, [] {}); });
    auto* dateRow = new IdentificationSheetRow(QStringLiteral("5. DATE DE NAISSANCE"), m_birthDateButton, card);
    // No check is set on this row: the birth date is optional and a creation may go out without
    // one.
    m_rows.append({dateRow, true});
    column->addWidget(dateRow);

    m_genderCombo = new QComboBox(card);
    m_genderCombo->setObjectName(QStringLiteral("createGenderCombo"));
    m_genderCombo->setPlaceholderText(QStringLiteral("Sélectionner"));
    // The second argument is the stored value: m_gender holds "male" or "female", never the French
    // label, and refresh() finds the entry again by that value.
    m_genderCombo->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_genderCombo->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    m_genderCombo->setCurrentIndex(-1);
    // activated fires only for a choice made by the user, so the setCurrentIndex in refresh() does
    // not come back here. The row is searched by name at that moment because it is created after
    // this connection.
    connect(m_genderCombo, &QComboBox::activated, this, [this] {
        m_gender = m_genderCombo->currentData().toString();
        if (auto* row = findChild<IdentificationSheetRow*>(QStringLiteral("createGenderRow"))) row->recheck();
    });
    auto* genderRow = new IdentificationSheetRow(QStringLiteral("6. SEXE"), m_genderCombo, card);
    genderRow->setObjectName(QStringLiteral("createGenderRow"));
    genderRow->setCheck([this]() -> std::optional<QString> {
        if (m_gender) return std::nullopt;
        return QStringLiteral("Veuillez sélectionner le sexe");
    });
    m_rows.append({genderRow, true});
    column->addWidget(genderRow);

    addTextRow(QStringLiteral("createNationality"), QStringLiteral("7. NATIONALITE"), false, card, column);
    addTextRow(QStringLiteral("createProvince"), QStringLiteral("8. PROVINCE D'ORIGINE"), false, card, column);
    addTextRow(QStringLiteral("createDistrict"), QStringLiteral("9. DISTRICT D'ORIGINE"), false, card, column);
    addTextRow(QStringLiteral("createTerritory"), QStringLiteral("10. TERRITOIRE D'ORIGINE"), false, card, column);
    addTextRow(QStringLiteral("createSector"), QStringLiteral("11. SECTEUR D'ORIGINE"), false, card, column);
    addTextRow(QStringLiteral("createVillage"), QStringLiteral("12. VILLAGE D'ORIGINE"), false, card, column);
    addTextRow(QStringLiteral("createLanguages"), QStringLiteral("13. LANGUES PARLEES"), false, card, column);

    // The cascade supplies level, option and class. It is not part of m_rows, so it stays on
    // screen for an existing student, who needs a class as well. The text rows around it go from
    // number 13 to 17.
    m_cascade = new StudentClassCascade(StudentClassCascade::Host::createForm, card);
    column->addWidget(m_cascade);

    addTextRow(QStringLiteral("createPreviousSchool"), QStringLiteral("17. ECOLE DE PROVENANCE"), false, card, column);
    m_parentsHeading = heading(QStringLiteral("Renseignements sur les parents et tuteurs"), card);
    column->addWidget(m_parentsHeading);
    addTextRow(QStringLiteral("createFatherName"), QStringLiteral("18. NOM DU PERE"), false, card, column);
    addTextRow(QStringLiteral("createFatherProfession"), QStringLiteral("19. PROFESSION"), false, card, column);
    addTextRow(QStringLiteral("createMotherName"), QStringLiteral("20. NOM DE LA MERE"), false, card, column);
    addTextRow(QStringLiteral("createMotherProfession"), QStringLiteral("21. PROFESSION"), false, card, column);
    addTextRow(QStringLiteral("createGuardianName"), QStringLiteral("22. TUTEUR ACTUEL"), false, card, column);
    addTextRow(QStringLiteral("createGuardianProfession"), QStringLiteral("23. PROFESSION"), false, card, column);
    addTextRow(QStringLiteral("createAddress"), QStringLiteral("24. ADRESSE"), false, card, column);
    addTextRow(QStringLiteral("createPhone"), QStringLiteral("25. N° TELEPHONE"), false, card, column);

    // Left empty here. The first refresh() places the two buttons, because their order and
    // direction depend on the window width.
    m_actions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), card);
    m_cancelButton->setObjectName(QStringLiteral("createCancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
    m_saveButton = new QPushButton(card);
    m_saveButton->setObjectName(QStringLiteral("createSaveButton"));
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { QCoro::connect(createStudent(), this, [] {}); });
    column->addLayout(m_actions);

    // Must come after every widget has been created, since refresh() uses them all without null
    // checks.
    refresh();
    QCoro::connect(loadCurrentSchoolYear(), this, [] {});
    // Runs from the event loop, once the constructor has returned, so the lookup of the degree
    // school state starts from a finished form. With the form as context and the QPointer test, a
    // form destroyed before then is left alone.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (!self) return;
        CreateStudentForm* form = self.data();
        QCoro::connect(form->m_cascade->loadFormFilterData(), form, [] {});
        if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(form))
            form->m_degreeSchoolConnection =
                connect(degreeSchools, &StateHolder::changed, form, &CreateStudentForm::onDegreeSchoolChanged);
    });
}

// Cuts the link while the form's members still exist, so a change of degree school cannot reach a
// half-destroyed form. When no connection was made, the handle is invalid and disconnect does
// nothing.
CreateStudentForm::~CreateStudentForm() { disconnect(m_degreeSchoolConnection); }

// Builds a labelled text row and registers it twice: in m_rows for visibility, enabling and
// checks, and in m_fields for reading and clearing by name. The row is marked as belonging to new
// students only, so it disappears once an existing one is found.
QLineEdit* CreateStudentForm::addTextRow(const QString& name, const QString& label, bool required, QWidget* parent,
                                         QVBoxLayout* column) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setProperty("required", required);
    auto* row = new IdentificationSheetRow(label, field, parent);
    // The required test comes first, so a blank mandatory field reports that it is missing;
    // otherwise only the length rule applies. Spaces alone count as blank.
    row->setCheck([field, required]() -> std::optional<QString> {
        if (required && field->text().trimmed().isEmpty()) return StudentFormRules::kRequired;
        return StudentFormRules::lengthError(field->text());
    });
    m_rows.append({row, true});
    m_fields.insert(name, field);
    column->addWidget(row);
    return field;
}

// Text lines for the profile card. A student without a number gets a dash, and the birth line is
// left out when there is no birth record. With both parts known it reads "Naissance : 03/09/2012 à
// Goma".
QStringList CreateStudentForm::profileLines(const StudentModel& student) {
    QStringList out;
    const QString number = student.studentId ? student.studentId->registrationNumber.trimmed() : QString();
    out << QStringLiteral("Matricule : ") + (number.isEmpty() ? QStringLiteral("—") : number);
    if (student.birth) {
        QString line = QStringLiteral("Naissance : ");
        if (student.birth->date) line += student.birth->date->date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString place = student.birth->displayPlace();
        if (!place.isEmpty()) line += QStringLiteral(" à ") + place;
        out << line;
    }
    return out;
}

void CreateStudentForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mobile layout depends on the window width, so each resize may switch it. refresh()
    // rebuilds the notice and the button row only when they really change, which keeps this call
    // cheap.
    refresh();
}

void CreateStudentForm::onMatriculeChanged() {
    // Without a found student there is nothing to drop, so ordinary typing costs no refresh.
    // During a lookup the slot stays out as well, because the answer will set m_existingStudent
    // itself.
    if (!m_existingStudent || m_lookingUp) return;
    m_existingStudent.reset();
    refresh();
}

void CreateStudentForm::onDegreeSchoolChanged() {
    // The selection is cleared before the reload, so that a class picked under the previous degree
    // school cannot be saved under the new one.
    m_cascade->resetSelection();
    QCoro::connect(m_cascade->loadFormFilterData(), this, [] {});
}

QCoro::Task<> CreateStudentForm::loadCurrentSchoolYear() {
    QPointer self(this);
    const CurrentSchoolYearRemoteDataSource source;
    // Without a current year a new student is created without one.
    std::optional<SchoolYearModel> year = co_await source.getCurrentSchoolYearOrNone();
    if (self && year) m_currentSchoolYear = std::move(year);
}

void CreateStudentForm::setBirthDate(std::optional<QDate> date) {
    m_birthDate = date;
    refresh();
}

QCoro::Task<> CreateStudentForm::selectBirthDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    // With no date yet the picker opens about ten years back: on 15/06/2024, 3650 days earlier is
    // 18/06/2014. The selectable range ends today, so a future birth date cannot be picked.
    const QDate initial = m_birthDate.value_or(today.addDays(-3650));
    const QDate first = StudentFormRules::earliestBirthDate();
    const QString title = QStringLiteral("Date de naissance");
    const std::optional<QDate> picked = co_await DatePicker::pick(this, title, initial, first, today);
    // Cancelling the picker keeps the date chosen before.
    if (!self || !picked) co_return;
    setBirthDate(*picked);
}

// Asks the server who owns the typed number and ends in one of three states: found (the form
// switches to enrolment), known to be absent (remembered for the save), or no answer (treated as a
// new student for now). Failures are not shown to the user.
QCoro::Task<> CreateStudentForm::lookupMatricule() {
    QPointer self(this);
    const QString number = m_matricule->text().trimmed();
    // m_lookingUp is set before the first wait, so a second click or Enter returns here instead of
    // sending a parallel request.
    if (number.isEmpty() || m_lookingUp) co_return;
    m_lookingUp = true;
    refresh();
    std::optional<StudentModel> found;
    bool absent = false;
    try {
        const StudentsRemoteDataSource remote{ApiClient()};
        found = co_await remote.getStudentByRegistrationNumber(number);
    } catch (const ApiException& e) {
        // Only the message kNotFound proves that the number is free. A network or server error
        // also lands here but must not be remembered as absence.
        absent = e.message() == StudentsRemoteDataSource::kNotFound;  // else no answer: asked again at creation
    } catch (const std::exception&) {
        // no answer: the card stays a new student's
    }
    if (!self) co_return;
    // The number itself is kept rather than a flag, so the answer holds only for that text. If
    // "A12" was absent and the user then types "A13", the comparison in createStudent() fails and
    // the server is asked again.
    m_numberAbsentOnServer = absent ? number : QString();
    m_existingStudent = std::move(found);
    // Cleared before refresh(), which then brings back the search button and re-enables the field.
    m_lookingUp = false;
    refresh();
}

// True when everything needed for the current mode is valid. Each part is run even after a
// failure, so the user sees all the errors at once and not just the first.
bool CreateStudentForm::validate() {
    // Each row checks itself, now and at every later change until it is valid.
    bool ok = m_matriculeRow->validate();
    if (!m_existingStudent)
        for (auto [row, newOnly] : std::as_const(m_rows)) ok = row->validate() && ok;
    // Evaluated into its own variable before the &&, because a direct ok && validate() would skip
    // the cascade once a row had failed.
    const bool cascade = m_cascade->validate();
    return ok && cascade;
}

// Brings the highest refused row into view. It relies on the errors that validate() has just set,
// so it has to run after it.
void CreateStudentForm::revealFirstError() {
    QList<QWidget*> refused;
    // The search covers the whole widget tree, so it also finds rows nested in the cascade. Its
    // order says nothing certain about screen position, hence the call to topmost.
    for (IdentificationSheetRow* row : findChildren<IdentificationSheetRow*>())
        if (!row->error().isEmpty()) refused << row;
    auto* row = qobject_cast<IdentificationSheetRow*>(FormErrorReveal::topmost(this, refused));
    if (row) FormErrorReveal::reveal(row, row->field());
}

// The save button's coroutine, for both modes. A missing choice is thrown as an exception, so it
// reaches the same catch as a server failure: the message is shown, the form is released and what
// was typed is kept for another try.
QCoro::Task<> CreateStudentForm::createStudent() {
    QPointer self(this);
    if (m_submitting) co_return;
    if (!validate()) {
        revealFirstError();
        co_return;
    }
    // Set before the first wait, so that a second click returns at the top while this save is
    // still running.
    m_submitting = true;
    refresh();
    try {
        auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
        if (!degreeSchools || !degreeSchools->state())
            throw ApiException(QStringLiteral("Veuillez sélectionner un degré scolaire"));
        const std::optional<ClassRoomModel> classRoom = m_cascade->selectedClassRoom();
        if (!classRoom) {
            // Tells two gaps apart: without a level or an option the user is asked for those, and
            // only when both are set is the class itself the missing piece.
            if (!m_cascade->selectedLevel() || !m_cascade->selectedOption())
                throw ApiException(QStringLiteral("Veuillez sélectionner le niveau et l'option"));
            throw ApiException(QStringLiteral("Veuillez sélectionner une classe"));
        }
        const QString number = m_matricule->text().trimmed();
        // The server said so (here, or when the number was typed): the creation need not ask again.
        bool absentOnServer = !m_existingStudent && number == m_numberAbsentOnServer;
        // Skipped when the student is already known or the number is known to be free. Otherwise
        // the user never ran the lookup, changed the number since, or got no answer, so it is
        // asked now, before a second student is created under it.
        if (!m_existingStudent && !absentOnServer) {
            std::optional<StudentModel> found;
            try {
                const StudentsRemoteDataSource lookup{ApiClient()};
                found = co_await lookup.getStudentByRegistrationNumber(number);
            } catch (const ApiException& e) {
                absentOnServer = e.message() == StudentsRemoteDataSource::kNotFound;  // else: a new student
            } catch (const std::exception&) {
                // any other failure: a new student, checked again by the creation
            }
            if (!self) co_return;
            // The number turned out to be taken. The sheet switches to enrolment and this same
            // save continues with the confirmation below, without a second click.
            if (found) {
                m_existingStudent = std::move(found);
                refresh();
            }
        }
        if (m_existingStudent) {
            const ClassRoomModel chosen = *classRoom;
            // Returns normally both when the student was enrolled and when the user declined;
            // either way the form is released below. Its exceptions pass through to the catch of
            // this method.
            co_await enrollExistingStudent(chosen);
            if (!self) co_return;
            m_submitting = false;
            refresh();
            co_return;
        }

        // The name must be one given to addTextRow. For an unknown key value() yields a null
        // pointer, which is dereferenced here.
        const auto field = [this](const char* name) { return m_fields.value(QString::fromLatin1(name))->text(); };
        const std::optional<QString> gender = StudentsRemoteDataSource::normalizeGender(m_gender);
        // Checked before the next wait, so a missing gender is reported without resolving the
        // degree school first.
        if (!gender) throw ApiException(QStringLiteral("Veuillez sélectionner le sexe (Masculin ou Féminin)."));
        const QPointer<QWidget> context(this);
        const std::optional<QString> degreeSchoolId = co_await StudentClassCascade::resolveDegreeSchoolRouteId(context);
        if (!self) co_return;
        if (!degreeSchoolId) throw ApiException(QStringLiteral("Veuillez sélectionner un degré scolaire"));
        StudentCreateFields f;
        f.registrationNumber = number;
        f.registrationNumberAbsentOnServer = absentOnServer;
        // Last and first name are mandatory and have passed validate(), so they are only trimmed.
        // The optional fields go through trimmedOrNone.
        f.lastName = field("createLastName").trimmed();
        f.middleName = trimmedOrNone(field("createMiddleName"));
        f.firstName = field("createFirstName").trimmed();
        f.birthPlace = trimmedOrNone(field("createBirthPlace"));
        f.birthDate = m_birthDate;
        f.gender = gender;
        f.nationality = trimmedOrNone(field("createNationality"));
        f.originProvince = trimmedOrNone(field("createProvince"));
        f.originDistrict = trimmedOrNone(field("createDistrict"));
        f.originTerritory = trimmedOrNone(field("createTerritory"));
        f.originSector = trimmedOrNone(field("createSector"));
        f.originVillage = trimmedOrNone(field("createVillage"));
        f.languagesSpoken = trimmedOrNone(field("createLanguages"));
        f.previousSchool = trimmedOrNone(field("createPreviousSchool"));
        f.fatherName = trimmedOrNone(field("createFatherName"));
        f.fatherProfession = trimmedOrNone(field("createFatherProfession"));
        f.motherName = trimmedOrNone(field("createMotherName"));
        f.motherProfession = trimmedOrNone(field("createMotherProfession"));
        f.guardianName = trimmedOrNone(field("createGuardianName"));
        f.guardianProfession = trimmedOrNone(field("createGuardianProfession"));
        f.contactAddress = trimmedOrNone(field("createAddress"));
        f.contactPhone = trimmedOrNone(field("createPhone"));
        // The UUID is preferred; the route id stands in when the class has none.
        // enrollExistingStudent() picks the class id the same way.
        f.classRoomId = classRoom->apiUuid().value_or(classRoom->routeId());
        f.classRoom = classRoom->toJson();
        f.degreeSchoolId = *degreeSchoolId;
        f.schoolYearId = SchoolYearModel::resolveApiRouteId(m_currentSchoolYear);
        const StudentsLocalFirstDataSource source(StudentsRemoteDataSource{ApiClient()});
        const StudentModel created = co_await source.createStudent(f);
        if (!self) co_return;
        // Started without waiting and tied to the cubit instead of this form, because the form may
        // be closed by m_onCreated while the list is still loading.
        if (auto* cubit = Scope::of<StudentsCubit>(this)) QCoro::connect(cubit->refresh(), cubit, [] {});
        // resetForm() refreshes while m_submitting is still true, so the second refresh() after
        // clearing the flag is what enables the fields again.
        resetForm();
        m_submitting = false;
        refresh();
        // A student kept for later is said to be waiting, not taken for one the server has.
        SnackBar::show(this, created.pendingSync
                                 ? QStringLiteral("Élève ajouté avec succès (en attente de synchronisation)")
                                 : QStringLiteral("Élève ajouté avec succès"));
        // Comes last because the callback may destroy the form; nothing after it touches a member.
        if (m_onCreated) m_onCreated();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached only after a caught failure, since each successful or declined path has already
    // returned.
    m_submitting = false;
    refresh();
}

// Shows who owns the number and asks whether this is the same person. The student is taken by
// value, so the coroutine has its own copy for as long as the dialog is open. Any result other
// than Accepted counts as no.
QCoro::Task<bool> CreateStudentForm::confirmExistingStudent(StudentModel student) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("existingStudentDialog"));
    dialog->setWindowTitle(QStringLiteral("Élève déjà enregistré"));
    // On mobile 90 % of the window, otherwise 520, and never under 280: a 400 px window gives 360,
    // while a 300 px one gives 270 and is raised to 280.
    const int width = ResponsiveHelper::isMobile(this) ? int(ResponsiveHelper::windowWidth(this) * 0.9) : 520;
    dialog->setFixedWidth(std::max(280, width));
    auto* outer = new QVBoxLayout(dialog);
    QLabel* title = PlainLabel::create(QStringLiteral("🏫 Élève déjà enregistré"), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    // Only the text and the cards scroll. The buttons are added to the outer layout, so they stay
    // reachable however many registrations are listed.
    QVBoxLayout* column = ScrollingColumn::addTo(outer);
    QWidget* body = column->parentWidget();
    column->addWidget(PlainLabel::create(
        QStringLiteral("Ce matricule correspond à un élève déjà enregistré. Vérifiez qu'il s'agit bien de la même "
                       "personne ci-dessous. Si oui, confirmez l'inscription dans la nouvelle classe : l'ancienne "
                       "inscription active sera désactivée automatiquement (même école ou autre école, même année ou "
                       "autre année)."),
        body));
    column->addWidget(profileCard(student, body));
    if (student.registrations && !student.registrations->isEmpty()) {
        column->addWidget(heading(QStringLiteral("Inscriptions existantes"), body));
        for (const RegistrationModel& r : *student.registrations) column->addWidget(registrationCard(r, body));
    }
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* no = new QPushButton(QStringLiteral("Non, annuler"), dialog);
    no->setObjectName(QStringLiteral("existingNoButton"));
    connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(no);
    auto* yes = new QPushButton(QStringLiteral("Oui, inscrire"), dialog);
    yes->setObjectName(QStringLiteral("existingYesButton"));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(yes);
    outer->addLayout(buttons);
    const int result = co_await Dialogs::open(dialog);
    co_return result == QDialog::Accepted;
}

// Moves the found student into the chosen class after confirmation. It does not touch
// m_submitting, which createStudent() sets and clears around it, and it reports problems by
// throwing to that caller.
QCoro::Task<> CreateStudentForm::enrollExistingStudent(ClassRoomModel classRoom) {
    QPointer self(this);
    if (!m_existingStudent) co_return;
    // A copy, because the code below still needs the student after several waits and resetForm()
    // empties the member. The registrations pointer passed for the motif also points into this
    // copy.
    const StudentModel student = *m_existingStudent;
    const bool confirmed = co_await confirmExistingStudent(student);
    // A refusal leaves m_existingStudent in place, so the next save leads straight back to the
    // confirmation.
    if (!self || !confirmed) co_return;
    // createStudent() has tested this already, but the confirmation was open in between, so the
    // state is read again.
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (!degreeSchools || !degreeSchools->state())
        throw ApiException(QStringLiteral("Veuillez sélectionner un degré scolaire"));
    // Enrolment cannot go on without a current school year, unlike the creation of a new student.
    // The second test below also refuses a year for which no API id can be resolved.
    if (!m_currentSchoolYear) throw ApiException(QStringLiteral("Année scolaire courante introuvable"));
    const QPointer<QWidget> context(this);
    const std::optional<QString> degreeSchoolId = co_await StudentClassCascade::resolveDegreeSchoolRouteId(context);
    if (!self) co_return;
    const std::optional<QString> schoolYearId = SchoolYearModel::resolveApiRouteId(m_currentSchoolYear);
    if (!schoolYearId) throw ApiException(QStringLiteral("Année scolaire courante introuvable (UUID requis)"));
    // The UUID when the student has one, otherwise the numeric id as text.
    const QString studentId = student.uuid.value_or(QString::number(student.id));
    const QString motif =
        StudentClassChangeMotif::forClassChange(student.registrations ? &*student.registrations : nullptr);
    const QString classId = classRoom.apiUuid().value_or(classRoom.routeId());
    const QString yearId = *schoolYearId;
    const StudentsLocalFirstDataSource source(StudentsRemoteDataSource{ApiClient()});
    const StudentModel enrolled =
        co_await source.enrollExistingStudent(classId, yearId, studentId, degreeSchoolId, motif);
    if (!self) co_return;
    if (auto* cubit = Scope::of<StudentsCubit>(this)) QCoro::connect(cubit->refresh(), cubit, [] {});
    // The message uses the returned model, not the form, so the form can be emptied first. The
    // callback again comes last, and createStudent() checks that the form still exists on return.
    resetForm();
    SnackBar::success(this, enrolled.displayName() + QStringLiteral(" inscrit(e) dans la classe avec succès"));
    if (m_onCreated) m_onCreated();
}

// Empties the sheet for the next student. The current school year is kept, as it does not depend
// on the student.
void CreateStudentForm::resetForm() {
    // Clearing the number would otherwise call onMatriculeChanged() and refresh a half-reset form.
    // The block lasts until the method ends.
    const QSignalBlocker block(m_matricule);
    for (QLineEdit* field : std::as_const(m_fields)) field->clear();
    m_matricule->clear();
    m_gender.reset();
    m_birthDate.reset();
    m_existingStudent.reset();
    // Errors are wiped after the fields are cleared, because a row that is still watching its
    // field may check the now empty text and report it as required.
    m_matriculeRow->setError({});
    for (auto [row, newOnly] : std::as_const(m_rows)) row->setError({});
    m_cascade->resetSelection();
    refresh();
}

// Rebuilds the notice from nothing: old cards are removed first, and without a found student the
// area is hidden and left empty.
void CreateStudentForm::refreshNotice() {
    LayoutClearing::deleteLater(m_noticeLayout);
    m_notice->setVisible(m_existingStudent.has_value());
    if (!m_existingStudent) return;
    const StudentModel& student = *m_existingStudent;
    m_noticeLayout->addWidget(profileCard(student, m_notice));
    if (student.registrations && !student.registrations->isEmpty()) {
        m_noticeLayout->addWidget(heading(QStringLiteral("Inscriptions dans d'autres écoles / classes"), m_notice));
        for (const RegistrationModel& r : *student.registrations)
            m_noticeLayout->addWidget(registrationCard(r, m_notice));
    }
    QFrame* box = tintedCard(m_notice, QStringLiteral("existingStudentHint"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->addWidget(PlainLabel::create(QStringLiteral("Élève existant : choisissez le niveau, l'option et la classe, puis "
                                              "validez. Aucun nouveau matricule ne sera créé."),
                               box));
    m_noticeLayout->addWidget(box);
}

// Brings the widgets in line with the members and the window width. It may be called at any time
// after construction and repeatedly, and it changes no student data itself.
void CreateStudentForm::refresh() {
    const bool mobile = ResponsiveHelper::isMobile(this);
    const bool existing = m_existingStudent.has_value();
    m_title->setAlignment(mobile ? Qt::AlignLeft : Qt::AlignHCenter);

    m_matricule->setEnabled(!m_submitting && !m_lookingUp);
    m_lookupStack->setCurrentIndex(m_lookingUp ? 1 : 0);
    m_lookupButton->setEnabled(!m_submitting);
    // The route id of the displayed student is kept as a property, so the cards are rebuilt only
    // when another student appears or the current one goes, not on each resize. No student matches
    // the unset property, as both read as empty text.
    if (m_notice->property("shownFor").toString() != (existing ? m_existingStudent->routeId() : QString())) {
        m_notice->setProperty("shownFor", existing ? m_existingStudent->routeId() : QString());
        refreshNotice();
    }
    for (auto [row, newOnly] : std::as_const(m_rows)) {
        // For an existing student the new-only rows are hidden but not cleared, so what was typed
        // comes back if the number is changed.
        row->setVisible(!(newOnly && existing));
        row->field()->setEnabled(!m_submitting);
        // Only text fields get the dotted line, and none on mobile. The birth date button and the
        // gender list are rows too, but have texts of their own.
        if (auto* field = qobject_cast<QLineEdit*>(row->field()))
            field->setPlaceholderText(mobile ? QString() : IdentificationSheetRow::dots());
    }
    m_parentsHeading->setVisible(!existing);
    m_birthDateButton->setText(m_birthDate
                                   ? m_birthDate->toString(QStringLiteral("dd/MM/yyyy"))
                                   : (mobile ? QStringLiteral("Choisir une date") : IdentificationSheetRow::dots()));
    // "male" gives index 0 and "female" index 1. Without a choice, -1 makes the list show its
    // placeholder.
    m_genderCombo->setCurrentIndex(m_gender ? m_genderCombo->findData(*m_gender) : -1);
    m_cascade->setHostBusy(m_submitting);

    m_saveButton->setEnabled(!m_submitting);
    m_cancelButton->setEnabled(!m_submitting);
    m_saveButton->setText(m_submitting
                              ? QStringLiteral("Enregistrement...")
                              : (existing ? QStringLiteral("Inscrire l'élève") : QStringLiteral("Enregistrer")));
    // Mobile: the save button over a full-width "Annuler"; elsewhere a right-aligned row.
    if (m_actions->property("mobile").isNull() || m_actions->property("mobile").toBool() != mobile) {
        // The property remembers the layout in place, and being unset at first it forces the
        // initial build. Deleting the taken items frees only the layout entries and the stretch;
        // the buttons belong to the card and are added again below.
        m_actions->setProperty("mobile", mobile);
        while (m_actions->count()) delete m_actions->takeAt(0);
        if (mobile) {
            m_actions->setDirection(QBoxLayout::TopToBottom);
            m_actions->addWidget(m_saveButton);
            m_actions->addWidget(m_cancelButton);
            // Full width under the save button, outlined so it is not taken for it.
            m_cancelButton->setProperty("variant", QStringLiteral("outlined"));
        } else {
            m_actions->setDirection(QBoxLayout::LeftToRight);
            m_actions->addStretch();
            m_actions->addWidget(m_cancelButton);
            m_actions->addWidget(m_saveButton);
            m_cancelButton->setProperty("variant", QStringLiteral("text"));
        }
        // The style sheet reads the variant when the button is polished.
        m_cancelButton->style()->unpolish(m_cancelButton);
        m_cancelButton->style()->polish(m_cancelButton);
    }
}
