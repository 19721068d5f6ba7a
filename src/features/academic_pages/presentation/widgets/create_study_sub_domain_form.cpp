/*
 * Builds the card that adds sub-domains under a parent or edits a single one, and sends what it
 * holds. Whether `m_subDomain` is set at construction fixes the mode for the card's life: creation
 * has `m_rows`, editing has `m_title` and `m_code`, and the pointers of the other mode stay null,
 * which the null tests rely on. The chosen parent is kept as a local id in `m_parent` and turned
 * into an API id when saving. save() checks the input, packs the request into a `send` closure and
 * hands it to `m_buttons`, which also holds the saving state that refresh() reads.
 */
#include "features/academic_pages/presentation/widgets/create_study_sub_domain_form.h"

#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic_pages/presentation/utils/study_domain_rules.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"
#include "features/academic_pages/presentation/widgets/sub_domain_rows.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QPointer>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// A domain titled "Algèbre" with the code "ALG" reads "Algèbre (ALG)"; with an absent or empty
// code only the title is shown, so no empty brackets appear.
QString parentLabel(const StudyDomainModel& domain) {
    const QString abbreviation = domain.abbreviation.value_or(QString());
    return abbreviation.isEmpty() ? domain.title : domain.title + QStringLiteral(" (") + abbreviation + u')';
}

// The validator answers a message for a text that is blank once trimmed, so spaces alone are
// refused, and an empty optional for an accepted text.
FieldValidator requiredField() {
    return
        [](const QString& t) { return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Requis")) : std::nullopt; };
}

}  // namespace

// Both the baseline loaded in the constructor and the copy reread in save() go through here,
// trimmed like the typed texts. A stored title of " Algèbre " therefore gives "Algèbre" on each
// side, and stray spaces do not count as a change.
JsonObject CreateStudySubDomainForm::bodyOf(const StudySubDomainModel& subDomain) {
    return StudySubDomainsRemoteDataSource::updateBody(subDomain.title.trimmed(),
                                                       subDomain.abbreviation.value_or(QString()).trimmed());
}

// The parent picker is common to both modes; the branch on isBulkMode() then builds either the
// rows or the two text fields. In creation `initialStudyDomainId` preselects the parent, while in
// editing it is ignored and the parent is looked up from the sub-domain.
CreateStudySubDomainForm::CreateStudySubDomainForm(std::optional<StudySubDomainModel> studySubDomain,
                                                   QList<StudyDomainModel> studyDomains,
                                                   std::optional<qint64> initialStudyDomainId,
                                                   std::function<void(bool)> onSaved, std::function<void()> onCancel,
                                                   QWidget* parent)
    : QFrame(parent),
      m_subDomain(std::move(studySubDomain)),
      m_domains(std::move(studyDomains)),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("studySubDomainForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    // Sub-headings take the title's bold font.
    const QFont bold =
        CataloguePageParts::formHeader(
            column, QStringLiteral("studySubDomainForm"),
            isBulkMode() ? QStringLiteral("Ajouter des sous-domaines") : QStringLiteral("Modifier le sous-domaine"),
            [this] { m_onCancel(); }, this)
            ->font();

    column->addWidget(new QLabel(QStringLiteral("Domaine parent *"), this));
    m_parentCombo = new QComboBox(this);
    m_parentCombo->setObjectName(QStringLiteral("studySubDomainParent"));
    column->addWidget(m_parentCombo);
    m_parentError = new QLabel(this);
    m_parentError->setObjectName(QStringLiteral("studySubDomainParentError"));
    QPalette errorPalette = m_parentError->palette();
    errorPalette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_parentError->setPalette(errorPalette);
    m_parentError->hide();
    column->addWidget(m_parentError);
    // `activated` fires only for a choice made by the user. fillParents() clears and refills the
    // combo, and with a signal that also follows changes made in code, clear() would report index
    // -1 and wipe `m_parent`.
    connect(m_parentCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_parentCombo->itemData(index);
        m_parent = id.isValid() ? std::optional(id.toLongLong()) : std::nullopt;
        m_parentError->hide();
    });

    if (isBulkMode()) {
        m_parent = initialStudyDomainId;
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("studySubDomainRows"));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(QStringLiteral("Sous-domaines à créer"), box);
        title->setFont(bold);
        head->addWidget(title, 1);
        m_addRow = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), box);
        m_addRow->setObjectName(QStringLiteral("studySubDomainAddRow"));
        m_addRow->setFlat(true);
        head->addWidget(m_addRow);
        boxLayout->addLayout(head);
        m_rows = new SubDomainRows(QStringLiteral("Nom "), QStringLiteral("ALG"), box);
        boxLayout->addWidget(m_rows);
        column->addWidget(box);
        connect(m_addRow, &QPushButton::clicked, this, [this] { m_rows->addRow(); });
        connect(m_rows, &SubDomainRows::changed, this, [this] { refresh(); });
    } else {
        // Dereferencing `m_subDomain` is valid here because this branch is taken only when it
        // holds a value.
        m_parent = matchDomainId(*m_subDomain, m_domains);
        m_title = new CustomTextField(QStringLiteral("Nom *"), {.validator = requiredField()}, this);
        m_title->setObjectName(QStringLiteral("studySubDomainTitleField"));
        m_title->setText(m_subDomain->title);
        column->addWidget(m_title);
        m_code = new CustomTextField(QStringLiteral("Code *"), {.validator = requiredField()}, this);
        m_code->setObjectName(QStringLiteral("studySubDomainCodeField"));
        m_code->setText(m_subDomain->abbreviation.value_or(QString()));
        column->addWidget(m_code);
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Nom")}, {QStringLiteral("abbreviation"), QStringLiteral("Code")}});
        // The baseline is the record as received, not the field texts, so it has to be loaded from
        // `m_subDomain` before save() copies `m_edit` into its closure.
        m_edit.load(bodyOf(*m_subDomain));
    }

    // The task returned by save() is dropped on purpose: a QCoro task starts at once and runs on
    // without being awaited.
    m_buttons = new FormSaveButtons(
        column, QStringLiteral("studySubDomainForm"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); });

    // These come last: fillParents() needs `m_parent` from the branch above, and refresh() goes
    // through `m_buttons`, which is null until the line before.
    fillParents();
    refresh();
}

