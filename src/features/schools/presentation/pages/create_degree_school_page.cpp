/*
 * Builds a form that creates one degree school or edits an existing one, and closes with the
 * resulting record. The constructor lays out the widgets, fills in what the caller handed over,
 * then starts independent loads for degrees, cities and either the record's detail or the school's
 * defaults. These loads write shared members, chiefly m_offered, m_selectedDegree, m_cities and
 * m_cityRef, and refresh() turns those and the loading flags into what is visible. On submit the
 * fields are validated, a request is built and passed to save(), which sends it, uploads a picked
 * logo, merges the reply and pops the route.
 */
#include "features/schools/presentation/pages/create_degree_school_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/network/api_exception.h"
#include "core/forms/edited_record.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"
#include "platform/plugin_registry.h"
#include "platform/plugins.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This key both matches degrees between lists and goes out as degreeId on create, so a change here
// affects the two uses together.
QString degreeKeyOf(const DegreeModel& degree) { return degree.apiUuid().value_or(degree.routeId()); }
// Identifies the record in the detail request, the update, the logo address and the logo cache.
// Without an API UUID it falls back to the route id.
QString degreeSchoolKeyOf(const DegreeSchoolModel& degreeSchool) {
    return degreeSchool.apiUuid().value_or(degreeSchool.routeId());
}
// For optional fields: " 12 " gives "12", while "" and "   " give none.
std::optional<QString> blankToNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
// Fifteen significant digits keep a typed decimal readable: 0.1 stays "0.1", where 17 digits would
// print 0.10000000000000001. bodyOf() sends record coordinates through this same function so that
// they compare equal to what the form holds.
QString decimalText(double value) { return QString::number(value, 'g', 15); }

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    QLabel* label = SchoolPageParts::label(text, QStringLiteral("titleMedium"), parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

}  // namespace

