/*
 * Lets the user choose a class and a gender and passes both to the students cubit. The choices
 * live in m_selectedClass and m_selectedGender, where an empty optional means no restriction, and
 * refresh() redraws the widgets from them. The first show starts initialise(), which copies the
 * cubit's current filters and then has loadFilterData() fetch the classes. The list is touched
 * only by applyFilters(); closing the dialog drops the choices.
 */
#include "features/students/presentation/widgets/students_filter_dialog.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/loading_indicator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct GenderChoice {
    const char* label;
    const char* value;  // nullptr: every gender
};
// The entry without a value must stay first, because refresh() selects index 0 when no gender is
// chosen. The labels are decoded as UTF-8 for the accent in "Féminin"; the values are plain ASCII.
constexpr GenderChoice kGenders[] = {{"Tous", nullptr}, {"Masculin", "male"}, {"Féminin", "female"}, {"Autre", "other"}};

}  // namespace

// Both cubits may be null: each use checks for that, and the dialog then opens without preset
// filters or without classes.
StudentsFilterDialog::StudentsFilterDialog(StudentsCubit* students, DegreeSchoolCubit* degreeSchools, QWidget* parent)
    : QDialog(parent), m_students(students), m_degreeSchools(degreeSchools) {
    setObjectName(QStringLiteral("studentsFilterDialog"));
    setWindowTitle(QStringLiteral("Filtres"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Filtres"), body);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto* close = new QToolButton(body);
    close->setObjectName(QStringLiteral("filterCloseButton"));
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    m_errorBanner = new QLabel(body);
    m_errorBanner->setObjectName(QStringLiteral("filterError"));
    m_errorBanner->setTextFormat(Qt::PlainText);
    m_errorBanner->setWordWrap(true);
    m_errorBanner->setStyleSheet(QStringLiteral("QLabel{background:#FDECEA;color:#B3261E;border-radius:8px;padding:8px;}"));
    column->addWidget(m_errorBanner);

    m_spinner = new LoadingIndicator(body);
    m_spinner->setObjectName(QStringLiteral("filterLoading"));
    m_spinner->setFixedHeight(40);
    column->addWidget(m_spinner);

    m_fields = new QWidget(body);
    auto* fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("Classe"), m_fields));
    m_classCombo = new QComboBox(m_fields);
    m_classCombo->setObjectName(QStringLiteral("filterClassCombo"));
    fields->addWidget(m_classCombo);
    fields->addWidget(new QLabel(QStringLiteral("Sexe"), m_fields));
    m_genderCombo = new QComboBox(m_fields);
    m_genderCombo->setObjectName(QStringLiteral("filterGenderCombo"));
    for (const GenderChoice& g : kGenders)
        m_genderCombo->addItem(QString::fromUtf8(g.label), g.value ? QVariant(QString::fromLatin1(g.value)) : QVariant());
    fields->addWidget(m_genderCombo);
    column->addWidget(m_fields);
    // activated comes from the user's choice alone. refresh() clears and refills this combo box,
    // and a signal that also followed changes made by code would overwrite m_selectedClass at that
    // moment.
    connect(m_classCombo, &QComboBox::activated, this, [this] {
        const QVariant id = m_classCombo->currentData();
        m_selectedClass = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    connect(m_genderCombo, &QComboBox::activated, this, [this] {
        const QVariant value = m_genderCombo->currentData();
        m_selectedGender = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), body);
    reset->setObjectName(QStringLiteral("filterResetButton"));
    reset->setFlat(true);
    connect(reset, &QPushButton::clicked, this, &StudentsFilterDialog::clearFilters);
    buttons->addWidget(reset);
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), body);
    apply->setObjectName(QStringLiteral("filterApplyButton"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &StudentsFilterDialog::applyFilters);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    column->addStretch();

    scroll->setWidget(body);
    outer->addWidget(scroll);

    // The parent is measured when there is one, since the dialog itself has not been shown yet. On
    // mobile the dialog takes nine tenths of the window width, so 400 gives 360; elsewhere it is
    // 500 wide.
    const bool mobile = ResponsiveHelper::getDeviceType(parent ? parent : this) == DeviceType::mobile;
    const int width = mobile ? int(ResponsiveHelper::windowWidth(parent ? parent : this) * 0.9) : 500;
    setMaximumWidth(width);
    resize(width, 320);
    refresh();
}

void StudentsFilterDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps its choices and its classes instead of
    // starting over.
    if (m_started) return;
    m_started = true;
    // After the first frame, as the list state may change while the dialog opens.
    QTimer::singleShot(0, this, &StudentsFilterDialog::initialise);
}

