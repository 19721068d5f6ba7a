/*
 * Shows a student's record as a numbered identification sheet and lets staff edit it in place. One
 * chain of conversions serves both display and save: a student becomes row texts, the texts become
 * update fields, and the fields become a request body. The body of the sheet as filled is kept in
 * m_edit, so a save can send just what changed. Filling the widgets and redrawing them are
 * separate steps: the sync methods set values, then refresh applies the mode, and it has to run
 * after a change of m_editing, m_saving, m_gender or m_student. The network work runs in
 * coroutines that hold a QPointer to the tab and test it after a wait before touching members.
 */
#include "features/students/presentation/widgets/student_info_tab.h"

#include "features/students/presentation/utils/student_form_rules.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/student_class_cascade.h"

#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/api_id.h"
#include "core/utils/class_labels.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/student_class_change_motif.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/identification_sheet_row.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the read before a save and the one after it, so both return the parts the sheet draws
// on: the person with the birth, the address, and the registrations with class, level, option and
// year. A row fed by another relation needs it added here, or the comparison would see that row as
// empty.
constexpr StaticText kDetailRelations =
    u"user,person.birth,studentID,address,registrations,registrations.classRoom,registrations.classRoom.level,"
    u"registrations.classRoom.option,registrations.schoolYear";

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(0, 12, 0, 4);
    return label;
}

// An absent value and an empty one look the same in a row.
QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

std::optional<QString> notEmpty(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    return value;
}

// Each text row of the sheet and the key of the body its value is sent under.
struct RowKey {
    // The object name of the row's line edit, which is also its key in m_fields and in rowTexts.
    const char* field;
    const char* key;
};
// Birth place and birth date share the key "birth", so a change to either one puts both rows in
// the check made after the save. Gender and class are not listed because they have no text row;
// saveChanges checks them apart.
constexpr RowKey kRowKeys[] = {
    {"infoLastName", "last_name"},          {"infoMiddleName", "middle_name"},
    {"infoFirstName", "first_name"},        {"infoBirthPlace", "birth"},
    {"infoBirthDate", "birth"},             {"infoNationality", "nationality"},
    {"infoProvince", "origin_province"},    {"infoDistrict", "origin_district"},
    {"infoTerritory", "origin_territory"},  {"infoSector", "origin_sector"},
    {"infoVillage", "origin_village"},      {"infoLanguages", "languages_spoken"},
    {"infoPreviousSchool", "previous_school"}, {"infoFatherName", "father_name"},
    {"infoFatherProfession", "father_profession"}, {"infoMotherName", "mother_name"},
    {"infoMotherProfession", "mother_profession"}, {"infoGuardianName", "guardian_name"},
    {"infoGuardianProfession", "guardian_profession"}, {"infoAddress", "contact_address"},
    {"infoPhone", "contact_phone"},
};

// An unlisted field gives an empty key. A new text row therefore needs its entry in kRowKeys, or
// saveChanges cannot tell that its value was sent.
QString bodyKeyOf(const QString& field) {
    for (const RowKey& r : kRowKeys)
        if (field == QLatin1String(r.field)) return QString::fromLatin1(r.key);
    return {};
}

// Expects the values genderValue returns. "other" has a label here although the combo does not
// offer it, so a student recorded that way still reads correctly in view mode. No gender gives an
// empty text, and the row shows its dots.
QString genderLabel(const std::optional<QString>& gender) {
    if (gender == QStringLiteral("male")) return QStringLiteral("Masculin");
    if (gender == QStringLiteral("female")) return QStringLiteral("Féminin");
    if (gender == QStringLiteral("other")) return QStringLiteral("Autre");
    return QString();
}

// Called for the text rows at each refresh, so both modes set every property. The empty style
// sheet is what takes the underline off again when editing starts.
void styleField(QLineEdit* field, bool editable) {
    field->setReadOnly(!editable);
    field->setPlaceholderText(IdentificationSheetRow::dots());
    field->setFrame(editable);
    field->setStyleSheet(editable ? QString() : QStringLiteral("QLineEdit{border:none;border-bottom:1px solid palette(mid);"
                                                               "background:transparent;}"));
}

}  // namespace