// The members are set before the body runs because buildForm() already reads m_school for the
// title hint and isEditMode() for its texts. In edit mode m_degreeSchool must hold a value, since
// it is dereferenced without a further check.
CreateDegreeSchoolPage::CreateDegreeSchoolPage(QString schoolRef, std::optional<SchoolModel> school,
                                               QList<DegreeSchoolModel> existingDegreeSchools,
                                               std::optional<DegreeSchoolModel> degreeSchool, QWidget* parent)
    : QWidget(parent),
      m_schoolRef(std::move(schoolRef)),
      m_school(std::move(school)),
      m_existing(std::move(existingDegreeSchools)),
      m_degreeSchool(std::move(degreeSchool)) {
    setObjectName(QStringLiteral("createDegreeSchoolPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageAppBar(
        isEditMode() ? QStringLiteral("Modifier la section") : QStringLiteral("Créer une section"), true, this));

    // The spinner and the form frame are both added to the page, and refresh() shows one or the
    // other depending on m_detailLoading.
    auto* loadingView = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loadingView);
    auto* spinner = new LoadingIndicator(loadingView);
    spinner->setObjectName(QStringLiteral("degreeSchoolDetailLoading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_detailLoadingView = loadingView;
    page->addWidget(loadingView, 1);

    auto* frame = new ResponsiveColumn({std::nullopt, 600, 700}, {24, 32, 48}, false, this);
    m_formPage = frame;
    page->addWidget(frame, 1);
    // Has to come before the prefilling below, which writes into m_motto, m_title and m_address
    // created there.
    frame->column()->addWidget(buildForm(frame->columnWidget()));
    frame->column()->addStretch(1);

    // Edit mode starts from the record the caller already has, so the form keeps usable values for
    // the degree, motto, logo and address even if the detail request fails.
    if (isEditMode()) {
        const DegreeSchoolModel& edited = *m_degreeSchool;
        m_selectedDegree = edited.degree;
        m_hasRemoteLogo = edited.logoUrl && !edited.logoUrl->trimmed().isEmpty();
        m_motto->setText(edited.motto.value_or(QString()));
        DegreeSchoolLogoCache& cache = DegreeSchoolLogoCache::instance();
        std::optional<QByteArray> cached = cache.peek(edited.apiUuid());
        // Asks for something new only when the record has no API UUID, because the key is then the
        // route id.
        if (!cached) cached = cache.peek(degreeSchoolKeyOf(edited));
        if (cached) m_preview = *cached;
        cache.prefetchDegreeSchool(edited);
        // Set before the refresh() below so that the form is hidden from the first paint. submit()
        // also refuses to run while it is true.
        m_detailLoading = true;
        applyAddressToForm(firstAddress(edited));
        // Comes after the motto and address are filled in, because loadEdited() reads the fields
        // back through bodyNow(). It runs again once the detail arrives.
        loadEdited(edited);
    } else {
        applySchoolDefaults(m_school);
    }
    refresh();

    // QCoro tasks start at once and go on running when the returned object is dropped, so these
    // loads overlap and may finish in any order. That is why the city and the edited degree are
    // matched again after each arrival that can affect them.
    loadDegrees();
    loadCities();
    if (isEditMode()) loadDegreeSchoolDetail();
    else ensureSchoolDefaults();
}

// Creates the controls of both modes, such as the degree combo and the read-only degree field, so
// that refresh() can set their visibility without null checks. Which of them appear is decided
// there, not here.
QWidget* CreateDegreeSchoolPage::buildForm(QWidget* host) {
    auto* form = new QWidget(host);
    form->setObjectName(QStringLiteral("degreeSchoolForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const AppTheme& theme = AppTheme::current();

    QLabel* heading =
        SchoolPageParts::label(QStringLiteral("Informations de la section"), QStringLiteral("titleLarge"), form);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(SchoolPageParts::mutedLabel(
        isEditMode() ? QStringLiteral("Personnalisez le titre, l'adresse, le logo et la devise de cette section")
                     : QStringLiteral("Remplissez les informations pour créer une section (titre, devise, logo, adresse)"),
        QStringLiteral("bodyMedium"), form));

    // The degree.
    auto* degreeLoading = new LoadingIndicator(form);
    degreeLoading->setObjectName(QStringLiteral("degreeSchoolDegreesLoading"));
    m_degreeLoading = degreeLoading;
    column->addWidget(degreeLoading, 0, Qt::AlignHCenter);
    m_allConfigured = SchoolPageParts::label(
        QStringLiteral("Toutes les sections (degrés) sont déjà configurées pour cette école."),
        QStringLiteral("bodyMedium"), form);
    m_allConfigured->setObjectName(QStringLiteral("degreeSchoolAllConfigured"));
    m_allConfigured->setContentsMargins(12, 12, 12, 12);
    m_allConfigured->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px;")
                                       .arg(WidgetTones::css(WidgetTones::withOpacity(theme.error, 0.12)),
                                            WidgetTones::css(theme.error)));
    column->addWidget(m_allConfigured);
    m_degreeChoice = new QWidget(form);
    auto* choiceColumn = new QVBoxLayout(m_degreeChoice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(6);
    choiceColumn->addWidget(SchoolPageParts::label(QStringLiteral("Section (degré)"), QStringLiteral("labelLarge"),
                                                   m_degreeChoice));
    m_degreeCombo = new QComboBox(m_degreeChoice);
    m_degreeCombo->setObjectName(QStringLiteral("degreeSchoolDegreeDropdown"));
    m_degreeCombo->setPlaceholderText(QStringLiteral("Choisissez une section"));
    m_degreeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_degreeCombo->setMinimumHeight(44);
    // Combo rows follow the order of m_offered, so the row index is also the list index. Refilling
    // the combo in refreshDegreeSelector() moves the index as well; m_fillingCombo keeps that from
    // being taken for a choice by the user and hiding the error. An index of -1 means that nothing
    // is chosen.
    connect(m_degreeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_fillingCombo || index < 0 || index >= m_offered.size()) return;
        m_selectedDegree = m_offered.at(index);
        m_degreeError->hide();
    });
    choiceColumn->addWidget(m_degreeCombo);
    m_degreeError = SchoolPageParts::label(QStringLiteral("La section est requise"), QStringLiteral("bodySmall"),
                                           m_degreeChoice);
    m_degreeError->setObjectName(QStringLiteral("degreeSchoolDegreeError"));
    m_degreeError->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(theme.error)));
    m_degreeError->hide();
    choiceColumn->addWidget(m_degreeError);
    column->addWidget(m_degreeChoice);
    m_degreeReadOnly = new CustomTextField(QStringLiteral("Section (degré)"), {.enabled = false}, form);
    m_degreeReadOnly->setObjectName(QStringLiteral("degreeSchoolDegreeReadOnly"));
    column->addWidget(m_degreeReadOnly);

    // Title.
    QString titleHint = QStringLiteral("Ex: Nom Ecole");
    if (m_school && !m_school->name.trimmed().isEmpty()) titleHint = m_school->name.trimmed();
    m_title = new CustomTextField(QStringLiteral("Titre de la section"),
                                  {.hint = titleHint,
                                   .validator = [](const QString& text) -> std::optional<QString> {
                                       // A title made only of spaces fails too, since the text is
                                       // trimmed before it is sent. The check runs when submit()
                                       // calls validate().
                                       if (text.trimmed().isEmpty()) return QStringLiteral("Le titre est requis");
                                       return std::nullopt;
                                   },
                                   .prefixIcon = QStringLiteral("title")},
                                  form);
    m_title->setObjectName(QStringLiteral("degreeSchoolTitleField"));
    column->addWidget(m_title);

    // Logo.
    column->addWidget(sectionHeading(QStringLiteral("Logo de la section"), form));
    column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Ce logo apparaît sur le reçu de paiement."),
                                                  QStringLiteral("bodySmall"), form));
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    m_logoPreview = new QLabel(form);
    m_logoPreview->setObjectName(QStringLiteral("degreeSchoolLogoPreview"));
    m_logoPreview->setFixedSize(72, 72);
    m_logoPreview->setAlignment(Qt::AlignCenter);
    m_logoPreview->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: 8px;").arg(WidgetTones::css(theme.divider)));
    logoRow->addWidget(m_logoPreview);
    m_logoButton = new QPushButton(form);
    m_logoButton->setObjectName(QStringLiteral("degreeSchoolLogoButton"));
    m_logoButton->setProperty("variant", QStringLiteral("outlined"));
    m_logoButton->setIcon(AppIcons::icon(QStringLiteral("upload")));
    connect(m_logoButton, &QPushButton::clicked, this, [this] { pickLogo(); });
    logoRow->addWidget(m_logoButton);
    logoRow->addStretch(1);
    column->addLayout(logoRow);

    // Motto.
    column->addWidget(sectionHeading(QStringLiteral("Devise de la section"), form));
    column->addWidget(SchoolPageParts::mutedLabel(
        QStringLiteral("Phrase officielle de la section, par exemple : Justice, Paix, Travail. Elle apparaît sur le "
                       "reçu après le QR code — ce n'est pas une monnaie."),
        QStringLiteral("bodySmall"), form));
    m_motto = new CustomTextField(QStringLiteral("Devise"), {.hint = QStringLiteral("Ex. : Justice, Paix, Travail")},
                                  form);
    m_motto->setObjectName(QStringLiteral("degreeSchoolMottoField"));
    column->addWidget(m_motto);

    // Address.
    column->addWidget(sectionHeading(QStringLiteral("Adresse de la section"), form));
    auto* citiesLoading = new LoadingIndicator(form);
    citiesLoading->setObjectName(QStringLiteral("degreeSchoolCitiesLoading"));
    m_citiesLoadingView = citiesLoading;
    column->addWidget(citiesLoading, 0, Qt::AlignHCenter);
    QLabel* citiesError = nullptr;
    // The retry runs the same loadCities() as the opening of the page, which clears the error
    // first so that the spinner takes the place of this view.
    m_citiesErrorView = SchoolPageParts::errorWithRetry(
        QStringLiteral("Impossible de charger la liste des villes. Vérifiez votre connexion puis réessayez."),
        QStringLiteral("degreeSchoolCitiesRetryButton"), [this] { loadCities(); }, form, &citiesError);
    citiesError->setObjectName(QStringLiteral("degreeSchoolCitiesError"));
    column->addWidget(m_citiesErrorView);
    m_address = new AddressFormFields({.layout = AddressFormFields::Layout::card}, form);
    m_address->setObjectName(QStringLiteral("degreeSchoolAddressFields"));
    // An empty string from the field means no city, stored as none so that the checks on m_cityRef
    // catch it. m_selectedCity is not touched: syncCityRefWithList() tries m_cityRef first, so a
    // city picked from the list wins over the one the address came with.
    connect(m_address, &AddressFormFields::cityChanged, this, [this](const QString& city) {
        m_cityRef = city.isEmpty() ? std::nullopt : std::optional<QString>(city);
        m_address->setSelectedCity(m_cityRef);
    });
    column->addWidget(m_address);

    // Submit.
    m_submit = new CustomButton(isEditMode() ? QStringLiteral("Enregistrer les modifications")
                                             : QStringLiteral("Créer la section"),
                                [this] { submit(); }, ButtonVariant::filled, {}, CustomButton::kFullWidth, 56);
    m_submit->setObjectName(QStringLiteral("degreeSchoolSubmitButton"));
    column->addWidget(m_submit);
    auto* saving = new LoadingIndicator(form);
    saving->setObjectName(QStringLiteral("degreeSchoolSavingIndicator"));
    m_savingIndicator = saving;
    column->addWidget(saving, 0, Qt::AlignHCenter);
    return form;
}

