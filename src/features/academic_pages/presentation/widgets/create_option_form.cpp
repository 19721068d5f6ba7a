/*
 * Builds the card for one option, fills it when an option is edited, and turns the title and
 * abbreviation into a create or an update request. The constructor records the loaded values
 * through bodyOf(), against which save() has its edit compared. An option's own section id is not
 * shown, but is carried from loading to saving. Both kinds of save are run by the save buttons,
 * which hold the saving state.
 */
#include "features/academic_pages/presentation/widgets/create_option_form.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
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

    // These must exist before anything calls refresh(), which uses m_buttons unchecked; hence the
    // abbreviation is connected afterwards.
    m_buttons = new FormSaveButtons(
        column, QStringLiteral("optionForm"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); });
    connect(m_abbreviation.field, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_option) {
        m_title->setText(m_option->title);
        m_abbreviation.field->setText(m_option->abbreviation.value_or(QString()));
        // No field shows this id, so it is kept aside and sent back with the save. It stays empty
        // for a new option.
        m_sectionId = m_option->sectionId;
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")}});
        m_edit.setContext({QStringLiteral("degree_id")});  // the section saved into goes with every save
        // Records the option as loaded, in the same body form that save() produces, so that fields
        // left alone compare as equal.
        m_edit.load(bodyOf(*m_option), m_option->updatedAt);
    }
    refresh();
}

// Trims the title and abbreviation as a save would, and turns a missing abbreviation into "".
// Changing this without save() would make untouched fields look edited.
JsonObject CreateOptionForm::bodyOf(const OptionModel& option) {
    // An absent id stays an empty optional, which is distinct from an optional holding a JSON
    // null.
    const std::optional<Json> sectionId =
        option.sectionId ? std::optional<Json>(Json(*option.sectionId)) : std::optional<Json>();
    // The degree is a JSON null here because the section is chosen only when saving; the
    // constructor registers "degree_id" as context for that reason.
    return OptionsRemoteDataSource::optionBody(option.title.trimmed(), option.abbreviation.value_or(QString()).trimmed(),
                                               Json(), sectionId, option.uuid);
}

QString CreateOptionForm::keyFor(const std::optional<OptionModel>& option) {
    // The page tells forms apart by this key, so two different options never share a form, while a
    // new option keeps the key "new" throughout.
    return option ? option->apiUuid().value_or(option->routeId()) : QStringLiteral("new");
}

void CreateOptionForm::refresh() {
    m_abbreviation.showCount();
    // The button's label follows the mode: "Modifier" for an existing option, "Créer" for a new
    // one.
    m_buttons->showState(m_option ? QStringLiteral("Modifier") : QStringLiteral("Créer"));
}

bool CreateOptionForm::isSaving() const { return m_buttons->isSaving(); }

QCoro::Task<> CreateOptionForm::save() {
    // Keeps a second press from starting another save while one is running.
    if (isSaving()) co_return;
    if (!m_title->validate()) co_return;
    const std::optional<DegreeModel> section = FormFields::sectionToSaveInto(this);
    // With no section to save into, the save ends before any request is prepared.
    if (!section) co_return;
    const QString title = m_title->text().trimmed();
    // The degree is identified by the section's UUID, or by its route id when it has none; the
    // reread below uses the same choice.
    const Json degreeId = JsonValue::fromQString(section->apiUuid().value_or(section->routeId()));
    const std::optional<Json> sectionId = m_sectionId ? std::optional<Json>(Json(*m_sectionId)) : std::optional<Json>();
    std::function<QCoro::Task<QString>()> send;
    if (m_option) {
        const QString id = m_option->apiUuid().value_or(m_option->routeId());
        const JsonObject mine = OptionsRemoteDataSource::optionBody(title, m_abbreviation.sent(true), degreeId, sectionId,
                                                                    m_option->uuid);
        const OptionsRemoteDataSource remote;
        const QString degree = section->apiUuid().value_or(section->routeId());
        // Only prepares the edit: the list is reread and the update sent when the buttons run
        // `send`. bodyOf() gives the option reread the same form as the one loaded, so the two can
        // be compared field by field.
        send = FormFields::editSend<OptionModel>(
            this, m_edit, ApiEndpoints::updateOption(ApiId::normalize(id)), mine,
            [remote, degree] { return remote.getOptionsByDegree(degree); }, m_option->apiRouteId(), &bodyOf,
            [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateOption(JsonValue::fromQString(id), std::move(body));
            },
            QStringLiteral("Option modifiée avec succès"), QStringLiteral("Cette option n'existe plus"));
    } else {
        // Kept in the form rather than in this call, so pressing save again after a failure reuses
        // the identifier.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        // Everything the request needs is copied in, as it runs after save() has suspended. The
        // captures belong to the function object, so that object has to live until the request
        // ends.
        send = [title, abbr = m_abbreviation.sent(false), degreeId, sectionId,
                clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            const OptionsRemoteDataSource remote;
            co_await remote.createOption(title, abbr, degreeId, sectionId, clientUuid);
            co_return QStringLiteral("Option créée avec succès");
        };
    }
    // The callback is copied, not moved, so that it is still there for another attempt.
    co_await m_buttons->run(std::move(send), m_onSaved);
}