CreateStudySubDomainForm::~CreateStudySubDomainForm() = default;

bool CreateStudySubDomainForm::isSaving() const { return m_buttons->isSaving(); }

QString CreateStudySubDomainForm::keyFor(const std::optional<StudySubDomainModel>& studySubDomain,
                                         const QString& classKey) {
    return studySubDomain ? studySubDomain->apiRouteId() : QStringLiteral("new-sub-") + classKey;
}

std::optional<qint64> CreateStudySubDomainForm::matchDomainId(const StudySubDomainModel& subDomain,
                                                              const QList<StudyDomainModel>& domains) {
    if (const std::optional<qint64> id = StudyDomainRules::findParentId(subDomain, domains)) return id;
    // A parent that is not listed: the first domain stands in (the parent is never sent).
    if (domains.isEmpty()) return std::nullopt;
    return domains.first().id;
}

// `m_parent` is left as it is, so the selection survives a reload by id even when the domain's
// position in the list changes.
void CreateStudySubDomainForm::setStudyDomains(QList<StudyDomainModel> studyDomains) {
    m_domains = std::move(studyDomains);
    fillParents();
}

void CreateStudySubDomainForm::fillParents() {
    m_parentCombo->clear();
    m_parentCombo->setPlaceholderText(QStringLiteral("Domaine parent *"));
    for (const StudyDomainModel& domain : m_domains) m_parentCombo->addItem(parentLabel(domain), domain.id);
    // findData() answers -1 for a parent that is no longer listed, which leaves nothing selected
    // and shows the placeholder. `m_parent` still holds the old id then, so a later list
    // containing it selects it again.
    m_parentCombo->setCurrentIndex(m_parent ? m_parentCombo->findData(*m_parent) : -1);
}

// Empty both when no parent is chosen and when the chosen id is not among the current domains.
std::optional<QString> CreateStudySubDomainForm::domainApiRouteId() const {
    if (!m_parent) return std::nullopt;
    for (const StudyDomainModel& domain : m_domains)
        if (domain.id == *m_parent) return domain.apiRouteId();
    return std::nullopt;
}

// Runs at construction, on each change in the rows and whenever `m_buttons` calls back. With three
// items the button reads "Enregistrer 3 sous-domaine(s)"; with none, or in editing, it stays
// "Enregistrer".
void CreateStudySubDomainForm::refresh() {
    // Editing never moves a sub-domain to another parent.
    m_parentCombo->setEnabled(isBulkMode());
    QString label = QStringLiteral("Enregistrer");
    if (m_rows) {
        const qsizetype n = m_rows->items().size();
        if (n > 0) label += u' ' + QString::number(n) + QStringLiteral(" sous-domaine(s)");
        m_rows->setBusy(isSaving());
        m_addRow->setEnabled(!isSaving());
    }
    m_buttons->showState(label);
}