// --- Screen ------------------------------------------------------------------------------------

void CreateDegreeSchoolPage::refresh() {
    // Visibility and enabled state are derived here from the members, so a change to m_saving,
    // m_detailLoading or the lists shows only after this is called. Text typed in the title, motto
    // and address fields is left alone.
    m_detailLoadingView->setVisible(m_detailLoading);
    m_formPage->setVisible(!m_detailLoading);
    m_title->setFieldEnabled(!m_saving);
    m_motto->setFieldEnabled(!m_saving);
    m_submit->setVisible(!m_saving);
    m_savingIndicator->setVisible(m_saving);
    refreshDegreeSelector();
    refreshAddress();
    refreshLogo();
}

void CreateDegreeSchoolPage::refreshDegreeSelector() {
    // One of four views is shown: the spinner while loading, the read-only field in edit mode, and
    // in create mode either the combo or the notice that nothing is left to configure. With three
    // degrees offered the combo shows; with none, the notice does.
    const bool create = !isEditMode();
    m_degreeLoading->setVisible(m_degreesLoading);
    m_allConfigured->setVisible(!m_degreesLoading && create && m_offered.isEmpty());
    m_degreeChoice->setVisible(!m_degreesLoading && create && !m_offered.isEmpty());
    m_degreeReadOnly->setVisible(!m_degreesLoading && !create);
    if (create) {
        // Stays set until the index is restored, so that clearing and refilling the combo does not
        // overwrite m_selectedDegree.
        m_fillingCombo = true;
        m_degreeCombo->clear();
        for (const DegreeModel& degree : m_offered) m_degreeCombo->addItem(degreeLabel(degree));
        int index = -1;
        // resolveDegreeInList() hands back the degree it was given when the list has no match, so
        // the find below is needed to confirm membership. If it fails, the index stays -1 and the
        // placeholder text shows.
        if (const std::optional<DegreeModel> current = resolveDegreeInList(m_offered, m_selectedDegree)) {
            const auto it = std::find(m_offered.begin(), m_offered.end(), *current);
            if (it != m_offered.end()) index = int(it - m_offered.begin());
        }
        m_degreeCombo->setCurrentIndex(index);
        m_degreeCombo->setEnabled(!m_saving);
        m_fillingCombo = false;
    } else {
        // The degree cannot be changed in edit mode. Until one with a title or code is known, the
        // field shows a dash.
        const std::optional<DegreeModel> degree = resolvedEditDegree();
        const QString label = degree ? degreeLabel(*degree) : QString();
        m_degreeReadOnly->setText(label.isEmpty() ? QStringLiteral("—") : label);
    }
}

void CreateDegreeSchoolPage::refreshAddress() {
    // Spinner, error and address fields exclude one another. While the fields are hidden, submit()
    // skips their validation, and the missing city is caught later through m_cityRef.
    m_citiesLoadingView->setVisible(m_citiesLoading);
    m_citiesErrorView->setVisible(!m_citiesLoading && m_citiesError.has_value());
    m_address->setVisible(!m_citiesLoading && !m_citiesError);
    m_address->setDisabled(m_saving);
}

