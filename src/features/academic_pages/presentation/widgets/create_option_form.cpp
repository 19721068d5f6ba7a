#include "features/academic_pages/presentation/widgets/create_option_form.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kAbbreviationMax = 10;
}

CreateOptionForm::CreateOptionForm(std::optional<OptionModel> option, std::function<void()> onSaved,
                                   std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent), m_option(std::move(option)), m_onSaved(std::move(onSaved)), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("optionForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    CataloguePageParts::formHeader(
        column, QStringLiteral("optionForm"),
        m_option ? QStringLiteral("Modifier l'option") : QStringLiteral("Nouvelle option"), [this] { m_onCancel(); },
        this);

    m_title = new CustomTextField(
        QStringLiteral("Titre *"),
        {.hint = QStringLiteral("Ex: Mathématiques"),
         .validator =
             [](const QString& t) {
                 return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
             },
         .prefixIcon = QStringLiteral("title")});
    m_title->setObjectName(QStringLiteral("optionTitleField"));
    column->addWidget(m_title);
    m_abbreviation = new CustomTextField(QStringLiteral("Abréviation (optionnel)"),
                                         {.hint = QStringLiteral("Ex: Math"),
                                          .prefixIcon = QStringLiteral("short_text"),
                                          .inputFormatters = {InputFilters::lengthLimit(kAbbreviationMax)}});
    m_abbreviation->setObjectName(QStringLiteral("optionAbbreviationField"));
    column->addWidget(m_abbreviation);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("optionAbbreviationCounter"));
    column->addWidget(m_counter, 0, Qt::AlignRight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("optionFormCancel"));
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("optionFormSave"));
    m_save->setDefault(true);
    m_spinner = new CircularSpinner(16, 2, m_save);
    m_spinner->setObjectName(QStringLiteral("optionFormSpinner"));
    auto* spinnerBox = new QHBoxLayout(m_save);
    spinnerBox->setContentsMargins(0, 0, 0, 0);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_abbreviation, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_option) {
        m_title->setText(m_option->title);
        m_abbreviation->setText(m_option->abbreviation.value_or(QString()));
        m_sectionId = m_option->sectionId;
    }
    refresh();
}

QString CreateOptionForm::keyFor(const std::optional<OptionModel>& option) {
    return option ? option->apiUuid().value_or(option->routeId()) : QStringLiteral("new");
}

void CreateOptionForm::refresh() {
    m_counter->setText(QStringLiteral("%1/%2").arg(m_abbreviation->text().size()).arg(kAbbreviationMax));
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QString() : (m_option ? QStringLiteral("Modifier") : QStringLiteral("Créer")));
    m_spinner->setVisible(m_saving);
}

QCoro::Task<> CreateOptionForm::save() {
    if (m_saving) co_return;
    if (!m_title->validate()) co_return;
    const auto* sections = Scope::of<SectionCubit>(this);
    const std::optional<DegreeModel> section = sections ? sections->state() : std::nullopt;
    if (!section) {
        SnackBar::validation(this, QStringLiteral("Aucune section sélectionnée"));
        co_return;
    }
    QPointer self(this);
    m_saving = true;
    refresh();
    const QString title = m_title->text().trimmed();
    const QString abbreviation = m_abbreviation->text().trimmed();
    const Json degreeId = JsonValue::fromQString(section->apiUuid().value_or(section->routeId()));
    const std::optional<Json> sectionId = m_sectionId ? std::optional<Json>(Json(*m_sectionId)) : std::optional<Json>();
    try {
        const OptionsRemoteDataSource remote;
        if (m_option) {
            // An emptied abbreviation goes as "" so the server clears it instead of keeping the old one.
            const Json id = JsonValue::fromQString(m_option->apiUuid().value_or(m_option->routeId()));
            const std::optional<QString> abbr = abbreviation;
            const std::optional<QString> uuid = m_option->uuid;
            co_await remote.updateOption(id, title, abbr, degreeId, sectionId, uuid);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Option modifiée avec succès"));
        } else {
            if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
            const std::optional<QString> abbr = abbreviation.isEmpty() ? std::nullopt : std::optional(abbreviation);
            const std::optional<QString> clientUuid = m_clientUuid;
            co_await remote.createOption(title, abbr, degreeId, sectionId, clientUuid);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Option créée avec succès"));
        }
        m_saving = false;
        refresh();
        if (m_onSaved) m_onSaved();
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_saving = false;
    refresh();
}