void StudentsFilterDialog::initialise() {
    try {
        if (m_students) {
            m_selectedClass = m_students->state().filterClassRoomId;
            m_selectedGender = m_students->state().filterGender;
        }
        // Shows the preset gender at once. The preset class has no entry yet, so its combo box
        // stays on "Toutes les classes" until the classes arrive.
        refresh();
        QCoro::connect(loadFilterData(), this, [] {});
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("❌ Erreur lors de l'initialisation des filtres: ") + QString::fromUtf8(e.what()));
    }
}

// Without a selected school there is nothing to ask for, and the class combo box keeps its single
// general entry. A failure leaves m_classes as it was and shows the banner, so the gender filter
// still works.
QCoro::Task<> StudentsFilterDialog::loadFilterData() {
    QPointer self(this);
    const std::optional<DegreeSchoolModel> school = m_degreeSchools ? m_degreeSchools->state() : std::nullopt;
    if (!school) co_return;
    m_loading = true;
    m_error.reset();
    refresh();
    // The API uuid is preferred, and the route id stands in when the school has none.
    const QString degreeSchoolId = school->apiUuid().value_or(school->routeId());
    try {
        const AcademicStructureRemoteDataSource source;
        ClassRoomsContextModel context = co_await source.getClassRoomsContext(degreeSchoolId);
        // The dialog may have been closed and destroyed during the request; past this point
        // members are written.
        if (!self) co_return;
        m_classes = std::move(context.classRooms);
    } catch (const std::exception& e) {
        // Logged before the check on self, as it uses no member and the failure is worth recording
        // even when the dialog is gone.
        Log::error(QStringLiteral("❌ Erreur lors du chargement des données de filtres: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        m_error = UserFacingError::message(e);
    }
    m_loading = false;
    refresh();
}

void StudentsFilterDialog::applyFilters() {
    // The task is tied to the cubit and not to the dialog, because accept() closes the dialog
    // while the list may still be loading.
    if (m_students) QCoro::connect(m_students->applyFilters(m_selectedClass, m_selectedGender, std::nullopt, std::nullopt), m_students, [] {});
    accept();
}

// Resets the choices in the dialog only; the list keeps its filters until "Appliquer" is pressed.
void StudentsFilterDialog::clearFilters() {
    m_selectedClass.reset();
    m_selectedGender.reset();
    refresh();
}

// Safe to repeat at any stage, as it reads the members and never changes the two choices. The
// fields are hidden during loading, so no choice can be made in a combo box about to be refilled.
void StudentsFilterDialog::refresh() {
    m_errorBanner->setVisible(m_error.has_value());
    if (m_error) m_errorBanner->setText(QStringLiteral("⚠ ") + *m_error);
    m_spinner->setVisible(m_loading);
    m_fields->setVisible(!m_loading);

    m_classCombo->clear();
    m_classCombo->addItem(QStringLiteral("Toutes les classes"), QVariant());
    for (const ClassRoomModel& room : std::as_const(m_classes))
        m_classCombo->addItem(room.displayClassAbbrevLabel(), QVariant::fromValue(room.id));
    // Index 0 is the general entry, so classes with ids 7 and 9 sit at 1 and 2, and a selected 9
    // gives 2. findData() returns -1 for an id not in the list; the first entry is then shown
    // while m_selectedClass keeps its value, which lets a preset class appear once the classes are
    // loaded.
    const int classIndex = m_selectedClass ? m_classCombo->findData(QVariant::fromValue(*m_selectedClass)) : 0;
    m_classCombo->setCurrentIndex(classIndex < 0 ? 0 : classIndex);
    // The gender entries are fixed, so only the position is updated; a value that matches none of
    // them shows "Tous".
    const int genderIndex = m_selectedGender ? m_genderCombo->findData(*m_selectedGender) : 0;
    m_genderCombo->setCurrentIndex(genderIndex < 0 ? 0 : genderIndex);
}