void CreateDegreeSchoolPage::refreshLogo() {
    // A picked file wins over m_preview, so a server logo that arrives after the user has chosen a
    // file does not replace it on screen.
    const QByteArray& shown = !m_pickedLogo.isEmpty() ? m_pickedLogo : m_preview;
    QPixmap pixmap;
    // Bytes that Qt cannot decode as an image fall through to the icon. The picture is fitted into
    // 70 by 70, which leaves one pixel on each side of the 72-pixel label for its border: a 140 by
    // 70 image becomes 70 by 35.
    if (!shown.isEmpty() && pixmap.loadFromData(shown)) {
        m_logoPreview->setPixmap(pixmap.scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_logoPreview->setPixmap(
            AppIcons::pixmap(QStringLiteral("image_outlined"), 32, AppTheme::current().secondaryText));
    }
    // Wider than what is drawn: a record with a logo address counts as having a logo even when its
    // image has not been fetched, so the button offers a change while the icon is still showing.
    const bool hasLogo = !m_pickedLogo.isEmpty() || !m_preview.isEmpty() || m_hasRemoteLogo;
    m_logoButton->setText(hasLogo ? QStringLiteral("Changer le logo") : QStringLiteral("Ajouter un logo"));
    m_logoButton->setEnabled(!m_saving);
}

// --- Labels and resolution ---------------------------------------------------------------------

QString CreateDegreeSchoolPage::degreeLabel(const DegreeModel& degree) {
    // Title "Primaire" with code "PRI" gives "Primaire (PRI)"; one part alone is shown without
    // brackets. Both blank gives an empty string, which resolvedEditDegree() and
    // refreshDegreeSelector() test for.
    const QString title = degree.title.trimmed();
    const QString code = degree.code.trimmed();
    if (code.isEmpty()) return title;
    if (title.isEmpty()) return code;
    return title + QStringLiteral(" (") + code + QLatin1Char(')');
}

// Replaces a degree with the list's own entry for it, trying the identity key before the id key.
// With no match the input comes back unchanged, so a result does not prove that the degree is in
// the list; none is returned only for none.
std::optional<DegreeModel> CreateDegreeSchoolPage::resolveDegreeInList(const QList<DegreeModel>& list,
                                                                       const std::optional<DegreeModel>& degree) {
    if (!degree) return std::nullopt;
    const QString key = degreeIdentityKey(degree);
    // An empty key is skipped, as it would match the first entry whose key is empty too.
    if (!key.isEmpty()) {
        for (const DegreeModel& candidate : list)
            if (degreeIdentityKey(candidate) == key) return candidate;
    }
    const QString ref = degreeKeyOf(*degree);
    for (const DegreeModel& candidate : list)
        if (degreeKeyOf(candidate) == ref) return candidate;
    return degree;
}

// Finds the best degree to show for the edited record. The current selection is tried first, then
// the degree nested in the record, and each needs a readable label to be accepted. After that the
// record's own references are looked up in m_offered, and as a last resort an unlabelled degree is
// returned.
std::optional<DegreeModel> CreateDegreeSchoolPage::resolvedEditDegree(
    const std::optional<DegreeSchoolModel>& degreeSchool) const {
    // A freshly loaded record can be passed in; without one, the record the page was opened with
    // is used.
    const std::optional<DegreeSchoolModel>& ds = degreeSchool ? degreeSchool : m_degreeSchool;
    const std::optional<DegreeModel> nested = ds ? ds->degree : std::nullopt;
    for (const std::optional<DegreeModel>& candidate : {m_selectedDegree, nested}) {
        if (!candidate) continue;
        // Before the catalogue arrives there is nothing to match against, so the candidate is
        // taken as it is.
        const std::optional<DegreeModel> resolved =
            m_offered.isEmpty() ? candidate : resolveDegreeInList(m_offered, candidate);
        // A degree without title and code is passed over here, so that the lookups below can still
        // find a catalogue entry with a proper label.
        if (resolved && !degreeLabel(*resolved).isEmpty()) return resolved;
    }
    if (ds && !m_offered.isEmpty()) {
        const QString key = degreeSchoolDegreeKey(*ds);
        if (!key.isEmpty()) {
            for (const DegreeModel& degree : m_offered)
                if (degreeIdentityKey(degree) == key) return degree;
        }
        const QString ref = ds->degreeRef.value_or(QString()).trimmed();
        if (!ref.isEmpty()) {
            for (const DegreeModel& degree : m_offered)
                if (degreeKeyOf(degree) == ref || degree.uuid.value_or(QString()) == ref) return degree;
        }
        // Zero and negative ids count as not set; otherwise a record without a degree id could
        // match a catalogue entry whose id is 0.
        if (ds->degreeId > 0) {
            for (const DegreeModel& degree : m_offered)
                if (degree.id == ds->degreeId) return degree;
        }
    }
    // Keeps an unlabelled degree rather than losing the selection; the read-only field then shows
    // a dash.
    if (m_selectedDegree) return m_selectedDegree;
    return nested;
}

void CreateDegreeSchoolPage::syncSelectedDegree(const std::optional<DegreeSchoolModel>& degreeSchool) {
    // Runs after the catalogue, its fallback or the detail arrives, since any of them can be the
    // last to bring the missing half. When nothing resolves, the current selection stays.
    std::optional<DegreeModel> resolved = resolvedEditDegree(degreeSchool);
    if (!resolved) return;
    if (!m_offered.isEmpty()) resolved = resolveDegreeInList(m_offered, resolved);
    m_selectedDegree = resolved;
}

// --- School defaults and addresses -------------------------------------------------------------

void CreateDegreeSchoolPage::applySchoolDefaults(const std::optional<SchoolModel>& school) {
    // A blank name or a missing address leaves the matching fields as they are.
    if (!school) return;
    const QString name = school->name.trimmed();
    if (!name.isEmpty()) m_title->setText(name);
    if (school->addresses && !school->addresses->isEmpty()) applyAddressToForm(school->addresses->first());
}

void CreateDegreeSchoolPage::applyAddressToForm(const std::optional<AddressModel>& address) {
    // No address changes nothing, which lets callers pass the result of firstAddress() straight
    // in.
    if (!address) return;
    m_address->setAddress(address->commune, address->avenue, address->number.value_or(QString()).trimmed());
    // A coordinate the address lacks keeps what the field holds.
    m_address->setCoordinates(address->lat ? decimalText(*address->lat) : m_address->latitude(),
                              address->longitude ? decimalText(*address->longitude) : m_address->longitude(),
                              address->altitude ? decimalText(*address->altitude) : m_address->altitude());
    // Both forms of the city are kept because the city list may not have arrived yet: m_cityRef is
    // what gets sent, and m_selectedCity is the full record that syncCityRefWithList() can add to
    // the list if needed.
    m_selectedCity = address->city;
    m_cityRef = address->resolvedCityRef();
    m_address->setSelectedCity(m_cityRef);
}

// The form edits a single address, so later entries in the record's list are not read.
std::optional<AddressModel> CreateDegreeSchoolPage::firstAddress(const DegreeSchoolModel& degreeSchool) {
    if (degreeSchool.addresses && !degreeSchool.addresses->isEmpty()) return degreeSchool.addresses->first();
    return std::nullopt;
}

QCoro::Task<> CreateDegreeSchoolPage::ensureSchoolDefaults() {
    // The page can be destroyed while a request is pending. The QPointer then turns null, and the
    // coroutine has to leave before it touches any member; the other loads follow the same rule
    // after their awaits.
    QPointer<CreateDegreeSchoolPage> self(this);
    std::optional<SchoolModel> found;
    try {
        // The user's schools are requested only when no school was handed over or when its address
        // list is present but empty. Otherwise the school in hand is simply applied again below.
        if (!m_school || (m_school->addresses && m_school->addresses->isEmpty())) {
            AuthRemoteDataSource source{ApiClient()};
            const QList<SchoolModel> mine = co_await source.getMySchools();
            if (!self) co_return;
            const QString wanted = m_schoolRef.trimmed();
            for (const SchoolModel& candidate : mine) {
                // The reference may be a route id or a UUID. The numeric id takes part in the
                // second test only for a school without a UUID: with id 12 and no UUID, "12"
                // matches there.
                if (candidate.apiRouteId() == wanted ||
                    candidate.uuid.value_or(QString::number(candidate.id)) == wanted) {
                    found = candidate;
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // The form keeps what it has; the user types the rest.
    }
    // Repeated after the try block because a request that failed may also have outlived the page.
    if (!self) co_return;
    const std::optional<SchoolModel> candidate = found ? found : m_school;
    if (!candidate) co_return;
    m_school = candidate;
    // Order matters: this sets m_cityRef and m_selectedCity from the address, and the sync then
    // matches them against the cities already loaded.
    applySchoolDefaults(m_school);
    syncCityRefWithList();
    refresh();
}

// --- Degrees -----------------------------------------------------------------------------------

QCoro::Task<QList<DegreeSchoolModel>> CreateDegreeSchoolPage::loadExistingDegreeSchools() {
    // Copied before the await so that the failure path can return it without reading a member,
    // since the page may be gone by then. This is also why no QPointer is needed here.
    const QList<DegreeSchoolModel> handed = m_existing;
    try {
        AuthRemoteDataSource source{ApiClient()};
        QList<DegreeSchoolModel> list = co_await source.getSchoolDegrees(m_schoolRef, QStringLiteral("degree"));
        co_return list;
    } catch (const std::exception&) {
        co_return handed;
    }
}

QCoro::Task<> CreateDegreeSchoolPage::loadDegrees() {
    QPointer<CreateDegreeSchoolPage> self(this);
    // The catch block only sets this flag, so the check of self below covers the failure path
    // before applyFallbackDegrees() touches the page.
    bool failed = false;
    try {
        AuthRemoteDataSource source{ApiClient()};
        QList<DegreeModel> catalogue = co_await source.getAllDegrees();
        if (!self) co_return;
        QList<DegreeSchoolModel> existing = m_existing;
        // Only a new record needs to know which degree schools exist already. A failure of this
        // inner request does not trigger the fallback, because loadExistingDegreeSchools() answers
        // with the caller's list instead of throwing.
        if (!isEditMode()) {
            existing = co_await loadExistingDegreeSchools();
            if (!self) co_return;
        }
        // Stable, so degrees that compare equal keep the order in which the server sent them.
        std::stable_sort(catalogue.begin(), catalogue.end(), DegreeModel::compareByOrder);
        if (isEditMode()) {
            // Editing keeps the whole catalogue, since it serves to find the label of a degree
            // that is already in use. It must be stored before syncSelectedDegree(), which
            // searches it.
            m_offered = catalogue;
            syncSelectedDegree();
        } else {
            m_offered = filterDegreesAvailableForNewDegreeSchool(catalogue, existing);
        }
        m_degreesLoading = false;
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) applyFallbackDegrees();
    refresh();
}

// The degrees the caller's degree schools name, once each, when the catalogue cannot be read.
void CreateDegreeSchoolPage::applyFallbackDegrees() {
    QList<DegreeModel> fallback;
    QStringList keys;
    const auto add = [&](const std::optional<DegreeModel>& degree) {
        if (!degree) return;
        // Keys "a1", "a1", "b2" give two entries. A degree with an empty key is dropped.
        const QString key = degreeKeyOf(*degree);
        if (key.isEmpty() || keys.contains(key)) return;
        keys.append(key);
        fallback.append(*degree);
    };
    for (const DegreeSchoolModel& ds : m_existing) add(ds.degree);
    // Makes sure that the record's own degree, or the current selection when creating, is in the
    // list even if the caller's degree schools do not name it.
    add(isEditMode() ? m_degreeSchool->degree : m_selectedDegree);
    std::stable_sort(fallback.begin(), fallback.end(), DegreeModel::compareByOrder);
    m_offered = fallback;
    m_degreesLoading = false;
    if (isEditMode()) syncSelectedDegree();
}

// --- Cities ------------------------------------------------------------------------------------

QCoro::Task<> CreateDegreeSchoolPage::loadCities() {
    QPointer<CreateDegreeSchoolPage> self(this);
    // Also reached from the retry button, so the earlier error is cleared and the spinner shown
    // before the request goes out.
    m_citiesLoading = true;
    m_citiesError.reset();
    refresh();
    try {
        AuthRemoteDataSource source{ApiClient()};
        QList<CityModel> cities = co_await source.getCities();
        if (!self) co_return;
        m_cities = std::move(cities);
        // The field gets its list before syncCityRefWithList() selects an entry in it.
        m_address->setCities(m_cities);
        m_citiesLoading = false;
        syncCityRefWithList();
    } catch (const std::exception&) {
        // An exception can arrive after the page has closed, so the check is needed here as well
        // as after the await.
        if (!self) co_return;
        // refreshAddress() looks only at whether this is set; the error view received its own text
        // in buildForm().
        m_citiesError = QStringLiteral(
            "Impossible de charger la liste des villes. Vérifiez votre connexion puis réessayez.");
        m_citiesLoading = false;
    }
    refresh();
}

// A reference may come in any of several forms, so a city with id 7 matches "7" as well as its
// route id or UUID. A blank reference is refused first, because it would equal the empty string
// that stands in for a missing UUID.
bool CreateDegreeSchoolPage::cityMatches(const CityModel& city, const QString& ref) {
    const QString wanted = ref.trimmed();
    if (wanted.isEmpty()) return false;
    return city.apiRouteId() == wanted || city.routeId() == wanted || city.uuid.value_or(QString()) == wanted ||
           QString::number(city.id) == wanted;
}

void CreateDegreeSchoolPage::syncCityRefWithList() {
    // With no list yet there is nothing to match; loadCities() calls this again once it has one.
    if (m_cities.isEmpty()) return;
    std::optional<CityModel> match;
    // Whatever form the reference has, a match replaces it with the list entry's API route id. The
    // stored reference is tried first, and the address's own city only when that is blank or
    // unknown.
    const QString ref = m_cityRef.value_or(QString()).trimmed();
    if (!ref.isEmpty()) {
        for (const CityModel& city : m_cities)
            if (cityMatches(city, ref)) {
                match = city;
                break;
            }
    }
    if (!match && m_selectedCity) {
        for (const CityModel& city : m_cities)
            if (cityMatches(city, m_selectedCity->apiRouteId())) {
                match = city;
                break;
            }
        if (!match) {
            // The address names a city the list does not hold: offer it anyway.
            m_cities.append(*m_selectedCity);
            // The field has to receive the extended list before the city is selected in it.
            m_address->setCities(m_cities);
            match = m_selectedCity;
        }
    }
    // With neither a match nor a city record to add, the reference is kept as it stands.
    if (!match) return;
    m_cityRef = match->apiRouteId();
    m_selectedCity = match;
    m_address->setSelectedCity(m_cityRef);
}

// --- Detail and logo ---------------------------------------------------------------------------

QCoro::Task<> CreateDegreeSchoolPage::loadDegreeSchoolDetail() {
    if (!m_degreeSchool) co_return;
    QPointer<CreateDegreeSchoolPage> self(this);
    m_detailLoading = true;
    refresh();
    // Lives outside the try block so that the image is requested after the form has been shown. It
    // stays empty when the detail request fails, and then no image is requested.
    std::optional<QString> logoKey;
    try {
        AuthRemoteDataSource source{ApiClient()};
        DegreeSchoolModel detail = co_await source.getDegreeSchoolDetail(
            degreeSchoolKeyOf(*m_degreeSchool), QStringLiteral("degree,school,addresses.city"));
        if (!self) co_return;
        m_title->setText(detail.title);
        // A reply without a nested degree keeps the earlier selection; syncSelectedDegree() below
        // then looks for a labelled one using the reply's references.
        if (detail.degree) m_selectedDegree = detail.degree;
        applyAddressToForm(firstAddress(detail));
        syncSelectedDegree(detail);
        syncCityRefWithList();
        if (detail.logoUrl && !detail.logoUrl->trimmed().isEmpty()) m_hasRemoteLogo = true;
        if (detail.motto) m_motto->setText(*detail.motto);
        logoKey = degreeSchoolKeyOf(detail);
        // Last of the filling steps, so that the form state recorded for the later comparison
        // includes the title, address, city and motto just set.
        loadEdited(detail);
    } catch (const std::exception&) {
        // A failed request shows no message: the form opens with the values the constructor took
        // from the caller's record.
        if (!self) co_return;
    }
    // Cleared before the logo is fetched, so that the form does not wait for an image.
    m_detailLoading = false;
    refresh();
    if (logoKey) co_await fetchLogoPreview(*logoKey);
}

// The key is taken by value because a coroutine parameter lives in its own frame, independent of
// the caller's variable.
QCoro::Task<> CreateDegreeSchoolPage::fetchLogoPreview(QString key) {
    QPointer<CreateDegreeSchoolPage> self(this);
    try {
        ApiClient client;
        const ApiHeaders headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("image/png, image/jpeg, image/*, */*")}};
        const QString url = ApiEndpoints::degreeSchoolLogo(key);
        QByteArray bytes = co_await client.getBytes(url, ApiQuery(), headers, false);
        // An empty reply is ignored, so it can neither clear a cached preview nor enter the cache.
        if (!self || bytes.isEmpty()) co_return;
        DegreeSchoolLogoCache::instance().put(bytes, key);
        m_preview = bytes;
        refreshLogo();
    } catch (const std::exception&) {
        // The icon or the cached preview stays.
    }
}

QCoro::Task<> CreateDegreeSchoolPage::pickLogo() {
    // The picked bytes are read only after the record has been saved, so they must not change
    // while a save is running.
    if (m_saving) co_return;
    QPointer<CreateDegreeSchoolPage> self(this);
    FileSelectionPlugin* picker = Plugins::registry().fileSelection;
    if (!picker) co_return;
    const QList<FileFilter> filters = SchoolPageParts::logoFileFilters();
    const std::optional<PickedFile> file =
        co_await picker->pickFile(this, QStringLiteral("Choisir un logo"), filters, true);
    // Cancelling the dialog gives no file and leaves an earlier pick in place. So does an
    // unreadable file, since the members are assigned only after the check for empty bytes.
    if (!self || !file) co_return;
    if (file->bytes.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Impossible de lire le logo sélectionné"));
        co_return;
    }
    // Nothing is sent yet; maybeUploadLogo() sends the bytes after the record is saved and needs
    // the file name as well.
    m_pickedLogo = file->bytes;
    m_pickedName = file->name;
    m_preview = file->bytes;
    refreshLogo();
}

// Never makes a save fail: it returns the uploaded record when the upload works, and the saved one
// when there is nothing to upload or the upload throws.
QCoro::Task<DegreeSchoolModel> CreateDegreeSchoolPage::maybeUploadLogo(AuthRemoteDataSource source,
                                                                      DegreeSchoolModel saved) {
    if (m_pickedLogo.isEmpty() || m_pickedName.isEmpty()) co_return saved;
    QPointer<CreateDegreeSchoolPage> self(this);
    // Bytes, key and name are copied before the await, so that nothing after it depends on the
    // page still existing.
    const QByteArray bytes = m_pickedLogo;
    const QString key = degreeSchoolKeyOf(saved);
    const QString name = m_pickedName;
    try {
        DegreeSchoolModel uploaded = co_await source.uploadDegreeSchoolLogo(bytes, key, name);
        // The bytes are stored under the key used for the upload and also under the identifiers in
        // the reply, which may differ from it.
        DegreeSchoolLogoCache::instance().put(bytes, key, {uploaded.apiUuid(), degreeSchoolKeyOf(uploaded)});
        co_return uploaded;
    } catch (const std::exception& e) {
        // The record is saved but the server has no logo: receipts must not print bytes it never
        // got, so nothing is cached and the user is told.
        Log::warning(QStringLiteral("[CreateDegreeSchoolPage] logo non envoyé : ") + UserFacingError::message(e));
        if (self) SnackBar::validation(self, QStringLiteral("Le logo n'a pas pu être enregistré"));
        co_return saved;
    }
}

// --- Saving ------------------------------------------------------------------------------------

std::optional<double> CreateDegreeSchoolPage::parseOptionalDouble(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void CreateDegreeSchoolPage::showValidationError() {
    // Reached when a required choice is missing although the visible fields passed, for example
    // because its list did not load. If both are missing, only the degree is named; in edit mode
    // only the city can be.
    if (!isEditMode() && !m_selectedDegree) SnackBar::error(this, QStringLiteral("Veuillez sélectionner une section"));
    else if (!m_cityRef) SnackBar::error(this, QStringLiteral("Veuillez sélectionner une ville"));
}

QCoro::Task<> CreateDegreeSchoolPage::submit() {
    // Stops a second submit during a save, and any submit before the detail has filled in the
    // form.
    if (m_saving || m_detailLoading) co_return;
    // Only the checks of what is on screen count: a hidden list cannot be answered.
    bool valid = m_title->validate();
    // Tests visibility relative to the page, so the answer depends on what refresh() has hidden
    // and not on whether the window itself is on screen.
    if (m_degreeChoice->isVisibleTo(this)) {
        const bool chosen = m_degreeCombo->currentIndex() >= 0;
        m_degreeError->setVisible(!chosen);
        valid = chosen && valid;
    }
    // validate() stands on the left of && so that it runs even when an earlier check failed; the
    // user then sees the errors of the title, degree and address together.
    if (m_address->isVisibleTo(this)) valid = m_address->validate() && valid;
    if (!valid) co_return;
    if (isEditMode()) co_await updateDegreeSchool();
    else co_await createDegreeSchool();
}

JsonObject CreateDegreeSchoolPage::bodyOf(const DegreeSchoolModel& degreeSchool) {
    // As the form fills itself from the record: its first address, coordinates as the fields write them.
    UpdateDegreeSchoolRequest request;
    request.title = degreeSchool.title.trimmed();
    if (const std::optional<AddressModel> address = firstAddress(degreeSchool)) {
        request.cityId = address->resolvedCityRef().value_or(QString());
        request.commune = address->commune.trimmed();
        request.avenue = address->avenue.trimmed();
        request.number = blankToNone(address->number.value_or(QString()));
        // Goes through text and back to lose the same digits as the form does: 0.30000000000000004
        // is written as "0.3" and read as 0.3. Without this, an untouched coordinate could look
        // like an edit.
        const auto coordinate = [](const std::optional<double>& v) {
            return v ? parseOptionalDouble(decimalText(*v)) : std::nullopt;
        };
        request.latitude = coordinate(address->lat);
        request.longitude = coordinate(address->longitude);
        request.altitude = coordinate(address->altitude);
    }
    // A missing motto becomes empty text, which is also what an empty field yields in bodyNow().
    request.motto = degreeSchool.motto.value_or(QString()).trimmed();
    return AuthRemoteDataSource::degreeSchoolBody(request);
}

JsonObject CreateDegreeSchoolPage::bodyNow() const {
    // Mirrors bodyOf() field by field, with the same trimming. A field added to one has to be
    // added to the other and to updateDegreeSchool(), or an untouched value would differ between
    // the bodies.
    UpdateDegreeSchoolRequest request;
    request.title = m_title->text().trimmed();
    // Assigns only the base part of the request, leaving the title and the other fields as they
    // are.
    static_cast<AddressRequestFields&>(request) = addressRequest();
    request.motto = m_motto->text().trimmed();
    return AuthRemoteDataSource::degreeSchoolBody(request);
}

void CreateDegreeSchoolPage::loadEdited(const DegreeSchoolModel& degreeSchool) {
    // Hands m_edit the labels, then the record as a body with its update time, then the body the
    // fields give now. Calling it again with the detail replaces what the constructor loaded, and
    // updateDegreeSchool() takes its copy from the result.
    m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                      {QStringLiteral("motto"), QStringLiteral("Devise")},
                      {QStringLiteral("city_id"), QStringLiteral("Ville")},
                      {QStringLiteral("commune"), QStringLiteral("Commune")},
                      {QStringLiteral("avenue"), QStringLiteral("Avenue")},
                      {QStringLiteral("number"), QStringLiteral("Numéro")}});
    m_edit.load(bodyOf(degreeSchool), degreeSchool.updatedAt);
    m_edit.shown(bodyNow());
}

AddressRequestFields CreateDegreeSchoolPage::addressRequest() const {
    // Shared by create, update and bodyNow(), so that they format an address alike. Commune and
    // avenue stay as text even when empty, whereas a blank number becomes none. The city id may be
    // empty here; create and update check m_cityRef before they send anything.
    AddressRequestFields address;
    address.cityId = m_cityRef.value_or(QString());
    address.commune = m_address->commune().trimmed();
    address.avenue = m_address->avenue().trimmed();
    address.number = blankToNone(m_address->number());
    address.latitude = parseOptionalDouble(m_address->latitude());
    address.longitude = parseOptionalDouble(m_address->longitude());
    address.altitude = parseOptionalDouble(m_address->altitude());
    return address;
}

QCoro::Task<> CreateDegreeSchoolPage::createDegreeSchool() {
    // Still needed after submit() has validated, because hidden controls are skipped there: if the
    // cities failed to load, m_cityRef can be missing at this point.
    if (!m_selectedDegree || !m_cityRef) {
        showValidationError();
        co_return;
    }
    CreateDegreeSchoolRequest request;
    request.title = m_title->text().trimmed();
    request.schoolId = m_schoolRef;
    request.degreeId = degreeKeyOf(*m_selectedDegree);
    static_cast<AddressRequestFields&>(request) = addressRequest();
    // A blank motto is left out on create, unlike on update, where empty text is sent to clear the
    // old one.
    request.motto = blankToNone(m_motto->text());
    // Captures the request by copy, so the callable stays valid independently of this function's
    // locals.
    SendRequest send = [request](AuthRemoteDataSource& source) { return source.createDegreeSchool(request); };
    // Passed along so that the returned record carries the chosen degree whatever the reply
    // contains.
    const std::optional<DegreeModel> degree = m_selectedDegree;
    co_await save(std::move(send), degree);
}

QCoro::Task<> CreateDegreeSchoolPage::updateDegreeSchool() {
    if (!m_degreeSchool || !m_cityRef) {
        showValidationError();
        co_return;
    }
    UpdateDegreeSchoolRequest request;
    request.degreeSchoolId = degreeSchoolKeyOf(*m_degreeSchool);
    request.title = m_title->text().trimmed();
    static_cast<AddressRequestFields&>(request) = addressRequest();
    // Sent even when empty: that clears it.
    request.motto = m_motto->text().trimmed();
    // Only what the person changed goes, checked against the section as the server holds it now.
    const QString id = request.degreeSchoolId;
    // A lambda coroutine reads its captures from the closure object, not from its own frame, so
    // the closure must outlive the call. That holds because send keeps a copy of this one and
    // save() keeps send. It asks for the same relations as the first detail load and uses the same
    // bodyOf(), which makes the two states comparable.
    const EditedRecord::Reread reread = [id]() -> QCoro::Task<EditedRecord::Snapshot> {
        AuthRemoteDataSource source{ApiClient()};
        const std::optional<QString> relations = QStringLiteral("degree,school,addresses.city");
        const DegreeSchoolModel now = co_await source.getDegreeSchoolDetail(id, relations);
        co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
    };
    const QString url = ApiEndpoints::degreeSchoolDetail(id);
    const JsonObject mine = AuthRemoteDataSource::degreeSchoolBody(request);
    // A copy, so the check does not reach into the page after an await. The page itself is passed
    // as a QPointer, which turns null if it closes.
    const EditedRecord edit = m_edit;
    QPointer<QWidget> form(this);
    SendRequest send = [id, url, mine, reread, edit, form](AuthRemoteDataSource& source) -> QCoro::Task<DegreeSchoolModel> {
        QCoro::Task<std::optional<JsonObject>> checking = edit.check(form, url, mine, reread);
        const std::optional<JsonObject> body = co_await std::move(checking);
        // A check that yields no body sends nothing. Throwing takes save() down its error path,
        // which unlocks the form and shows this message.
        if (!body) throw ApiException(QStringLiteral("Modification non enregistrée."));
        co_return co_await source.updateDegreeSchool(id, *body);
    };
    // No degree is passed because editing does not change it; mergeSavedResult() falls back on the
    // reply or the current selection.
    co_await save(std::move(send), std::nullopt);
}

QCoro::Task<> CreateDegreeSchoolPage::save(SendRequest send, std::optional<DegreeModel> degree) {
    QPointer<CreateDegreeSchoolPage> self(this);
    // Locks the fields and swaps the submit button for the spinner. The failure path clears it
    // again; after a success it stays set while the route is popped, so nothing can be submitted
    // twice.
    m_saving = true;
    refresh();
    try {
        AuthRemoteDataSource source{ApiClient()};
        // The data source and the callable both live in this coroutine's frame, so the references
        // used inside send stay valid until it finishes.
        DegreeSchoolModel saved = co_await send(source);
        if (!self) co_return;
        // Runs after the save because the upload address needs the key of the saved record, which
        // a new record gets only from the reply.
        DegreeSchoolModel result = co_await maybeUploadLogo(source, saved);
        if (!self) co_return;
        const DegreeSchoolModel merged = mergeSavedResult(result, degree);
        if (Navigator* navigator = Navigator::of(this)) navigator->popRoute(this, QVariant::fromValue(merged));
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The fields keep what was typed, so the user can correct it and submit again.
        m_saving = false;
        refresh();
        SnackBar::error(this, UserFacingError::message(e));
    }
}

DegreeSchoolModel CreateDegreeSchoolPage::mergeSavedResult(const DegreeSchoolModel& saved,
                                                           const std::optional<DegreeModel>& degree) const {
    // A new record is the server's reply as it stands, with the degree chosen in the form put in.
    if (!isEditMode()) {
        DegreeSchoolModel out = saved;
        if (degree) out.degree = degree;
        return out;
    }
    // An edit starts from the record the page was opened with and takes over only what the reply
    // holds. An empty title, a school id of 0 or an absent optional counts as not included and
    // keeps the old value.
    DegreeSchoolModel out = *m_degreeSchool;
    if (!saved.title.isEmpty()) out.title = saved.title;
    if (saved.updatedAt) out.updatedAt = saved.updatedAt;
    if (saved.addresses) out.addresses = saved.addresses;
    if (saved.uuid) out.uuid = saved.uuid;
    if (saved.degreeSchoolRef) out.degreeSchoolRef = saved.degreeSchoolRef;
    if (saved.school) out.school = saved.school;
    if (saved.schoolRef) out.schoolRef = saved.schoolRef;
    if (saved.schoolId != 0) out.schoolId = saved.schoolId;
    // The reply's degree comes first, then the one passed in, then the form's selection; if none
    // is set, the original stays.
    if (saved.degree) out.degree = saved.degree;
    else if (degree) out.degree = degree;
    else if (m_selectedDegree) out.degree = m_selectedDegree;
    if (saved.logoUrl) out.logoUrl = saved.logoUrl;
    // Unlike the fields above, an absent motto does overwrite: it becomes empty text, so a motto
    // that was just cleared does not reappear from the original record.
    out.motto = saved.motto.value_or(QString());
    return out;
}