// The order matters: the rows are built first, the conflict labels are drawn from them, then the
// values are filled in and the mode is applied. The student parameter is moved into m_student, so
// the body reads the member and not the parameter.
StudentInfoTab::StudentInfoTab(StudentModel student, UpdatedCallback onStudentUpdated, bool readOnly, QWidget* parent)
    : QWidget(parent), m_student(std::move(student)), m_onStudentUpdated(std::move(onStudentUpdated)),
      m_readOnly(readOnly) {
    setObjectName(QStringLiteral("studentInfoTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("infoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    scroll->setWidget(content);

    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    auto* header = new QHBoxLayout;
    m_header->addLayout(header, 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_header->addLayout(actions);
    auto* title = new QLabel(QStringLiteral("Fiche d'identification"), content);
    title->setObjectName(QStringLiteral("infoTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    FontScale::scale(titleFont, 1.2);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    m_editButton = new QToolButton(content);
    m_editButton->setObjectName(QStringLiteral("infoEditButton"));
    m_editButton->setIcon(AppIcons::icon(QStringLiteral("edit")));
    m_editButton->setIconSize(QSize(20, 20));
    m_editButton->setToolTip(QStringLiteral("Modifier"));
    m_editButton->setAutoRaise(true);
    connect(m_editButton, &QToolButton::clicked, this, &StudentInfoTab::startEditing);
    header->addWidget(m_editButton);
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), content);
    m_cancelButton->setObjectName(QStringLiteral("infoCancelButton"));
    m_cancelButton->setFlat(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &StudentInfoTab::cancelEditing);
    actions->addWidget(m_cancelButton);
    m_saveButton = new QPushButton(QStringLiteral("Enregistrer"), content);
    m_saveButton->setObjectName(QStringLiteral("infoSaveButton"));
    m_saveRing = new BusyButtonRing(m_saveButton, 18, 2.0);
    // The click starts the coroutine without waiting for it. A second click during a save does
    // nothing, because saveChanges returns at once when m_saving is set.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { QCoro::connect(saveChanges(), this, [] {}); });
    actions->addWidget(m_saveButton);
    column->addLayout(m_header);

    column->addWidget(heading(QStringLiteral("Renseignements sur l'élève"), content));
    // addTextRow appends to m_rows, so last() is the row just made and it is laid out at once.
    // Labels go through fromUtf8 because some hold characters outside ASCII, such as "N°". Without
    // an edit label, the view label serves both modes.
    const auto add = [&](const char* name, const char* label, const char* editLabel = nullptr) {
        QLineEdit* field = addTextRow(QString::fromLatin1(name), QString::fromUtf8(label),
                                      QString::fromUtf8(editLabel ? editLabel : label), content);
        column->addWidget(m_rows.last().row);
        return field;
    };
    add("infoLastName", "1. NOM");
    add("infoMiddleName", "2. POST-NOM");
    add("infoFirstName", "3. PRENOM");
    add("infoBirthPlace", "4. LIEU DE NAISSANCE");
    add("infoBirthDate", "5. DATE DE NAISSANCE");

    // The page order is relied on by refresh: index 0 is the read-only text, index 1 the combo.
    m_genderStack = new QStackedWidget(content);
    m_genderView = new QLineEdit(m_genderStack);
    m_genderView->setObjectName(QStringLiteral("infoGenderView"));
    styleField(m_genderView, false);
    m_genderStack->addWidget(m_genderView);
    // Only the values the server keeps are offered: a choice the save could not send would be
    // reported as saved while the server keeps the old one.
    m_genderCombo = new QComboBox(m_genderStack);
    // A student recorded as "other" finds no entry here, so the combo shows its placeholder while
    // m_gender keeps "other" until the user picks a value.
    m_genderCombo->setObjectName(QStringLiteral("infoGenderCombo"));
    m_genderCombo->setPlaceholderText(IdentificationSheetRow::dots());
    m_genderCombo->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_genderCombo->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    // activated fires on a user's choice and not on setCurrentIndex, so refresh can move the combo
    // without writing back to m_gender.
    connect(m_genderCombo, &QComboBox::activated, this, [this] { m_gender = m_genderCombo->currentData().toString(); });
    m_genderStack->addWidget(m_genderCombo);
    m_genderStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_genderRow = new IdentificationSheetRow(QStringLiteral("6. SEXE"), m_genderStack, content);
    column->addWidget(m_genderRow);

    add("infoNationality", "7. NATIONALITE");
    add("infoProvince", "8. PROVINCE D'ORIGINE");
    add("infoDistrict", "9. DISTRICT D'ORIGINE");
    add("infoTerritory", "10. TERRITOIRE D'ORIGINE");
    add("infoSector", "11. SECTEUR D'ORIGINE");
    add("infoVillage", "12. VILLAGE D'ORIGINE");
    add("infoLanguages", "13. LANGUES PARLEES");

    // The read-only class row and the cascade hold the same place in the sheet; refresh shows one
    // and hides the other.
    m_classView = new QLineEdit(content);
    m_classView->setObjectName(QStringLiteral("infoClassView"));
    styleField(m_classView, false);
    m_classViewRow = new IdentificationSheetRow(QStringLiteral("14. CLASSE"), m_classView, content);
    column->addWidget(m_classViewRow);
    m_cascade = new StudentClassCascade(StudentClassCascade::Host::infoTab, content);
    column->addWidget(m_cascade);

    // From here on the edit labels are two numbers higher: view mode goes from 14 to 15, edit mode
    // resumes at 17, which leaves 14 to 16 for the cascade that replaces the single class row.
    add("infoPreviousSchool", "15. ECOLE DE PROVENANCE", "17. ECOLE DE PROVENANCE");
    column->addWidget(heading(QStringLiteral("Renseignements sur les parents et tuteurs"), content));
    add("infoFatherName", "16. NOM DU PERE", "18. NOM DU PERE");
    add("infoFatherProfession", "17. PROFESSION", "19. PROFESSION");
    add("infoMotherName", "18. NOM DE LA MERE", "20. NOM DE LA MERE");
    add("infoMotherProfession", "19. PROFESSION", "21. PROFESSION");
    add("infoGuardianName", "20. TUTEUR ACTUEL", "22. TUTEUR ACTUEL");
    add("infoGuardianProfession", "21. PROFESSION", "23. PROFESSION");
    add("infoAddress", "22. ADRESSE", "24. ADRESSE");
    add("infoPhone", "23. N° TELEPHONE", "25. N° TELEPHONE");
    column->addStretch();

    // A conflict names each field as its row does, without the row's number.
    QHash<QString, QString> labels{{QStringLiteral("birth"), QStringLiteral("NAISSANCE")},
                                   {QStringLiteral("gender"), QStringLiteral("SEXE")}};
    // "birth" is set beforehand, so neither of its two rows overwrites the common name. For the
    // others, section drops what precedes the first ". ": "8. PROVINCE D'ORIGINE" becomes
    // "PROVINCE D'ORIGINE".
    for (const TextRow& row : std::as_const(m_rows)) {
        const QString key = bodyKeyOf(row.field->objectName());
        if (!labels.contains(key)) labels.insert(key, row.viewLabel.section(QStringLiteral(". "), 1));
    }
    m_edit.setLabels(std::move(labels));

    syncControllersFromStudent(m_student);
    refresh();
    // Runs in the background; the sheet does not wait for it, since the year is needed only for a
    // class change.
    QCoro::connect(loadCurrentSchoolYear(), this, [] {});
}

// Registers the row twice: m_rows keeps the display order for validation, labels and messages,
// m_fields finds the line edit by name for filling and reading. The name has to match a key of
// rowTexts.
QLineEdit* StudentInfoTab::addTextRow(const QString& name, const QString& viewLabel, const QString& editLabel,
                                      QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    TextRow row{viewLabel, editLabel, field, new IdentificationSheetRow(viewLabel, field, parent)};
    // The check captures the line edit and reads its text when it runs, so it judges what is typed
    // at that moment.
    row.row->setCheck([field] { return rowError(field); });
    m_rows.append(row);
    m_fields.insert(name, field);
    return field;
}

// Returns a copy, so the result stays usable after the student it came from is replaced.
std::optional<RegistrationModel> StudentInfoTab::activeRegistration(const StudentModel& student) {
    const RegistrationModel* current = student.currentRegistration();
    if (!current) return std::nullopt;
    return *current;
}

// Empty parts are left out before joining, so an avenue without a commune shows alone, with no
// trailing comma.
QString StudentInfoTab::contactAddressDisplay(const StudentModel& student) {
    if (student.contactAddress && !student.contactAddress->isEmpty()) return *student.contactAddress;
    if (!student.address) return QString();
    QStringList parts;
    for (const QString& part : {student.address->avenue, student.address->commune})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(", "));
}

void StudentInfoTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // On a phone "Annuler" and "Enregistrer" go on their own line under the title, each read whole.
    m_header->setDirection(ResponsiveHelper::isMobile(this) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

QString StudentInfoTab::classDisplayLabel(const StudentModel& student) {
    const std::optional<RegistrationModel> registration = activeRegistration(student);
    // A registration that carries only a class id has no titles to show, so the label is empty
    // even though syncClassSelectionFromStudent still records that class.
    if (!registration || !registration->classRoom) return QString();
    const ClassRoomModel& room = *registration->classRoom;
    // The level and the option, then the class, each once (the app's class label rule).
    const QString classTitle = room.classTitleLabel() == QLatin1String("-") ? QString() : room.classTitleLabel();
    return ClassLabels::compose(room.level ? room.level->title : QString(), room.option ? room.option->title : QString(),
                                classTitle, QStringLiteral(" - "));
}

// Brings short and long forms to one value: "M" and "male" both give "male", which is the data of
// the combo's entry, so findData can select it. The comparison is case-sensitive, and any other
// text gives none.
std::optional<QString> StudentInfoTab::genderValue(const StudentModel& student) {
    const QString raw = student.person ? student.person->gender.value_or(QString()) : QString();
    if (raw == QLatin1String("M") || raw == QLatin1String("male")) return QStringLiteral("male");
    if (raw == QLatin1String("F") || raw == QLatin1String("female")) return QStringLiteral("female");
    if (raw == QLatin1String("other")) return QStringLiteral("other");
    return std::nullopt;
}

// The ISO form is tried first, then the day-first form: "2010-03-05" and "05/03/2010" both give 5
// March 2010. A day that does not exist, such as "30/02/2010", fails both and gives none.
std::optional<QDate> StudentInfoTab::parseBirthDate(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

// Feeds both the widgets and the body a save is compared with. The birth date text must stay in a
// form parseBirthDate reads, because bodyOf sends these texts back through fieldsFrom and gets no
// fields from a date it cannot read.
QHash<QString, QString> StudentInfoTab::rowTexts(const StudentModel& s) {
    return {
        {QStringLiteral("infoLastName"), s.person ? s.person->lastName : QString()},
        {QStringLiteral("infoMiddleName"), s.person ? text(s.person->middleName) : QString()},
        {QStringLiteral("infoFirstName"), s.person ? s.person->firstName : QString()},
        {QStringLiteral("infoBirthPlace"), s.birth ? s.birth->displayPlace() : QString()},
        // Without a known date the row stays empty: nothing is made up and sent back.
        {QStringLiteral("infoBirthDate"), s.birth ? DateTimeFormat::formatDate(s.birth->dateText()) : QString()},
        {QStringLiteral("infoNationality"), text(s.nationality)},
        {QStringLiteral("infoProvince"), text(s.originProvince)},
        {QStringLiteral("infoDistrict"), text(s.originDistrict)},
        {QStringLiteral("infoTerritory"), text(s.originTerritory)},
        {QStringLiteral("infoSector"), text(s.originSector)},
        {QStringLiteral("infoVillage"), text(s.originVillage)},
        {QStringLiteral("infoLanguages"), text(s.languagesSpoken)},
        {QStringLiteral("infoPreviousSchool"), text(s.previousSchool)},
        {QStringLiteral("infoFatherName"), text(s.fatherName)},
        {QStringLiteral("infoFatherProfession"), text(s.fatherProfession)},
        {QStringLiteral("infoMotherName"), text(s.motherName)},
        {QStringLiteral("infoMotherProfession"), text(s.motherProfession)},
        {QStringLiteral("infoGuardianName"), text(s.guardianName)},
        {QStringLiteral("infoGuardianProfession"), text(s.guardianProfession)},
        {QStringLiteral("infoAddress"), contactAddressDisplay(s)},
        {QStringLiteral("infoPhone"), text(s.contactPhone)},
    };
}

// Used for the typed texts and, through bodyOf, for a student's record. As both sides pass through
// the same conversion, a row left alone gives the same value on each side and does not count as a
// change.
std::optional<StudentUpdateFields> StudentInfoTab::fieldsFrom(const QHash<QString, QString>& texts,
                                                              std::optional<QString> gender) {
    // A name missing from the map reads as an empty text, so a misspelt one would look like a row
    // the user cleared.
    const auto field = [&texts](const char* name) { return texts.value(QString::fromLatin1(name)); };
    StudentUpdateFields f;
    f.lastName = field("infoLastName");
    f.firstName = field("infoFirstName");
    f.middleName = notEmpty(field("infoMiddleName"));
    f.gender = std::move(gender);
    f.birthPlace = notEmpty(field("infoBirthPlace"));
    const QString birthText = field("infoBirthDate").trimmed();
    // An empty date is accepted and leaves birthDate unset. Only a text that is there and does not
    // read, such as "31/02/2010", stops the conversion.
    if (!birthText.isEmpty()) {
        f.birthDate = parseBirthDate(birthText);
        if (!f.birthDate) return std::nullopt;
    }
    f.nationality = field("infoNationality");
    f.originProvince = field("infoProvince");
    f.originDistrict = field("infoDistrict");
    f.originTerritory = field("infoTerritory");
    f.originSector = field("infoSector");
    f.originVillage = field("infoVillage");
    f.languagesSpoken = field("infoLanguages");
    f.previousSchool = field("infoPreviousSchool");
    f.fatherName = field("infoFatherName");
    f.fatherProfession = field("infoFatherProfession");
    f.motherName = field("infoMotherName");
    f.motherProfession = field("infoMotherProfession");
    f.guardianName = field("infoGuardianName");
    f.guardianProfession = field("infoGuardianProfession");
    f.contactAddress = field("infoAddress");
    f.contactPhone = field("infoPhone");
    return f;
}

// When the record's own date does not read, the result is an empty body, not an error.
JsonObject StudentInfoTab::bodyOf(const StudentModel& student) {
    const std::optional<StudentUpdateFields> f = fieldsFrom(rowTexts(student), genderValue(student));
    return f ? StudentsRemoteDataSource::updateBody(*f) : JsonObject();
}

// Overwrites the text rows, the gender and the class selection, so it runs only when nothing typed
// has to be kept: on construction, on a new record outside editing, on cancel and after a
// completed save. The gender and class widgets show the new values only once refresh has run.
void StudentInfoTab::syncControllersFromStudent(const StudentModel& s) {
    const QHash<QString, QString> texts = rowTexts(s);
    // Every key of rowTexts needs a field built by the constructor: value() returns a null pointer
    // for an unknown name, and it is used straight away.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) m_fields.value(it.key())->setText(it.value());
    m_gender = genderValue(s);
    syncClassSelectionFromStudent(s);
    // What a save compares with: the sheet as it was filled.
    m_edit.load(bodyOf(s), s.updatedAt);
}

void StudentInfoTab::syncClassSelectionFromStudent(const StudentModel& s) {
    const std::optional<RegistrationModel> registration = activeRegistration(s);
    std::optional<qint64> level, option, classRoom;
    if (registration && registration->classRoom) {
        const ClassRoomModel& room = *registration->classRoom;
        // The id held by the class itself comes first; the nested level's id serves only when that
        // one is missing. The option follows the same rule.
        if (room.levelId) level = room.levelId;
        else if (room.level) level = room.level->id;
        if (room.optionId) option = room.optionId;
        else if (room.option) option = room.option->id;
        classRoom = room.id;
    } else if (registration) {
        // With only the id of the class known, level and option stay unset in the cascade.
        classRoom = registration->classRoomId;
    }
    m_cascade->setSelection(level, option, classRoom);
    // The class as recorded, kept apart from the cascade's selection so that saveChanges can tell
    // whether another one was chosen.
    m_recordedClass = classRoom;
}

void StudentInfoTab::setStudent(StudentModel student) {
    // Computed before the move below, as it compares the new record with the one still held.
    const bool differs = student.routeId() != m_student.routeId() || student.updatedAt != m_student.updatedAt ||
                         !(student == m_student);
    // Stored even during editing, while the widgets and the comparison base stay as they were. A
    // cancel then shows this newer record and not the one editing began with.
    m_student = std::move(student);
    if (m_editing || !differs) return;
    syncControllersFromStudent(m_student);
    refresh();
}

void StudentInfoTab::startEditing() {
    if (m_readOnly) return;
    m_editing = true;
    // Puts the cascade back on the recorded class before refresh makes it visible; its lists are
    // loaded afterwards.
    syncClassSelectionFromStudent(m_student);
    refresh();
    QCoro::connect(m_cascade->loadFormFilterData(), this, [] {});
}

void StudentInfoTab::cancelEditing() {
    // A running save will still write to the widgets and flags, so leaving edit mode has to wait
    // for its end.
    if (m_saving) return;
    m_editing = false;
    m_cascade->clearValidation();
    clearRowErrors();
    syncControllersFromStudent(m_student);
    refresh();
}

QCoro::Task<> StudentInfoTab::loadCurrentSchoolYear() {
    QPointer self(this);
    const CurrentSchoolYearRemoteDataSource source;
    // Without it, the class change fetches it again when it needs it.
    std::optional<SchoolYearModel> year = co_await source.getCurrentSchoolYearOrNone();
    // The tab may have been destroyed during the request, so self is tested before the member is
    // written. A missing year leaves the member unset.
    if (self && year) m_currentSchoolYear = std::move(year);
}

// Looks first at what is already known, the registration's year or reference and the year loaded
// earlier, and asks the server only when these give no id. The registration is taken by value
// because the coroutine can suspend, and a reference might not outlive the wait.
QCoro::Task<std::optional<QString>> StudentInfoTab::resolveSchoolYearApiRouteId(std::optional<RegistrationModel> registration) {
    QPointer self(this);
    std::optional<SchoolYearModel> yearObject;
    std::optional<QString> yearRef;
    if (registration) {
        yearObject = registration->schoolYear;
        yearRef = registration->schoolYearRef;
    }
    if (auto resolved = SchoolYearModel::resolveApiRouteId(yearObject, m_currentSchoolYear, yearRef)) co_return resolved;
    try {
        const CurrentSchoolYearRemoteDataSource source;
        SchoolYearModel year = co_await source.getCurrentSchoolYear();
        // Copied before year is moved into the member. The year is kept there even when its uuid
        // is not valid, but only a valid one is returned.
        const std::optional<QString> uuid = year.uuid;
        if (self) m_currentSchoolYear = std::move(year);
        if (JsonParse::isUuid(uuid)) co_return uuid;
    } catch (const std::exception&) {
    }
    // A failed request and an unusable id end alike with none; the caller turns that into its own
    // message.
    co_return std::nullopt;
}

std::optional<QString> StudentInfoTab::rowError(const QLineEdit* field) {
    // The create form's rules: a name and a first name, a birth date that reads and that a pupil
    // can have.
    const QString name = field->objectName();
    // The rules work on the trimmed text, so a last name of spaces counts as empty. They run in
    // order and the first message wins: required, then length, then date.
    const QString value = field->text().trimmed();
    if ((name == QLatin1String("infoLastName") || name == QLatin1String("infoFirstName")) && value.isEmpty())
        return StudentFormRules::kRequired;
    if (std::optional<QString> tooLong = StudentFormRules::lengthError(value)) return tooLong;
    // An empty birth date is valid. "2010-02-30" gets the format message, while a real date goes
    // on to birthDateError.
    if (name == QLatin1String("infoBirthDate") && !value.isEmpty()) {
        const std::optional<QDate> date = parseBirthDate(value);
        return date ? StudentFormRules::birthDateError(*date)
                    : std::optional<QString>(QStringLiteral("Date invalide : AAAA-MM-JJ ou JJ/MM/AAAA"));
    }
    return std::nullopt;
}

bool StudentInfoTab::validateEdit() {
    // Each refusal shows on its row, and goes as soon as the row is valid; the first one is
    // brought into view.
    QList<QWidget*> refused;
    // Goes through all the rows without stopping at the first refusal, so the user sees every
    // message at once.
    for (const TextRow& row : std::as_const(m_rows))
        if (!row.row->validate()) refused << row.row;
    // Run before the result is combined: placed after && in the return, the cascade would show no
    // messages while a text row is refused.
    const bool cascade = m_cascade->validate();
    if (!refused.isEmpty()) {
        auto* first = qobject_cast<IdentificationSheetRow*>(FormErrorReveal::topmost(this, refused));
        if (first) FormErrorReveal::reveal(first, first->field());
    }
    return refused.isEmpty() && cascade;
}

void StudentInfoTab::clearRowErrors() {
    for (const TextRow& row : std::as_const(m_rows)) row.row->setError(QString());
}

// Saves in a fixed order: validate, compare with the server's current record, send the changed
// fields, enrol in the new class if one was chosen, read the student again, then compare that
// record with what was sent. The first two guards make a call outside edit mode or during another
// save do nothing.
QCoro::Task<> StudentInfoTab::saveChanges() {
    QPointer self(this);
    if (!m_editing || m_saving) co_return;
    if (!validateEdit()) co_return;
    m_saving = true;
    refresh();
    // Copied because setStudent can replace m_student while a request is running; all the steps
    // must address the same student.
    const QString studentId = m_student.routeId();
    const StudentsRemoteDataSource remote{ApiClient()};
    StudentModel saved;
    // What the save sends, to be found again in what the server then holds.
    QHash<QString, QString> sent;
    std::optional<QString> sentGender;
    std::optional<qint64> sentClass;
    try {
        QHash<QString, QString> texts;
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) texts.insert(it.key(), it.value()->text());
        const std::optional<StudentUpdateFields> f = fieldsFrom(texts, m_gender);
        // validateEdit has already refused an unreadable date; this test also protects the
        // dereference of f below.
        if (!f)
            throw ApiException(QStringLiteral("Date de naissance invalide : saisissez-la au format AAAA-MM-JJ ou "
                                              "JJ/MM/AAAA."));
        // Only what the person changed goes, checked against the student as the server holds it now.
        const EditedRecord::Reread reread = [remote, studentId]() -> QCoro::Task<EditedRecord::Snapshot> {
            // Built by bodyOf like the comparison base, so the two can be compared key by key. The
            // lambda is itself a coroutine: its captures live in the closure reread, which stays
            // in this frame while check is awaited.
            const StudentModel now = co_await remote.getStudentDetail(studentId, kDetailRelations);
            co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
        };
        const QString url = ApiEndpoints::studentDetail(ApiId::normalize(studentId));
        const JsonObject mine = StudentsRemoteDataSource::updateBody(*f);
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return;
        // Without a body nothing is sent. Only m_saving is reset, so the tab stays in edit mode
        // with the typed values.
        if (!body) {
            m_saving = false;
            refresh();
            co_return;
        }
        for (const TextRow& row : std::as_const(m_rows)) {
            const QString key = bodyKeyOf(row.field->objectName());
            // Only rows whose key is in the body are remembered. If just the phone changed, a
            // different nationality found on the server afterwards is not reported as a value that
            // was lost.
            if (body->contains(key.toStdString())) sent.insert(row.field->objectName(), row.field->text().trimmed());
        }
        if (body->contains("gender")) sentGender = StudentsRemoteDataSource::normalizeGender(m_gender);
        // The class choice and the recorded class are read together before the update request, so
        // the enrolment step works on the values as they stood then.
        const std::optional<qint64> selectedClass = m_cascade->selectedClass();
        const std::optional<qint64> recordedClass = m_recordedClass;
        const std::optional<ClassRoomModel> classRoom = m_cascade->selectedClassRoom();

        // The identity goes before the class. If the enrolment below then fails, this update has
        // already been made on the server, although the tab stays in edit mode and shows the
        // error.
        saved = co_await remote.updateStudent(studentId, *body);
        if (!self) co_return;

        // With class 12 recorded, choosing 12 enrols nobody and choosing 15 does; with no class
        // recorded, any choice enrols. No selection skips the step.
        if (selectedClass && (!recordedClass || *selectedClass != *recordedClass)) {
            if (!classRoom) throw ApiException(QStringLiteral("Veuillez sélectionner une classe valide"));
            const std::optional<RegistrationModel> registration = activeRegistration(saved);
            const std::optional<QString> schoolYearId = co_await resolveSchoolYearApiRouteId(registration);
            if (!self) co_return;
            if (!JsonParse::isUuid(schoolYearId))
                throw ApiException(QStringLiteral("Année scolaire introuvable (identifiant UUID requis)"));
            auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
            if (!degreeSchools || !degreeSchools->state())
                throw ApiException(QStringLiteral("Veuillez sélectionner un degré scolaire"));
            const QPointer<QWidget> context(this);
            const std::optional<QString> degreeSchoolId =
                co_await StudentClassCascade::resolveDegreeSchoolRouteId(context);
            if (!self) co_return;
            // Must be worked out before the enrolment overwrites saved, since it is given a
            // pointer to the registrations inside it.
            const QString motif = StudentClassChangeMotif::forClassChange(saved.registrations ? &*saved.registrations : nullptr);
            const QString classId = classRoom->apiUuid().value_or(classRoom->routeId());
            const QString yearId = *schoolYearId;
            const StudentsLocalFirstDataSource localFirst(remote);
            saved = co_await localFirst.enrollExistingStudent(classId, yearId, studentId, degreeSchoolId, motif);
            if (!self) co_return;
            // Set only once the enrolment has succeeded, so the later check on the class applies
            // only when a change was really asked for.
            sentClass = selectedClass;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_saving = false;
        refresh();
        SnackBar::show(this, UserFacingError::message(e));
        co_return;
    }
    // Has its own try because the changes are already saved: in the block above, a failed read
    // would be reported as a failed save.
    try {
        StudentModel fresh = co_await remote.getStudentDetail(studentId, kDetailRelations);
        saved = std::move(fresh);
    } catch (const std::exception&) {
        // the record of the save itself is shown instead
    }
    if (!self) co_return;
    m_student = saved;
    m_editing = false;
    m_saving = false;
    m_cascade->clearValidation();
    clearRowErrors();
    // Has to come before the comparison below, which reads the fields: from here they hold the
    // server's values, and what was typed survives only in sent.
    syncControllersFromStudent(m_student);
    refresh();
    // The sheet now shows what the server holds; a value sent that it did not keep is said, not
    // reported as saved.
    QStringList unkept;
    for (const TextRow& row : std::as_const(m_rows)) {
        const auto it = sent.constFind(row.field->objectName());
        if (it == sent.constEnd()) continue;
        const QString now = row.field->text().trimmed();
        // Dates are compared as dates, so "05/03/2010" typed and "2010-03-05" shown count as
        // equal. Other rows must match exactly once trimmed: "kin" kept for "Kin" is reported.
        const bool same = row.field->objectName() == QLatin1String("infoBirthDate")
                              ? parseBirthDate(now) == parseBirthDate(*it)
                              : now.compare(*it, Qt::CaseSensitive) == 0;
        if (!same) unkept << row.viewLabel;
    }
    // Both sides are normalised before the comparison, so two spellings of the same gender are not
    // reported.
    if (sentGender && StudentsRemoteDataSource::normalizeGender(m_gender) != sentGender) unkept << m_genderRow->labelText();
    // m_recordedClass was set again from the saved record by the sync above, so this compares the
    // class now held with the one requested.
    if (sentClass && m_recordedClass != sentClass) unkept << m_classViewRow->labelText();
    if (m_onStudentUpdated) m_onStudentUpdated(saved);
    // The callback belongs to the owner and may have destroyed the tab, hence one more test before
    // this is used.
    if (!self) co_return;
    if (!unkept.isEmpty()) {
        SnackBar::error(this, unkeptMessage(unkept));
        co_return;
    }
    SnackBar::show(this, QStringLiteral("Modifications enregistrées avec succès"));
}

QString StudentInfoTab::unkeptMessage(const QStringList& rowLabels) {
    return QStringLiteral("Le serveur n'a pas enregistré : ") + rowLabels.join(QStringLiteral(", ")) +
           QStringLiteral(". La fiche montre ce qu'il contient.");
}

QStringList StudentInfoTab::rowLabels() const {
    QStringList out;
    const QList<IdentificationSheetRow*> rows = findChildren<IdentificationSheetRow*>();
    for (IdentificationSheetRow* row : rows)
        if (row->isVisibleTo(this)) out << row->labelText();
    return out;
}

// Derives the widgets' state from the flags and from m_student, and can be repeated freely. It
// does not touch the content of the text rows, which is why typed values survive the refresh at
// the start of a save and after a failed one.
void StudentInfoTab::refresh() {
    const bool editing = m_editing && !m_readOnly;
    m_editButton->setVisible(!m_readOnly && !editing);
    m_cancelButton->setVisible(editing);
    m_saveButton->setVisible(editing);
    m_cancelButton->setEnabled(!m_saving);
    m_saveRing->setBusy(m_saving);
    m_saveButton->setEnabled(!m_saving);
    for (const TextRow& row : std::as_const(m_rows)) {
        styleField(row.field, editing);
        row.row->setLabel(editing ? row.editLabel : row.viewLabel);
    }
    m_genderStack->setCurrentIndex(editing ? 1 : 0);
    m_genderView->setText(genderLabel(m_gender));
    // -1 clears the selection, both when no gender is set and when findData does not find the
    // value in the list.
    m_genderCombo->setCurrentIndex(m_gender ? m_genderCombo->findData(*m_gender) : -1);
    m_genderCombo->setEnabled(!m_saving);
    // Taken from the stored student and not from the cascade, so a class that is merely selected
    // does not show here before it is saved.
    m_classView->setText(classDisplayLabel(m_student));
    m_classViewRow->setVisible(!editing);
    m_cascade->setVisible(editing);
    m_cascade->setHostBusy(m_saving);
}
