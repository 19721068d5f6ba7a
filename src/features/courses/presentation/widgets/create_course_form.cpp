/*
 * A form that creates one course, creates several at once, or edits an existing one, depending on
 * its config. The choices live in members: a handler changes them, refresh() and
 * refreshAttachment() then rewrite the widgets from them, and loadStudyDomainContext() fetches the
 * domains of the class now chosen. save() validates, turns the chosen numbers into API identifiers
 * and takes one of three sending paths. Loads and saves are coroutines, so after a wait they check
 * that the form still exists, and a load also checks that no newer one has begun.
 */
#include "features/courses/presentation/widgets/create_course_form.h"

#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/domain/education_base_policy.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/domain/course_class_label.h"
#include "features/courses/presentation/widgets/course_bulk_rows.h"
#include "features/courses/presentation/widgets/course_form_error_line.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/widgets/numeric_field.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>


namespace {

using CourseFormErrors::errorLine;
using CourseFormErrors::showError;

// Sizes the box by a minimum of 8 characters and not by its longest entry, so a long class or
// domain name does not widen the form.
QComboBox* combo(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// The identifier sent to the server for a record: its API uuid when it has one, its route id
// otherwise. Loading the domains, saving and bodyOf all go through it, so one record is named the
// same way in each.
template <typename Record>
QString apiIdOf(const Record& r) {
    return r.apiUuid().value_or(r.routeId());
}

// "Algèbre" with "ALG" gives "Algèbre (ALG)"; an absent or empty abbreviation leaves the title
// alone, without empty brackets.
QString withAbbreviation(const QString& title, const std::optional<QString>& abbreviation) {
    const QString a = abbreviation.value_or(QString());
    return a.isEmpty() ? title : title + QStringLiteral(" (") + a + QStringLiteral(")");
}

// Two absent or two empty texts do not count as equal. Otherwise records that both lack a uuid
// would be taken for the same one.
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a && b && !a->isEmpty() && a->compare(*b, Qt::CaseInsensitive) == 0;
}

// Matches a record by number, or by a text reference against its uuid, API uuid or route id. An id
// of 0 means no number and is skipped, so it cannot match a record whose own id is 0. The uuids
// are compared without regard to case, the route id exactly.
template <typename Record>
bool recordNamed(const Record& r, qint64 id, const std::optional<QString>& ref) {
    if (id != 0 && r.id == id) return true;
    return sameText(r.uuid, ref) || sameText(r.apiUuid(), ref) || (ref && r.routeId() == *ref);
}

// Tells whether a level or option belongs to the section. Any one of three links is enough: the
// degree's number when it is not 0, its reference text equal to the section's route id, or the
// nested degree with that route id. Records may carry just one of these.
template <typename Record>
bool degreeOf(const Record& r, qint64 degreeId, const std::optional<QString>& degreeText,
              const DegreeModel& section) {
    const QString route = section.routeId();
    return (degreeId != 0 && degreeId == section.id) || (degreeText && *degreeText == route) ||
           (r.degree && r.degree->routeId() == route);
}

// Gives the suffix of a chip's object name, for example "courseLinkChip_subDomain". The return
// after the switch covers a value outside the enumeration.
const char* linkKey(CourseDomainLink link) {
    switch (link) {
    case CourseDomainLink::none:
        return "none";
    case CourseDomainLink::domain:
        return "domain";
    case CourseDomainLink::subDomain:
        return "subDomain";
    }
    return "none";
}

}  // namespace

