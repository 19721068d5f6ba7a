#include "features/academic_pages/presentation/widgets/create_level_form.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kAbbreviationMax = 10;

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

    m_order =
        new CustomTextField(QStringLiteral("Ordre *"), {.hint = QStringLiteral("Ex: 1"),
                                                        .validator = checkOrder,
                                                        .onChanged = [this](const QString&) { m_orderEdited = true; },
                                                        .numeric = NumericSpec::count(100'000)});
    m_order->setObjectName(QStringLiteral("levelOrderField"));
    column->addWidget(m_order);

    m_buttons = new FormSaveButtons(
        column, QStringLiteral("levelForm"), this, [this] { m_onClose(); }, [this] { save(); }, [this] { refresh(); });
    connect(m_abbreviation.field, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_level) {
        m_title->setText(m_level->title);
        m_abbreviation.field->setText(m_level->abbreviation.value_or(QString()));
        m_order->setText(m_level->order ? QString::number(*m_level->order) : QString());
    } else {
        m_order->setText(suggestedOrder ? QString::number(*suggestedOrder) : QString());
    }
    refresh();
}

QString CreateLevelForm::keyFor(const std::optional<LevelModel>& level) {
    return level ? level->apiRouteId() : QStringLiteral("new");
}

void CreateLevelForm::setSuggestedOrder(std::optional<qint64> suggestedOrder) {
    if (m_level || m_orderEdited) return;
    m_order->setText(suggestedOrder ? QString::number(*suggestedOrder) : QString());
}

bool CreateLevelForm::isSaving() const { return m_buttons->isSaving(); }

void CreateLevelForm::refresh() {
    m_abbreviation.showCount();
    m_buttons->showState(QStringLiteral("Enregistrer"));
}

QCoro::Task<> CreateLevelForm::save() {
    if (isSaving()) co_return;
    const bool titleOk = m_title->validate();
    const bool orderOk = m_order->validate();
    if (!titleOk || !orderOk) co_return;
    const std::optional<DegreeModel> section = FormFields::sectionToSaveInto(this);
    if (!section) co_return;
    const QString title = m_title->text().trimmed();
    const qint64 order = m_order->text().trimmed().toLongLong();
    const QString degreeId = section->apiRouteId();
    std::function<QCoro::Task<QString>()> send;
    if (m_level) {
        send = [id = m_level->apiRouteId(), title, abbr = m_abbreviation.sent(true), order, degreeId,
                uuid = m_level->uuid]() -> QCoro::Task<QString> {
            const LevelsRemoteDataSource remote;
            co_await remote.updateLevel(id, title, abbr, order, degreeId, uuid);
            co_return QStringLiteral("Niveau modifié avec succès");
        };
    } else {
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        send = [title, abbr = m_abbreviation.sent(false), order, degreeId,
                clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            const LevelsRemoteDataSource remote;
            co_await remote.createLevel(title, abbr, order, degreeId, clientUuid);
            co_return QStringLiteral("Niveau créé avec succès");
        };
    }
    co_await m_buttons->run(std::move(send), m_onSaved);
}