// A call made while a save is running is ignored. Every check that returns early comes before the
// uuid is drawn and the request is built, so a refused form leaves nothing behind but its
// messages.
QCoro::Task<> CreateStudySubDomainForm::save() {
    if (isSaving()) co_return;
    bool valid = true;
    // Both tests are needed: after a reload that dropped the parent, `m_parent` still has a value
    // while the combo shows nothing.
    if (m_parentCombo->currentIndex() < 0 || !m_parent) {
        m_parentError->setText(QStringLiteral("Le domaine parent est requis"));
        m_parentError->show();
        valid = false;
    }
    // The checks do not stop at the first failure, so a missing parent, a blank name and a blank
    // code are all found in one attempt.
    if (m_title && !m_title->validate()) valid = false;
    if (m_code && !m_code->validate()) valid = false;
    if (!valid) co_return;
    const std::optional<QString> parentId = domainApiRouteId();
    if (!parentId) {
        SnackBar::validation(this, QStringLiteral("Sélectionnez un domaine parent"));
        co_return;
    }
    if (m_rows) {
        if (const std::optional<QString> refusal = m_rows->refusal()) {
            SnackBar::validation(this, *refusal);
            co_return;
        }
    }
    const Json parent = JsonValue::fromQString(*parentId);
    std::function<QCoro::Task<QString>()> send;
    if (isBulkMode()) {
        const QList<StudySubDomainInput> items = m_rows->items();
        // Only a single creation carries this uuid. It is drawn once, so a retry after a failure
        // sends the same one and both attempts can be matched as one creation.
        if (items.size() == 1 && !m_clientUuid) m_clientUuid = UuidHelper::v4();
        // The captures live in the closure and not in the coroutine frame, so the function object
        // must outlive the task it returns.
        send = [parent, items, clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            // Thrown inside the task, the exception reaches whoever awaits it, so an empty form
            // takes the same path as a failed request.
            if (items.isEmpty()) throw ApiException(QStringLiteral("Ajoutez au moins un sous-domaine"));
            const StudySubDomainsRemoteDataSource remote;
            if (items.size() == 1) {
                const StudySubDomainInput item = items.first();
                co_await remote.createStudySubDomain(parent, item.title, item.abbreviation, item.order, clientUuid);
            } else {
                co_await remote.createStudySubDomainsBulk(parent, items);
            }
            co_return QStringLiteral("Sous-domaine(s) créé(s) avec succès");
        };
    } else {
        // Only what the person changed goes, checked against the sub-domain as the server holds it
        // now (read with its parent's class).
        const StudySubDomainsRemoteDataSource remote;
        const QString id = m_subDomain->apiRouteId();
        QString levelId, optionId;
        for (const StudyDomainModel& d : std::as_const(m_domains))
            if (m_parent && d.id == *m_parent) {
                // The nested level or option record wins over the bare reference; the reread below
                // needs both ids to ask for the class's sub-domains.
                levelId = d.level ? d.level->apiRouteId() : d.levelRef.value_or(QString());
                optionId = d.option ? d.option->apiRouteId() : d.optionRef.value_or(QString());
            }
        // The sub-domain is searched by its API id in the freshly read list of its class. Not
        // finding it means it was removed meanwhile, and the save ends with that message instead
        // of an update.
        const EditedRecord::Reread reread = [remote, id, levelId, optionId]() -> QCoro::Task<EditedRecord::Snapshot> {
            const std::optional<QString> with = QStringLiteral("studyDomain");
            const QList<StudySubDomainModel> all = co_await remote.getByLevelAndOption(levelId, optionId, with);
            const std::optional<StudySubDomainModel> now = EditedRecord::findIn(all, id);
            if (!now) throw ApiException(QStringLiteral("Ce sous-domaine n'existe plus"));
            co_return EditedRecord::Snapshot{bodyOf(*now), {}};
        };
        const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
            co_await remote.updateStudySubDomain(id, std::move(body));
        };
        // The card can be destroyed while the request runs, so it is held by a QPointer, which
        // then turns null. The edit state and the typed texts are copied now, and the closure
        // reads no member later.
        send = [card = QPointer<QWidget>(this), edit = m_edit, url = ApiEndpoints::studySubDomainDetail(ApiId::normalize(id)),
                mine = StudySubDomainsRemoteDataSource::updateBody(m_title->text().trimmed(), m_code->text().trimmed()),
                reread, put]() -> QCoro::Task<QString> {
            // When `edit.save` answers false, the task ends with an empty text in place of the
            // success message.
            if (!co_await edit.save(card, url, mine, reread, put)) co_return QString();
            co_return QStringLiteral("Sous-domaine modifié avec succès");
        };
    }
    co_await m_buttons->run(std::move(send), m_onSaved);
}
