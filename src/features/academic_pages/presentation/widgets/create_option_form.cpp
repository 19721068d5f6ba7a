#include "features/academic_pages/presentation/widgets/create_option_form.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QLabel>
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

    m_title = FormFields::requiredTitle(column, QStringLiteral("optionTitleField"), QStringLiteral("Ex: Mathématiques"),
                                        QStringLiteral("title"));
    m_abbreviation = FormFields::Abbreviation::add(
        column, QStringLiteral("optionAbbreviation"), QStringLiteral("Abréviation (optionnel)"),
        QStringLiteral("Ex: Math"), QStringLiteral("short_text"), kAbbreviationMax, this);

    m_buttons = new FormSaveButtons(
        column, QStringLiteral("optionForm"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); });
    connect(m_abbreviation.field, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_option) {
        m_title->setText(m_option->title);
        m_abbreviation.field->setText(m_option->abbreviation.value_or(QString()));
        m_sectionId = m_option->sectionId;
    }
    refresh();
}

QString CreateOptionForm::keyFor(const std::optional<OptionModel>& option) {
    return option ? option->apiUuid().value_or(option->routeId()) : QStringLiteral("new");
}

void CreateOptionForm::refresh() {
    m_abbreviation.showCount();
    m_buttons->showState(m_option ? QStringLiteral("Modifier") : QStringLiteral("Créer"));
}

bool CreateOptionForm::isSaving() const { return m_buttons->isSaving(); }

QCoro::Task<> CreateOptionForm::save() {
    if (isSaving()) co_return;
    if (!m_title->validate()) co_return;
    const std::optional<DegreeModel> section = FormFields::sectionToSaveInto(this);
    if (!section) co_return;
    const QString title = m_title->text().trimmed();
    const Json degreeId = JsonValue::fromQString(section->apiUuid().value_or(section->routeId()));
    const std::optional<Json> sectionId = m_sectionId ? std::optional<Json>(Json(*m_sectionId)) : std::optional<Json>();
    std::function<QCoro::Task<QString>()> send;
    if (m_option) {
        send = [id = JsonValue::fromQString(m_option->apiUuid().value_or(m_option->routeId())), title,
                abbr = m_abbreviation.sent(true), degreeId, sectionId,
                uuid = m_option->uuid]() -> QCoro::Task<QString> {
            const OptionsRemoteDataSource remote;
            co_await remote.updateOption(id, title, abbr, degreeId, sectionId, uuid);
            co_return QStringLiteral("Option modifiée avec succès");
        };
    } else {
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        send = [title, abbr = m_abbreviation.sent(false), degreeId, sectionId,
                clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            const OptionsRemoteDataSource remote;
            co_await remote.createOption(title, abbr, degreeId, sectionId, clientUuid);
            co_return QStringLiteral("Option créée avec succès");
        };
    }
    co_await m_buttons->run(std::move(send), m_onSaved);
}
