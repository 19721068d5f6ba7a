/*
 * Builds the card for one level, fills it from the level or from a suggested order, and turns its
 * fields into a create or an update request. On an edit the constructor records the loaded values
 * through bodyOf(), and save() hands them over with the new ones so that they can be compared.
 * Both kinds of save end as one `send` function run by the save buttons, which also hold the
 * saving state that isSaving() reports.
 */
#include "features/academic_pages/presentation/widgets/create_level_form.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/forms/edited_record.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr int kAbbreviationMax = 10;

// Returns the message to show, or nothing when the text is accepted. " 12 " and "0" pass; "-1",
// "1.5" and a number too large for 64 bits get the integer message; blank text gets the required
// one.
std::optional<QString> checkOrder(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("L'ordre est requis");
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    if (!ok || value < 0) return QStringLiteral("Doit être un entier >= 0");
    return std::nullopt;
}

}  // namespace

CreateLevelForm::CreateLevelForm(std::optional<LevelModel> level, std::optional<qint64> suggestedOrder,
                                 std::function<void()> onSaved, std::function<void()> onClose, QWidget* parent)
    : QFrame(parent), m_level(std::move(level)), m_onSaved(std::move(onSaved)), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("levelForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    CataloguePageParts::formHeader(
        column, QStringLiteral("levelForm"),
        m_level ? QStringLiteral("Modifier le niveau") : QStringLiteral("Nouveau niveau"), [this] { m_onClose(); },
        this);

    m_title = FormFields::requiredTitle(column, QStringLiteral("levelTitleField"), QStringLiteral("Ex: 1ère année"));
    m_abbreviation =
        FormFields::Abbreviation::add(column, QStringLiteral("levelAbbreviation"), QStringLiteral("Abréviation"),
                                      QStringLiteral("Ex: 1ère"), {}, kAbbreviationMax, this);

    // `onChanged` records that the order was edited, which setSuggestedOrder() tests before it
    // replaces the text.
    m_order =
        new CustomTextField(QStringLiteral("Ordre *"), {.hint = QStringLiteral("Ex: 1"),
                                                        .validator = checkOrder,
                                                        .onChanged = [this](const QString&) { m_orderEdited = true; },
                                                        .numeric = NumericSpec::count(100'000)});
    m_order->setObjectName(QStringLiteral("levelOrderField"));
    column->addWidget(m_order);

    // refresh() and isSaving() use m_buttons without a null check, so the abbreviation is
    // connected to refresh() only after this.
    m_buttons = new FormSaveButtons(
        column, QStringLiteral("levelForm"), this, [this] { m_onClose(); }, [this] { save(); }, [this] { refresh(); });
    connect(m_abbreviation.field, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_level) {
        m_title->setText(m_level->title);
        m_abbreviation.field->setText(m_level->abbreviation.value_or(QString()));
        // A level without an order shows an empty field, which checkOrder() refuses until a number
        // is entered.
        m_order->setText(m_level->order ? QString::number(*m_level->order) : QString());
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")},
                          {QStringLiteral("order"), QStringLiteral("Ordre")}});
        m_edit.setContext({QStringLiteral("degree_id")});  // the section saved into goes with every save
        // The starting point for later comparison, built by the same levelBody() call that save()
        // uses. The degree is left empty here, as the section comes from the selection at save
        // time.
        m_edit.load(bodyOf(*m_level, {}), m_level->updatedAt);
    } else {
        m_order->setText(suggestedOrder ? QString::number(*suggestedOrder) : QString());
    }
    refresh();
}

// Trims the texts as save() does, so stray spaces in the stored title do not look like a change. A
// missing abbreviation becomes "" and a missing order 0.
JsonObject CreateLevelForm::bodyOf(const LevelModel& level, const QString& degreeId) {
    return LevelsRemoteDataSource::levelBody(level.title.trimmed(), level.abbreviation.value_or(QString()).trimmed(),
                                             level.order.value_or(0), degreeId, level.uuid);
}

QString CreateLevelForm::keyFor(const std::optional<LevelModel>& level) {
    return level ? level->apiRouteId() : QStringLiteral("new");
}

void CreateLevelForm::setSuggestedOrder(std::optional<qint64> suggestedOrder) {
    // An existing level keeps its own order, and an order already edited wins over a later
    // suggestion.
    if (m_level || m_orderEdited) return;
    m_order->setText(suggestedOrder ? QString::number(*suggestedOrder) : QString());
}

bool CreateLevelForm::isSaving() const { return m_buttons->isSaving(); }

void CreateLevelForm::refresh() {
    m_abbreviation.showCount();
    m_buttons->showState(QStringLiteral("Enregistrer"));
}

QCoro::Task<> CreateLevelForm::save() {
    // A second press while a save is running does nothing.
    if (isSaving()) co_return;
    // Both fields are validated before either result is tested, so two wrong fields both show
    // their message at once.
    const bool titleOk = m_title->validate();
    const bool orderOk = m_order->validate();
    if (!titleOk || !orderOk) co_return;
    // Without a section to save into, nothing is sent and the form stays as it is.
    const std::optional<DegreeModel> section = FormFields::sectionToSaveInto(this);
    if (!section) co_return;
    const QString title = m_title->text().trimmed();
    // The conversion needs no check of its own, because the validator has just accepted this text.
    const qint64 order = m_order->text().trimmed().toLongLong();
    const QString degreeId = section->apiRouteId();
    std::function<QCoro::Task<QString>()> send;
    if (m_level) {
        // Only what the person changed goes, checked against the level as the server holds it now.
        const QString id = m_level->apiRouteId();
        const JsonObject mine = LevelsRemoteDataSource::levelBody(title, m_abbreviation.sent(true), order, degreeId, m_level->uuid);
        const LevelsRemoteDataSource remote;
        // The reread levels pass through bodyOf() with an empty degree, exactly like the starting
        // point, so the two differ only where the level itself changed.
        send = FormFields::editSend<LevelModel>(
            this, m_edit, ApiEndpoints::updateLevel(ApiId::normalize(id)), mine,
            [remote, degreeId] { return remote.getLevelsByDegree(degreeId); }, id,
            [](const LevelModel& level) { return bodyOf(level, {}); },
            [remote, id](JsonObject body) -> QCoro::Task<> { co_await remote.updateLevel(id, std::move(body)); },
            QStringLiteral("Niveau modifié avec succès"), QStringLiteral("Ce niveau n'existe plus"));
    } else {
        // Made only once the fields and the section have passed, then reused, so a retry after a
        // failure sends the same identifier.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        // The values are captured by copy because they are read after save() has suspended. This
        // lambda is a coroutine whose captures live in the function object, which must therefore
        // outlive the task it returns.
        send = [title, abbr = m_abbreviation.sent(false), order, degreeId,
                clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            const LevelsRemoteDataSource remote;
            co_await remote.createLevel(title, abbr, order, degreeId, clientUuid);
            co_return QStringLiteral("Niveau créé avec succès");
        };
    }
    // m_onSaved is passed without being moved: after a failed attempt the next one needs it again.
    co_await m_buttons->run(std::move(send), m_onSaved);
}