// Builds the widgets for the chosen mode, copies the course or the initial choice into the
// members, then calls refresh() to show them. The mode depends on the config, so m_config has to
// be filled before isBulkMode() or usesDegreeSchoolContext() is asked. Fields that a mode does not
// use are not created, which is why later code tests their pointers.
CreateCourseForm::CreateCourseForm(CreateCourseFormConfig config, QWidget* parent)
    : QFrame(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("courseForm"));
    setFrameShape(QFrame::StyledPanel);
    // Its close icon and "Annuler" wait for a save on the wire: reopened meanwhile, the form would
    // send the course again.
    WriteInFlight::markForm(this);
    if (m_config.course) {
        // What a save compares with: the course as it was loaded.
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("level_id"), QStringLiteral("Niveau")},
                          {QStringLiteral("option_id"), QStringLiteral("Option")},
                          {QStringLiteral("study_domain_id"), QStringLiteral("Domaine d'étude")},
                          {QStringLiteral("study_sub_domain_id"), QStringLiteral("Sous-domaine")}});
        // The snapshot is taken from the loaded course before any widget exists, in the same form
        // of body that save() builds, so that the two can be compared key by key.
        m_edit.load(bodyOf(*m_config.course), m_config.course->updatedAt);
    }
    m_compact = compact();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("courseFormScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    // Created without a parent because setWidget hands its ownership to the scroll area.
    auto* body = new QWidget;
    m_scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    const int margin = m_compact ? 8 : 16;
    column->setContentsMargins(margin, margin, margin, margin);

    auto* top = new QHBoxLayout;
    const bool edit = m_config.course.has_value();
    m_heading = new QLabel(edit           ? QStringLiteral("Modifier le cours")
                           : isBulkMode() ? QStringLiteral("Ajouter plusieurs cours")
                                          : QStringLiteral("Nouveau cours"),
                           body);
    m_heading->setObjectName(QStringLiteral("courseFormTitle"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    if (!m_config.embedded && !m_compact) FontScale::scale(bold, 1.2);
    m_heading->setFont(bold);
    top->addWidget(m_heading, 1);
    top->addWidget(HomeIconButton::create(
        QStringLiteral("courseFormClose"), QStringLiteral("close"), QStringLiteral("Fermer"),
        [this] {
            if (m_config.onCancel) m_config.onCancel();
        },
        body));
    column->addLayout(top);
    m_hint = new QLabel(usesDegreeSchoolContext() ? QStringLiteral("Niveau, option, puis les titres des cours.")
                                                  : QStringLiteral("Renseignez les champs comme sur la fiche élève."),
                        body);
    m_hint->setObjectName(QStringLiteral("courseFormHint"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    // Bulk mode has no title field; the titles come from the rows of m_bulk.
    if (!isBulkMode()) {
        m_title = new CustomTextField(
            QStringLiteral("Titre *"),
            {.hint = QStringLiteral("Ex: Mathématiques"),
             .validator =
                 [](const QString& t) {
                     return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis"))
                                                  : std::nullopt;
                 },
             .prefixIcon = QStringLiteral("title")});
        m_title->setObjectName(QStringLiteral("courseTitleField"));
        column->addWidget(m_title);
    }

    // Class choice: one list of the section's classes, or a level then an option.
    if (usesDegreeSchoolContext()) {
        column->addWidget(new QLabel(QStringLiteral("Niveau *"), body));
        m_levelCombo = combo(QStringLiteral("courseLevelCombo"), body);
        column->addWidget(m_levelCombo);
        m_levelError = errorLine(QStringLiteral("courseLevelError"), body);
        column->addWidget(m_levelError);
        column->addWidget(new QLabel(QStringLiteral("Option *"), body));
        m_optionCombo = combo(QStringLiteral("courseOptionCombo"), body);
        column->addWidget(m_optionCombo);
        m_optionError = errorLine(QStringLiteral("courseOptionError"), body);
        column->addWidget(m_optionError);
        // The activated signal comes from a person's choice and not from setCurrentIndex, and
        // m_filling also keeps the handler quiet while refreshClassChoice() rewrites the list. The
        // entry's data holds the level's number, so the position in the list does not matter.
        connect(m_levelCombo, &QComboBox::activated, this, [this](int i) {
            if (!m_filling && i >= 0) chooseLevel(m_levelCombo->itemData(i).toLongLong());
        });
        connect(m_optionCombo, &QComboBox::activated, this, [this](int i) {
            if (!m_filling && i >= 0) chooseOption(m_optionCombo->itemData(i).toLongLong());
        });
    } else {
        column->addWidget(new QLabel(QStringLiteral("Classe *"), body));
        m_classCombo = combo(QStringLiteral("courseClassCombo"), body);
        column->addWidget(m_classCombo);
        m_classError = errorLine(QStringLiteral("courseClassError"), body);
        column->addWidget(m_classError);
        // The entry's data is the class's comboKey, a text standing for level and option together;
        // chooseClassKey() looks it up again among the classes on offer.
        connect(m_classCombo, &QComboBox::activated, this, [this](int i) {
            if (!m_filling && i >= 0) chooseClassKey(m_classCombo->itemData(i).toString());
        });
    }

    // Attachment to a study domain or sub-domain.
    m_attachment = new QFrame(body);
    m_attachment->setObjectName(QStringLiteral("courseAttachment"));
    m_attachment->setFrameShape(QFrame::StyledPanel);
    auto* attach = new QVBoxLayout(m_attachment);
    attach->addWidget(new QLabel(QStringLiteral("Rattachement (optionnel)"), m_attachment));
    m_chipRow = new QWidget(m_attachment);
    auto* chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    // The order must follow the numeric values of CourseDomainLink: refreshAttachment() reads chip
    // i as the link with value i and uses the link's value as the index in the combo. An entry
    // moved here would light the wrong chip.
    const QList<std::pair<CourseDomainLink, QString>> links{{CourseDomainLink::none, QStringLiteral("Aucun")},
                                                            {CourseDomainLink::domain, QStringLiteral("Domaine")},
                                                            {CourseDomainLink::subDomain, QStringLiteral("Sous-domaine")}};
    m_linkCombo = combo(QStringLiteral("courseLinkCombo"), m_attachment);
    m_linkCombo->setPlaceholderText(QStringLiteral("Type de rattachement"));
    for (const auto& [link, label] : links) {
        auto* chip = new Chip(label, true, m_chipRow);
        chip->setObjectName(QStringLiteral("courseLinkChip_") + QLatin1String(linkKey(link)));
        chips->addWidget(chip);
        m_linkChips << chip;
        // A chip is only ever switched on: unselecting does nothing.
        connect(chip, &QAbstractButton::clicked, this, [this, chosen = link] { applyLink(chosen); });
        m_linkCombo->addItem(label, int(link));
    }
    chips->addStretch(1);
    attach->addWidget(m_chipRow);
    attach->addWidget(m_linkCombo);
    connect(m_linkCombo, &QComboBox::activated, this, [this](int i) {
        if (!m_filling && i >= 0) applyLink(CourseDomainLink(m_linkCombo->itemData(i).toInt()));
    });
    m_domainCombo = combo(QStringLiteral("courseDomainCombo"), m_attachment);
    attach->addWidget(m_domainCombo);
    m_domainError = errorLine(QStringLiteral("courseDomainError"), m_attachment);
    attach->addWidget(m_domainError);
    m_subDomainCombo = combo(QStringLiteral("courseSubDomainCombo"), m_attachment);
    attach->addWidget(m_subDomainCombo);
    m_subDomainError = errorLine(QStringLiteral("courseSubDomainError"), m_attachment);
    attach->addWidget(m_subDomainError);
    m_subDomainNote = new QLabel(QStringLiteral("Le domaine parent est déduit automatiquement."), m_attachment);
    m_subDomainNote->setObjectName(QStringLiteral("courseSubDomainNote"));
    m_subDomainNote->setWordWrap(true);
    attach->addWidget(m_subDomainNote);
    m_domainsProgress = new QProgressBar(m_attachment);
    m_domainsProgress->setObjectName(QStringLiteral("courseDomainsProgress"));
    // An empty range from 0 to 0 makes the bar a busy indicator, as the progress of the loads is
    // not known.
    m_domainsProgress->setRange(0, 0);
    m_domainsProgress->setMaximumHeight(3);
    m_domainsProgress->setTextVisible(false);
    attach->addWidget(m_domainsProgress);
    column->addWidget(m_attachment);
    connect(m_domainCombo, &QComboBox::activated, this, [this](int i) {
        if (m_filling || i < 0) return;
        m_domainId = m_domainCombo->itemData(i).toLongLong();
        // Once a person has chosen, the course's own attachment is no longer matched or kept:
        // keepsUnmatchedAttachment() answers false, and the next load checks the chosen number
        // against the new lists.
        m_attachmentTouched = true;
        refreshAttachment();
    });
    connect(m_subDomainCombo, &QComboBox::activated, this, [this](int i) {
        if (m_filling || i < 0) return;
        m_subDomainId = m_subDomainCombo->itemData(i).toLongLong();
        m_attachmentTouched = true;
        refreshAttachment();
    });

    // One maximum exists for a single new course only. Bulk rows carry their own, and the update
    // sent when editing has none.
    if (!edit && !isBulkMode()) {
        m_periodMax = new CustomTextField(
            QStringLiteral("Max par période (optionnel)"),
            {.hint = QStringLiteral("Ex: 10"),
             .validator =
                 [](const QString& t) {
                     const QString trimmed = t.trimmed();
                     // Blank passes because the maximum is optional. "10" passes as well, while
                     // "0" and "2.5" are refused; save() reads the text with the same function, so
                     // the two agree.
                     if (trimmed.isEmpty() || CourseBulkRows::positiveWhole(trimmed)) return std::optional<QString>();
                     return std::optional(QStringLiteral("Entrez un nombre entier positif"));
                 },
             .keyboardType = KeyboardType::number,
             .prefixIcon = QStringLiteral("grid_view"),
             .numeric = CourseBulkRows::maxSpec()});
        m_periodMax->setObjectName(QStringLiteral("coursePeriodMaxField"));
        column->addWidget(m_periodMax);
        auto* note = new QLabel(QStringLiteral("Si renseigné, le max sera appliqué à toutes les périodes du diplôme. "
                                               "Les examens seront automatiquement au double."),
                                body);
        note->setWordWrap(true);
        column->addWidget(note);
    }

    if (isBulkMode()) {
        m_bulk = new CourseBulkRows(body);
        column->addWidget(m_bulk);
        // An edited, added or removed row can change the number of distinct titles, which
        // refresh() writes on the save button.
        connect(m_bulk, &CourseBulkRows::changed, this, [this] { refresh(); });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), body);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("courseFormCancel"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), body);
    m_save->setObjectName(QStringLiteral("courseFormSave"));
    // A maximum that does not read keeps "Enregistrer" off (the bulk rows' too).
    NumericField::setFormAction(this, m_save);
    m_saveRing = new BusyButtonRing(m_save, 16, 2);
    m_saveRing->ring()->setObjectName(QStringLiteral("courseFormSpinner"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_config.onCancel) m_config.onCancel();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    // Initial state.
    if (edit) {
        const CourseModel& course = *m_config.course;
        m_title->setText(course.title);
        // The class may stay empty when the course names a level or option that is neither nested
        // nor found in the lists; the form numbers are then left unset too.
        m_class = classOfCourse(course);
        if (m_class) {
            m_formLevelId = m_class->level.id;
            m_formOptionId = m_class->option.id;
        }
        // The flat number is preferred, then that of the nested record; 0 stands for no number.
        // These values are provisional: once the lists are loaded, matchCourseAttachment()
        // replaces them with the number of the entry that was found.
        m_domainId = course.studyDomainId != 0 ? std::optional(course.studyDomainId)
                     : course.studyDomain      ? std::optional(course.studyDomain->id)
                                               : std::nullopt;
        m_subDomainId = course.studySubDomainId != 0 ? std::optional(course.studySubDomainId)
                        : course.studySubDomain      ? std::optional(course.studySubDomain->id)
                                                     : std::nullopt;
        // The sub-domain wins over the domain, since a course under a sub-domain may name its
        // parent domain as well. An API identifier alone is enough: the link is then subDomain
        // while m_subDomainId is still empty, until the lists can supply the number.
        m_link = (m_subDomainId || course.apiStudySubDomainId()) ? CourseDomainLink::subDomain
                 : m_domainId                                   ? CourseDomainLink::domain
                                                                : CourseDomainLink::none;
    } else if (usesDegreeSchoolContext()) {
        m_formLevelId = m_config.initialLevelId;
        m_formOptionId = m_config.initialOptionId;
        if (m_formLevelId && m_formOptionId) {
            const auto level = CourseClassFilterOptions::findLevelById(m_formLevelId, m_config.levels);
            const auto option = CourseClassFilterOptions::findOptionById(m_formOptionId, m_config.options);
            // The class is set when both numbers are found in the lists. With an unknown option
            // the level stays chosen, and the option list shows no selection.
            if (level && option) m_class = CourseClassFilterOption{*level, *option};
        }
        // Domains handed over by the caller fill the list until the first load replaces them.
        if (m_config.initialStudyDomains && !m_config.initialStudyDomains->isEmpty())
            m_domains = *m_config.initialStudyDomains;
    }
    refresh();
    // Runs once control is back in the event loop, when the code that creates the form has had
    // time to place it among its parents. The timer is tied to the form, so nothing runs if the
    // form is deleted first.
    QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
}

CreateCourseForm::~CreateCourseForm() = default;

// Looks up the section state and follows its changes. A new section alters both the classes on
// offer and the support for study domains, so each change redraws the form and starts a load. The
// first load starts here as well, not in the constructor.
void CreateCourseForm::afterFirstFrame() {
    m_sections = Scope::of<SectionCubit>(this);
    if (m_config.course && !m_class) {
        m_class = classOfCourse(*m_config.course);
    }
    if (m_sections) {
        connect(m_sections, &SectionCubit::changed, this, [this] {
            refresh();
            loadStudyDomainContext();
        });
    }
    refresh();
    loadStudyDomainContext();
}

void CreateCourseForm::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (m_config.embedded) {
        // An embedded form takes at most 72 % of the window's height but may always reach 200: a
        // window 1000 high allows 720, one 250 high would give 180 and so allows 200. Longer
        // content scrolls.
        if (const QWidget* w = window()) setMaximumHeight(std::max(200, int(w->height() * 0.72)));
    }
    const bool now = compact();
    // Redraws just when the compact state flips, since refresh() empties and refills the lists and
    // would be wasted on each pixel of a drag.
    if (now != m_compact) {
        m_compact = now;
        refresh();
    }
}

// ---- derived values -------------------------------------------------------------------------

bool CreateCourseForm::isBulkMode() const { return m_config.allowBulkCreate && !m_config.course; }

// A school identifier made of spaces counts as absent. The answer selects between two sets of
// widgets, a level and an option or one class list, so it has to stay the same for the life of the
// form.
bool CreateCourseForm::usesDegreeSchoolContext() const {
    return m_config.degreeSchoolId && !m_config.degreeSchoolId->trimmed().isEmpty();
}

bool CreateCourseForm::compact() const {
    return ResponsiveHelper::isMobile(this) || ResponsiveHelper::windowWidth(this) < 720;
}

// Before afterFirstFrame() has stored the section state, it is looked up on each call. No state
// found and no section chosen give the same empty result.
std::optional<DegreeModel> CreateCourseForm::section() const {
    if (m_sections) return m_sections->state();
    const auto* sections = Scope::of<SectionCubit>(this);
    return sections ? sections->state() : std::nullopt;
}

// The list entry for the chosen number comes first, then the level held by m_class. The second
// source matters for an edited course whose level is nested in it but missing from the lists.
std::optional<LevelModel> CreateCourseForm::resolvedFormLevel() const {
    if (auto l = CourseClassFilterOptions::findLevelById(m_formLevelId, m_config.levels)) return l;
    if (m_class) return m_class->level;
    return std::nullopt;
}

std::optional<OptionModel> CreateCourseForm::resolvedFormOption() const {
    if (auto o = CourseClassFilterOptions::findOptionById(m_formOptionId, m_config.options)) return o;
    if (m_class) return m_class->option;
    return std::nullopt;
}

// The number comes from the level list when the form works within a school, and from the chosen
// class otherwise.
std::optional<qint64> CreateCourseForm::selectedLevelId() const {
    if (usesDegreeSchoolContext()) return m_formLevelId;
    return m_class ? std::optional(m_class->level.id) : std::nullopt;
}

std::optional<qint64> CreateCourseForm::selectedOptionId() const {
    if (usesDegreeSchoolContext()) return m_formOptionId;
    return m_class ? std::optional(m_class->option.id) : std::nullopt;
}

// Empty when the level cannot be resolved; save() then stops with a message instead of sending a
// course without its class.
std::optional<QString> CreateCourseForm::levelApiId() const {
    if (auto l = resolvedFormLevel()) return apiIdOf(*l);
    if (auto l = CourseClassFilterOptions::findLevelById(selectedLevelId(), m_config.levels)) return apiIdOf(*l);
    return std::nullopt;
}

std::optional<QString> CreateCourseForm::optionApiId() const {
    if (auto o = resolvedFormOption()) return apiIdOf(*o);
    if (auto o = CourseClassFilterOptions::findOptionById(selectedOptionId(), m_config.options)) return apiIdOf(*o);
    return std::nullopt;
}

// Decides whether the attachment is offered, loaded, validated and sent. No option means no. The
// degree comes from the section when the form has no school, then from the level, then from the
// option; the first one found is put to EducationBasePolicy, which may also receive an empty
// degree.
bool CreateCourseForm::supportsStudyDomainForSelection() const {
    const std::optional<OptionModel> option = resolvedFormOption();
    if (!option) return false;
    std::optional<DegreeModel> degree;
    if (!usesDegreeSchoolContext()) degree = section();
    if (!degree) {
        if (auto level = resolvedFormLevel()) degree = level->degree;
    }
    if (!degree) degree = option->degree;
    return EducationBasePolicy::supportsStudyDomains(degree);
}

// The class must be complete before a link can be chosen: both numbers within a school, one class
// otherwise.
bool CreateCourseForm::canConfigureStudyDomains() const {
    return usesDegreeSchoolContext() ? (m_formLevelId && m_formOptionId) : m_class.has_value();
}

// The levels that belong to the current section; without a section the list is empty, and so is
// the list of classes built from it.
QList<LevelModel> CreateCourseForm::sectionLevels() const {
    const std::optional<DegreeModel> s = section();
    QList<LevelModel> out;
    if (!s) return out;
    for (const LevelModel& l : m_config.levels)
        if (degreeOf(l, l.degreeId, l.degreeRef, *s)) out << l;
    return out;
}

QList<OptionModel> CreateCourseForm::sectionOptions() const {
    const std::optional<DegreeModel> s = section();
    QList<OptionModel> out;
    if (!s) return out;
    for (const OptionModel& o : m_config.options)
        if (degreeOf(o, o.degreeId, o.degreeIdText, *s)) out << o;
    return out;
}

QList<CourseClassFilterOption> CreateCourseForm::classesOffered() const {
    return CourseClassFilterOptions::build(m_config.classCombinations, sectionLevels(), sectionOptions());
}

// An absent or empty list of combinations sets no limit, so all the levels are then offered;
// otherwise just those that occur in a combination.
QList<LevelModel> CreateCourseForm::levelsOffered() const {
    if (m_config.classCombinations && !m_config.classCombinations->isEmpty())
        return CourseClassFilterOptions::levelsWithCombinations(*m_config.classCombinations, m_config.levels);
    return m_config.levels;
}

// Options depend on the level, so none are offered until a known level is chosen.
QList<OptionModel> CreateCourseForm::optionsOffered() const {
    const auto level = CourseClassFilterOptions::findLevelById(m_formLevelId, m_config.levels);
    if (!level) return {};
    return CourseClassFilterOptions::optionsForLevel(m_config.classCombinations, *level, m_config.options);
}

// Finds the class of a course: the nested level and option when present, otherwise the first list
// entry with the same number or reference. A list entry without a uuid is compared by its number
// as text, so a reference "12" finds the level with id 12. Both halves are needed; one alone gives
// no class.
std::optional<CourseClassFilterOption> CreateCourseForm::classOfCourse(const CourseModel& course) const {
    std::optional<LevelModel> level = course.level;
    if (!level && course.levelId != 0) {
        for (const LevelModel& l : m_config.levels) {
            if (l.id == course.levelId || (course.levelRef && l.uuid.value_or(QString::number(l.id)) == *course.levelRef)) {
                level = l;
                break;
            }
        }
    }
    std::optional<OptionModel> option = course.option;
    if (!option && course.optionId != 0) {
        for (const OptionModel& o : m_config.options) {
            if (o.id == course.optionId ||
                (course.optionRef && o.uuid.value_or(QString::number(o.id)) == *course.optionRef)) {
                option = o;
                break;
            }
        }
    }
    if (level && option) return CourseClassFilterOption{*level, *option};
    return std::nullopt;
}

// ---- choices --------------------------------------------------------------------------------

void CreateCourseForm::resetAttachment(bool emptyLists) {
    m_domainId.reset();
    m_subDomainId.reset();
    m_link = CourseDomainLink::none;
    // Counts as a person's choice because the class has changed: the attachment of the loaded
    // course was made for the former class and must not be kept for the new one.
    m_attachmentTouched = true;
    if (emptyLists) {
        m_domains.clear();
        m_subDomains.clear();
    }
}

// A key that is no longer among the classes on offer changes nothing. Otherwise the class and the
// two form numbers are set together, because resolvedFormLevel() and resolvedFormOption() look at
// the numbers first and would go on naming the former class.
void CreateCourseForm::chooseClassKey(const QString& key) {
    const auto chosen = CourseClassFilterOptions::findByKey(key, classesOffered());
    if (!chosen) return;
    m_class = chosen;
    m_formLevelId = chosen->level.id;
    m_formOptionId = chosen->option.id;
    resetAttachment(false);
    refresh();
    loadStudyDomainContext();
}

// Another level has other options, so the option and the class are dropped with it. The call to
// loadStudyDomainContext() is still needed: without an option it clears the attachment, and its
// new request number makes a load under way for the former class come to nothing.
void CreateCourseForm::chooseLevel(qint64 levelId) {
    m_formLevelId = levelId;
    m_formOptionId.reset();
    m_class.reset();
    resetAttachment(true);
    refresh();
    loadStudyDomainContext();
}

void CreateCourseForm::chooseOption(qint64 optionId) {
    m_formOptionId = optionId;
    const auto level = CourseClassFilterOptions::findLevelById(m_formLevelId, m_config.levels);
    const auto option = CourseClassFilterOptions::findOptionById(m_formOptionId, m_config.options);
    // Both records must be found; an old class left in place would otherwise be used by the
    // fallbacks for the level and option.
    if (level && option)
        m_class = CourseClassFilterOption{*level, *option};
    else
        m_class.reset();
    resetAttachment(true);
    refresh();
    loadStudyDomainContext();
}

// Chooses the kind of link. It is refused until the class is complete and while domains load,
// because the lists it would open are then missing or about to be replaced.
void CreateCourseForm::applyLink(CourseDomainLink link) {
    if (!canConfigureStudyDomains() || m_loadingDomains) {
        refreshAttachment();  // puts the chips back as they were
        return;
    }
    m_link = link;
    // Drops the number of the kind not chosen, so at most one of the two stays set; "Aucun" drops
    // both.
    if (link != CourseDomainLink::domain) m_domainId.reset();
    if (link != CourseDomainLink::subDomain) m_subDomainId.reset();
    m_attachmentTouched = true;
    refreshAttachment();
}

// True when an edited course has an attachment nobody has touched and the lists do not contain it.
// With m_subDomainId 7 and a list of 3 and 5 the answer is yes; with 7 in the list it is no. The
// form then shows that the current one is kept, validation asks for no choice and save() leaves
// the link out. Lists that are empty or failed to load count as not containing it, so a failed
// load does not erase the link.
bool CreateCourseForm::keepsUnmatchedAttachment() const {
    if (!m_config.course || m_attachmentTouched) return false;
    if (m_link == CourseDomainLink::subDomain) {
        for (const StudySubDomainModel& s : m_subDomains)
            if (m_subDomainId && s.id == *m_subDomainId) return false;
        return true;
    }
    if (m_link == CourseDomainLink::domain) {
        for (const StudyDomainModel& d : m_domains)
            if (m_domainId && d.id == *m_domainId) return false;
        return true;
    }
    return false;
}

// The course's attachment found in the lists under any of its identities (number, uuid, api id).
void CreateCourseForm::matchCourseAttachment() {
    if (!m_config.course || m_attachmentTouched) return;
    const CourseModel& c = *m_config.course;
    const std::optional<QString> subRef =
        c.studySubDomainRef ? c.studySubDomainRef : (c.studySubDomain ? c.studySubDomain->uuid : std::nullopt);
    // 0 means that neither the course nor its nested record gives a number; recordNamed() then
    // goes by the reference alone.
    const qint64 subId = c.studySubDomainId != 0 ? c.studySubDomainId : (c.studySubDomain ? c.studySubDomain->id : 0);
    const std::optional<QString> domRef =
        c.studyDomainRef ? c.studyDomainRef : (c.studyDomain ? c.studyDomain->uuid : std::nullopt);
    const qint64 domId = c.studyDomainId != 0 ? c.studyDomainId : (c.studyDomain ? c.studyDomain->id : 0);
    // Cleared before the search, so an attachment that is not found leaves no number behind and
    // keepsUnmatchedAttachment() answers true. m_link stays as it was and still tells which kind
    // the course has.
    m_subDomainId.reset();
    m_domainId.reset();
    if (m_link == CourseDomainLink::subDomain) {
        for (const StudySubDomainModel& s : m_subDomains)
            if (recordNamed(s, subId, subRef)) m_subDomainId = s.id;
    } else if (m_link == CourseDomainLink::domain) {
        for (const StudyDomainModel& d : m_domains)
            if (recordNamed(d, domId, domRef)) m_domainId = d.id;
    }
}

int CreateCourseForm::bulkRowCount() const { return m_bulk ? m_bulk->rowCount() : 0; }

// ---- loads ----------------------------------------------------------------------------------

QCoro::Task<> CreateCourseForm::loadStudyDomainContext() {
    // The form may be deleted while a request is on the wire, and a coroutine goes on regardless.
    // The guarded pointer tells it so after each wait.
    QPointer self(this);
    // Each call takes the next number, even one that ends early below. If load 4 is waiting when
    // load 5 starts, the number no longer matches and 4 leaves without touching the lists.
    const int request = ++m_domainLoads;
    // A class without study domains loses lists, numbers and link at once. The loading flag is
    // lowered here because an older load that was overtaken will not do it.
    if (!supportsStudyDomainForSelection()) {
        m_domains.clear();
        m_subDomains.clear();
        m_loadingDomains = false;
        m_domainId.reset();
        m_subDomainId.reset();
        m_link = CourseDomainLink::none;
        refreshAttachment();
        co_return;
    }
    const std::optional<LevelModel> level = resolvedFormLevel();
    const std::optional<OptionModel> option = resolvedFormOption();
    // The option is known at this point, as the support check above requires one, so it is the
    // level that can be missing here.
    if (!level || !option) {
        Log::info(QStringLiteral("Domaines cours: niveau/option API introuvable (level=%1, option=%2)")
                      .arg(m_formLevelId ? QString::number(*m_formLevelId) : QStringLiteral("null"),
                           m_formOptionId ? QString::number(*m_formOptionId) : QStringLiteral("null")));
        m_domains.clear();
        m_subDomains.clear();
        m_domainId.reset();
        m_subDomainId.reset();
        m_loadingDomains = false;
        refreshAttachment();
        co_return;
    }
    const QString levelId = apiIdOf(*level);
    const QString optionId = apiIdOf(*option);
    // While this is set the link cannot be changed, and the busy bar is visible.
    m_loadingDomains = true;
    refreshAttachment();
    try {
        const ApiClient client;
        const StudyDomainsRemoteDataSource domainsSource(client);
        const StudySubDomainsRemoteDataSource subDomainsSource(client);
        const std::optional<QString> relations = QStringLiteral("studyDomain");
        // A QCoro task starts when it is created, so both requests are under way before the first
        // wait, and the total is about the longer of the two rather than their sum.
        auto domainsTask = domainsSource.getStudyDomainsByLevelAndOption(levelId, optionId);
        auto subDomainsTask = subDomainsSource.getByLevelAndOption(levelId, optionId, relations);
        QList<StudyDomainModel> domains = co_await std::move(domainsTask);
        QList<StudySubDomainModel> subDomains = co_await std::move(subDomainsTask);
        // A later choice of class wins: its load alone may fill the lists.
        if (!self || request != m_domainLoads) co_return;
        m_domains = std::move(domains);
        m_subDomains = std::move(subDomains);
        m_loadingDomains = false;
        // An untouched course is matched again under its several identities, since the number it
        // came with may differ from the one in the lists. After a person's choice, or for a new
        // course, the number itself must still be present.
        if (m_config.course && !m_attachmentTouched) {
            matchCourseAttachment();
        } else {
            bool keepDomain = false, keepSub = false;
            for (const StudyDomainModel& d : m_domains) keepDomain = keepDomain || (m_domainId && d.id == *m_domainId);
            for (const StudySubDomainModel& s : m_subDomains)
                keepSub = keepSub || (m_subDomainId && s.id == *m_subDomainId);
            if (!keepDomain) m_domainId.reset();
            if (!keepSub) m_subDomainId.reset();
            // A link whose number has gone from the lists falls back to "Aucun", so the form does
            // not demand a choice the person made for other lists.
            if ((m_link == CourseDomainLink::domain && !m_domainId) ||
                (m_link == CourseDomainLink::subDomain && !m_subDomainId))
                m_link = CourseDomainLink::none;
        }
    } catch (...) {
        // Logged before the check that the form still exists, as nothing here uses a member.
        Log::info(QStringLiteral("Erreur chargement domaines formulaire cours: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self || request != m_domainLoads) co_return;
        // Domains already held, such as those given by the caller, survive a failed load. With
        // none, the sub-domains go too; an untouched course keeps its numbers, so its attachment
        // is kept on saving.
        if (m_domains.isEmpty()) {
            m_subDomains.clear();
            if (m_attachmentTouched || !m_config.course) {
                m_domainId.reset();
                m_subDomainId.reset();
            }
        }
        // Reached by the latest load alone. One that was overtaken has left above, so it cannot
        // lower the flag while its successor is still waiting.
        m_loadingDomains = false;
    }
    refreshAttachment();
}

// ---- save -----------------------------------------------------------------------------------

JsonObject CreateCourseForm::bodyOf(const CourseModel& c) {
    // As the form shows the course: its class and its link named as the lists name them.
    const auto idOf = [](const auto& nested, const std::optional<QString>& ref, qint64 id) -> QString {
        // The nested record comes first, then the reference, then the number, with 0 giving an
        // empty text. apiIdOf() is used for the nested record because save() names its choices
        // that way; a different name for the same record would look like a change.
        if (nested) return apiIdOf(*nested);
        if (ref && !ref->isEmpty()) return *ref;
        return id ? QString::number(id) : QString();
    };
    CourseUpdate update;
    update.title = c.title.trimmed();
    update.levelId = JsonValue::fromQString(idOf(c.level, c.levelRef, c.levelId));
    update.optionId = JsonValue::fromQString(idOf(c.option, c.optionRef, c.optionId));
    const QString sub = idOf(c.studySubDomain, c.studySubDomainRef, c.studySubDomainId);
    const QString domain = idOf(c.studyDomain, c.studyDomainRef, c.studyDomainId);
    // One link at most goes into the body. A course with both a sub-domain and its parent domain
    // gives the sub-domain alone, as save() does, and a course with neither asks for the link to
    // be cleared.
    if (!sub.isEmpty()) update.studySubDomainId = Json(JsonValue::fromQString(sub));
    else if (!domain.isEmpty()) update.studyDomainId = Json(JsonValue::fromQString(domain));
    else update.clearDomainLink = true;
    update.courseUuid = c.uuid;
    return CoursesRemoteDataSource::updateBody(update);
}

// Goes through the fields and shows their messages. In "validate() && ok" the call stands first on
// purpose: with "ok" first, one wrong field would cut the others short and their messages would
// appear one save at a time.
bool CreateCourseForm::validateFields() {
    bool ok = true;
    if (m_title) ok = m_title->validate() && ok;
    if (m_classCombo) {
        // Looks at the visible selection and not at m_class. A class that has dropped out of the
        // list leaves the box empty, and so counts as missing even though the member still holds
        // it.
        const bool shown = m_classCombo->currentIndex() >= 0;
        showError(m_classError, shown ? std::nullopt : std::optional(QStringLiteral("La classe est requise")));
        ok = ok && shown;
    }
    if (m_levelCombo) {
        const bool shown = m_levelCombo->currentIndex() >= 0;
        showError(m_levelError, shown ? std::nullopt : std::optional(QStringLiteral("Le niveau est requis")));
        ok = ok && shown;
    }
    if (m_optionCombo) {
        const bool shown = m_optionCombo->currentIndex() >= 0;
        showError(m_optionError, shown ? std::nullopt : std::optional(QStringLiteral("L'option est requise")));
        ok = ok && shown;
    }
    // An attachment that is kept unmatched has no entry to select, so asking for one would block
    // each save of such a course.
    if (supportsStudyDomainForSelection() && !keepsUnmatchedAttachment()) {
        const bool domainMissing = m_link == CourseDomainLink::domain && m_domainCombo->currentIndex() < 0;
        const bool subMissing = m_link == CourseDomainLink::subDomain && m_subDomainCombo->currentIndex() < 0;
        showError(m_domainError, domainMissing ? std::optional(QStringLiteral("Sélectionnez un domaine")) : std::nullopt);
        showError(m_subDomainError,
                  subMissing ? std::optional(QStringLiteral("Sélectionnez un sous-domaine")) : std::nullopt);
        ok = ok && !domainMissing && !subMissing;
    }
    if (m_periodMax) ok = m_periodMax->validate() && ok;
    if (m_bulk) ok = m_bulk->validate() && ok;
    return ok;
}

// Sends the form once its checks pass. The order matters: m_saving goes up before the first wait,
// refresh() then disables the buttons, and each way out where the form still exists lowers the
// flag again, or the form would stay locked. Errors thrown inside the try block, from its own
// checks as well as from the server, end in one message under which the entries stay.
QCoro::Task<> CreateCourseForm::save() {
    // A second click during the wait finds the flag set and sends nothing.
    if (m_saving) co_return;
    if (!validateFields()) co_return;
    if (!usesDegreeSchoolContext() && !section()) {
        SnackBar::validation(this, QStringLiteral("Aucune section sélectionnée"));
        co_return;
    }
    if (usesDegreeSchoolContext() && (!m_formLevelId || !m_formOptionId)) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner le niveau et l'option"));
        co_return;
    }
    if (!usesDegreeSchoolContext() && !m_class) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner une classe"));
        co_return;
    }
    if (!isBulkMode() && m_title->text().trimmed().isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Veuillez entrer un titre"));
        co_return;
    }
    if (isBulkMode() && m_bulk->distinctCount() == 0) {
        SnackBar::validation(this, QStringLiteral("Ajoutez au moins un titre de cours"));
        co_return;
    }
    QPointer self(this);
    m_saving = true;
    refresh();
    try {
        const std::optional<QString> levelId = levelApiId();
        const std::optional<QString> optionId = optionApiId();
        std::optional<Json> domainId, subDomainId;
        // An untouched attachment the lists could not show is left to the server as it is.
        const bool keepLink = keepsUnmatchedAttachment();
        if (supportsStudyDomainForSelection() && !keepLink) {
            if (m_link == CourseDomainLink::subDomain) {
                // The members hold the list's numbers, while the server is sent the API
                // identifier, so the chosen record is looked up again. Since the branches exclude
                // each other, at most one of the two identifiers is set.
                for (const StudySubDomainModel& s : m_subDomains)
                    if (m_subDomainId && s.id == *m_subDomainId) subDomainId = Json(JsonValue::fromQString(apiIdOf(s)));
            } else if (m_link == CourseDomainLink::domain) {
                for (const StudyDomainModel& d : m_domains)
                    if (m_domainId && d.id == *m_domainId) domainId = Json(JsonValue::fromQString(apiIdOf(d)));
            }
        }
        if (!levelId || !optionId) throw ApiException(QStringLiteral("Classe introuvable pour l'enregistrement"));
        std::optional<qint64> periodMax;
        // A blank field leaves the maximum unset, which differs from an invalid one: that one
        // raises an error.
        if (m_periodMax && !m_periodMax->text().trimmed().isEmpty()) {
            periodMax = CourseBulkRows::positiveWhole(m_periodMax->text());
            if (!periodMax) throw ApiException(QStringLiteral("Le max par période doit être un entier positif"));
        }
        const CoursesRemoteDataSource remote;
        const Json level(JsonValue::fromQString(*levelId));
        const Json option(JsonValue::fromQString(*optionId));
        if (isBulkMode()) {
            CoursesBulkDraft draft;
            // Blank rows and repeated titles are dropped here: "Algèbre", " algèbre " and an empty
            // row make one course. A wrong maximum throws, and the catch block below shows it.
            for (const BulkCourseEntry& e : CourseBulkRows::collectCourses(m_bulk->titles(), m_bulk->maxima()))
                draft.courses.append({e.title, e.periodMax});
            draft.degreeSchoolId = usesDegreeSchoolContext() ? m_config.degreeSchoolId : std::nullopt;
            draft.levelId = level;
            draft.optionId = option;
            draft.studyDomainId = domainId;
            draft.studySubDomainId = subDomainId;
            const QList<CourseModel> created = co_await remote.createCoursesBulk(draft);
            // Checked after the wait and before the form is used again; if the form was closed
            // meanwhile, the courses are created but no message is shown.
            if (!self) co_return;
            SnackBar::success(this, created.size() == 1
                                        ? QStringLiteral("1 cours créé avec succès")
                                        : QString::number(created.size()) + QStringLiteral(" cours créés avec succès"));
        } else if (!m_config.course) {
            // Made once and kept in the form, so a new attempt after an error carries the same
            // uuid as the first and both name the same course.
            if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
            CourseDraft draft;
            draft.degreeSchoolId = usesDegreeSchoolContext() ? m_config.degreeSchoolId : std::nullopt;
            draft.levelId = level;
            draft.optionId = option;
            draft.periodMax = periodMax;
            draft.studyDomainId = domainId;
            draft.studySubDomainId = subDomainId;
            draft.title = m_title->text().trimmed();
            draft.uuid = m_clientUuid;
            co_await remote.createCourse(draft);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Cours créé avec succès"));
        } else {
            const CourseModel& course = *m_config.course;
            CourseUpdate update;
            // "Aucun" chosen by the user, or a class without study domains, clears the link.
            update.clearDomainLink = !keepLink && m_link == CourseDomainLink::none &&
                                     (m_attachmentTouched || !supportsStudyDomainForSelection());
            // The API uuid comes first, then the uuid, then the number as text. The same
            // identifier serves the re-read, the update and the URL handed to m_edit.
            update.courseId = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
            update.levelId = level;
            update.optionId = option;
            update.studyDomainId = domainId;
            update.studySubDomainId = subDomainId;
            update.title = m_title->text().trimmed();
            update.courseUuid = course.uuid;
            // Only what the person changed goes, checked against the course as the server holds it now.
            const QString id = update.courseId;
            // Reads the course again and turns it into a body through bodyOf(), as was done when
            // the form opened, so the two states differ only where the course does. The lambda
            // holds copies of the source and the identifier. A coroutine lambda reads its captures
            // from the lambda object, so this object and the next must outlive the wait; as locals
            // of save() they do.
            const EditedRecord::Reread reread = [remote, id]() -> QCoro::Task<EditedRecord::Snapshot> {
                const std::optional<QString> relations = QStringLiteral("level,option,studyDomain,studySubDomain");
                const CourseModel now = co_await remote.getCourseById(id, relations);
                co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
            };
            const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateCourse(id, std::move(body));
            };
            const QString url = ApiEndpoints::courseDetail(ApiId::normalize(id));
            const JsonObject mine = CoursesRemoteDataSource::updateBody(update);
            const bool sent = co_await m_edit.save(this, url, mine, reread, put);
            if (!self) co_return;
            // Nothing was sent: no success message and no onSaved, and the form is unlocked with
            // its entries in place.
            if (!sent) {
                m_saving = false;
                refresh();
                co_return;
            }
            SnackBar::success(this, QStringLiteral("Cours modifié avec succès"));
        }
        m_saving = false;
        refresh();
        // Comes after the flag is lowered and the widgets are redrawn, since the callback may
        // close the form; no member is read after it returns.
        if (m_config.onSaved) m_config.onSaved();
        co_return;
    } catch (...) {
        // The form can also be gone when an error arrives, and the message needs it as its parent.
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    m_saving = false;
    refresh();
}

// ---- screen ---------------------------------------------------------------------------------

void CreateCourseForm::refresh() {
    // Redraws the form from its members and may be called at any time once the constructor has
    // built the widgets. It starts no load; callers that change the class do that themselves.
    m_hint->setVisible(isBulkMode() && !m_compact);
    if (m_bulk) {
        m_bulk->setCompact(m_compact);
        m_bulk->setSaving(m_saving);
    }
    refreshClassChoice();
    refreshAttachment();
    m_cancel->setEnabled(!m_saving);
    m_saveRing->setBusy(m_saving);
    m_save->setEnabled(!m_saving);
    if (!m_saving) {
        // Three distinct titles give "Enregistrer 3"; none, or a form for a single course, gives
        // the plain word. During a save the caption is left alone.
        const int count = m_bulk ? m_bulk->distinctCount() : 0;
        m_save->setText(count > 0 ? QStringLiteral("Enregistrer %1").arg(count) : QStringLiteral("Enregistrer"));
    }
}

void CreateCourseForm::refreshClassChoice() {
    // Raised while the lists are emptied and refilled, so the handlers ignore signals that do not
    // come from a person.
    m_filling = true;
    if (m_classCombo) {
        const QList<CourseClassFilterOption> classes = classesOffered();
        const bool withSection = section().has_value();
        m_classCombo->clear();
        m_classCombo->setPlaceholderText(!withSection ? (isBulkMode() ? QStringLiteral("Section requise")
                                                                      : QStringLiteral("Aucune section sélectionnée"))
                                                      : (isBulkMode() ? QStringLiteral("Classe")
                                                                      : QStringLiteral("Sélectionnez une classe")));
        for (const CourseClassFilterOption& c : classes)
            m_classCombo->addItem(CourseClassLabel::fromLevelOption(c.level, c.option), c.comboKey());
        // findData gives -1 when the class is not on offer, which leaves the box empty with its
        // placeholder and makes validateFields() report it.
        m_classCombo->setCurrentIndex(m_class ? m_classCombo->findData(m_class->comboKey()) : -1);
        m_classCombo->setEnabled(withSection && !classes.isEmpty());
    }
    if (m_levelCombo) {
        const QList<LevelModel> levels = levelsOffered();
        m_levelCombo->clear();
        m_levelCombo->setPlaceholderText(QStringLiteral("Niveau *"));
        for (const LevelModel& l : levels) m_levelCombo->addItem(l.title, l.id);
        m_levelCombo->setCurrentIndex(m_formLevelId ? m_levelCombo->findData(*m_formLevelId) : -1);
        m_levelCombo->setEnabled(!levels.isEmpty());
        const QList<OptionModel> options = optionsOffered();
        m_optionCombo->clear();
        m_optionCombo->setPlaceholderText(QStringLiteral("Option *"));
        for (const OptionModel& o : options) m_optionCombo->addItem(o.title, o.id);
        // The same rule holds for level and option: a number missing from the list selects
        // nothing.
        m_optionCombo->setCurrentIndex(m_formOptionId ? m_optionCombo->findData(*m_formOptionId) : -1);
        m_optionCombo->setEnabled(m_formLevelId.has_value() && !options.isEmpty());
    }
    m_filling = false;
}

void CreateCourseForm::refreshAttachment() {
    const bool shown = supportsStudyDomainForSelection();
    m_attachment->setVisible(shown);
    // Leaves before m_filling is raised, so the flag cannot remain set while the attachment is
    // hidden.
    if (!shown) return;
    m_filling = true;
    const bool enabled = canConfigureStudyDomains() && !m_loadingDomains;
    // Chips and combo show the same choice, one for wide and one for narrow windows. Both are
    // updated below, so a change of width finds the right choice in either.
    m_chipRow->setVisible(!m_compact);
    m_linkCombo->setVisible(m_compact);
    for (int i = 0; i < m_linkChips.size(); ++i) {
        m_linkChips[i]->setChecked(CourseDomainLink(i) == m_link);
        m_linkChips[i]->setEnabled(enabled);
    }
    m_linkCombo->setCurrentIndex(int(m_link));
    m_linkCombo->setEnabled(enabled);

    const bool kept = keepsUnmatchedAttachment();
    m_domainCombo->setVisible(m_link == CourseDomainLink::domain);
    m_domainCombo->clear();
    for (const StudyDomainModel& d : m_domains) m_domainCombo->addItem(withAbbreviation(d.title, d.abbreviation), d.id);
    // The placeholder is visible while nothing is selected, so it can say that the current domain
    // is kept, that there is none to choose, or that a choice is due. Being kept comes first,
    // because an empty list is one of the cases where the attachment is kept.
    m_domainCombo->setPlaceholderText(kept ? QStringLiteral("Domaine actuel conservé")
                                      : m_domains.isEmpty() ? QStringLiteral("Aucun domaine disponible")
                                                            : QStringLiteral("Sélectionnez un domaine"));
    m_domainCombo->setCurrentIndex(m_domainId && *m_domainId != 0 ? m_domainCombo->findData(*m_domainId) : -1);
    m_domainCombo->setEnabled(!m_domains.isEmpty());
    // validateFields() may have left a message under a list that is now hidden; it goes with the
    // list.
    if (m_link != CourseDomainLink::domain) m_domainError->hide();

    m_subDomainCombo->setVisible(m_link == CourseDomainLink::subDomain);
    m_subDomainNote->setVisible(m_link == CourseDomainLink::subDomain);
    m_subDomainCombo->clear();
    for (const StudySubDomainModel& s : m_subDomains) {
        // The parent's title tells apart sub-domains of the same name: "Algèbre (ALG) —
        // Mathématiques". A missing or blank parent title adds nothing.
        QString label = withAbbreviation(s.title.trimmed(), s.abbreviation);
        if (s.studyDomain && !s.studyDomain->title.trimmed().isEmpty())
            label += QStringLiteral(" — ") + s.studyDomain->title.trimmed();
        m_subDomainCombo->addItem(label, s.id);
    }
    m_subDomainCombo->setPlaceholderText(kept ? QStringLiteral("Sous-domaine actuel conservé")
                                         : m_subDomains.isEmpty() ? QStringLiteral("Aucun sous-domaine disponible")
                                                                  : QStringLiteral("Sélectionnez un sous-domaine"));
    m_subDomainCombo->setCurrentIndex(m_subDomainId && *m_subDomainId != 0 ? m_subDomainCombo->findData(*m_subDomainId)
                                                                           : -1);
    m_subDomainCombo->setEnabled(!m_subDomains.isEmpty());
    if (m_link != CourseDomainLink::subDomain) m_subDomainError->hide();
    m_domainsProgress->setVisible(m_loadingDomains);
    m_filling = false;
}
