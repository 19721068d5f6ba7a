/*
 * Shows one school in read-only cards and lets its regime, server settings and test flag be
 * changed, or a test school be purged. m_school is the single source of what is shown: refresh()
 * redraws from it and from the busy flags, without network access. The three edits go through
 * putAndRefresh(), which saves, then reads the school again with refreshSchool(). The purge has
 * its own path and ends by calling the owner's callback. Coroutines hold a QPointer to the page
 * and test it after a wait, since the page may be closed meanwhile.
 */
#include "features/schools/presentation/pages/school_detail_content.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/school_local_qr_dialog.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/widgets/school_server_dialog.h"
#include "shell/menu_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kDash = u"—";

// An absent text and an empty one look the same to the reader: both become the dash.
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : kDash; }

// Adds a titled frame to the column and hands its new grid back through `grid`, overwriting the
// previous pointer. The constructor reuses one variable for this, so rows must be added before the
// next card() call. The fixed minimum of 130 lines the captions up from one card to the next.
QFrame* card(QVBoxLayout* column, const QString& title, QGridLayout** grid) {
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    *grid = new QGridLayout(frame);
    (*grid)->setColumnMinimumWidth(0, 130);
    (*grid)->setColumnStretch(1, 1);
    column->addWidget(frame);
    return frame;
}

// The result points into `school`, so it must not be kept across an assignment to that model. Null
// stands for both a missing list and an empty one.
const AddressModel* firstAddress(const SchoolModel& school) {
    return school.addresses && !school.addresses->isEmpty() ? &school.addresses->first() : nullptr;
}

// The purge question: "Supprimer tout" only once the school's name is typed (case and outer
// blanks ignored). It does not close by a click outside.
class PurgeConfirmDialog : public QDialog {
public:
    PurgeConfirmDialog(const QString& schoolName, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("purgeConfirmDialog"));
        setWindowTitle(QStringLiteral("Supprimer définitivement"));
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(QStringLiteral("Cette action efface l’école « %1 » et toutes les données liées : sections, "
                                               "classes, utilisateurs propres à l’école, personnes, horaires, "
                                               "paiements, etc. Irréversible.")
                                    .arg(schoolName));
        // The name comes from data, so the text is shown literally; markup in it would otherwise
        // be rendered.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* label = new QLabel(QStringLiteral("Tapez le nom de l’école pour confirmer"));
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("purgeNameField"));
        field->setPlaceholderText(schoolName);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Annuler"));
        cancel->setProperty("variant", QStringLiteral("text"));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        auto* confirm = new QPushButton(QStringLiteral("Supprimer tout"));
        confirm->setObjectName(QStringLiteral("confirmPurgeButton"));
        // Disabled until textChanged reports a match, as that signal does not fire for the initial
        // empty field.
        confirm->setEnabled(false);
        confirm->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                   .arg(AppTheme::current().error.name(), AppTheme::current().onError.name()));
        actions->addWidget(cancel);
        actions->addWidget(confirm);
        layout->addLayout(actions);
        // Both sides are trimmed and lower-cased: for "Lycée A", typing " lycée a " enables the
        // button, while "lycée" does not.
        const QString expected = schoolName.trimmed().toLower();
        connect(field, &QLineEdit::textChanged, confirm,
                [confirm, expected](const QString& typed) { confirm->setEnabled(typed.trimmed().toLower() == expected); });
        // The choice leaves as the dialog's result code, which confirmPurge() compares with
        // Accepted.
        connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
        connect(confirm, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
        field->setFocus();
    }
};

}  // namespace

// Builds the widgets once, with empty values; refresh() fills them afterwards. Both callbacks may
// be empty, so they are tested before each call.
SchoolDetailContent::SchoolDetailContent(SchoolModel school, std::function<void()> onBack,
                                         std::function<void()> onPurged, QWidget* parent)
    : QWidget(parent), m_school(std::move(school)), m_onBack(std::move(onBack)), m_onPurged(std::move(onPurged)) {
    setObjectName(QStringLiteral("schoolDetail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Header.
    auto* header = new QHBoxLayout;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    back->setToolTip(QStringLiteral("Retour"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    header->addWidget(back);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("schoolTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    FontScale::scale(titleFont, 1.3);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_testChip = new QLabel(QStringLiteral("TEST"));
    m_testChip->setObjectName(QStringLiteral("testChip"));
    const QColor error = AppTheme::current().error;
    // The alpha of 38 out of 255 gives a tint of about 15 percent behind text in the full error
    // colour.
    m_testChip->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 38); color: %4; border-radius: 6px; "
                                             "padding: 2px 6px; font-weight: bold; font-size: 11px;")
                                  .arg(error.red())
                                  .arg(error.green())
                                  .arg(error.blue())
                                  .arg(error.name()));
    header->addWidget(m_testChip);
    m_refreshButton = new QToolButton;
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    m_refreshButton->setToolTip(QStringLiteral("Actualiser"));
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { refreshSchool(); });
    header->addWidget(m_refreshButton);
    column->addLayout(header);

    QGridLayout* grid = nullptr;
    card(column, QStringLiteral("Informations"), &grid);
    // The caption is also part of the key: "Nom" is stored as "info_Nom". refresh() looks the
    // labels up by these exact strings and uses them without a null test, so a caption changed
    // here must be changed there too.
    for (const char* label : {"Nom", "Email", "Téléphone", "Slug", "Statut", "Annulée"}) {
        m_values.insert(QStringLiteral("info_") + QString::fromUtf8(label), addRow(grid, QString::fromUtf8(label)));
    }
    m_values.insert(QStringLiteral("info_Motif annulation"), addRow(grid, QStringLiteral("Motif annulation")));
    // Fetches the caption of the row just added, so that refresh() can hide it with its value.
    // This must directly follow its addRow(): after another row, the last index would point at a
    // different caption.
    m_cancelReasonLabel = qobject_cast<QLabel*>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget());
    for (const char* label : {"Créée le", "MàJ"}) {
        m_values.insert(QStringLiteral("info_") + QString::fromUtf8(label), addRow(grid, QString::fromUtf8(label)));
    }
    card(column, QStringLiteral("Adresse"), &grid);
    for (const char* label : {"Adresse", "Ville", "Province", "Pays"}) {
        m_values.insert(QStringLiteral("address_") + QString::fromUtf8(label), addRow(grid, QString::fromUtf8(label)));
    }
    card(column, QStringLiteral("Propriétaire"), &grid);
    for (const char* label : {"Nom", "Email"}) {
        m_values.insert(QStringLiteral("owner_") + QString::fromUtf8(label), addRow(grid, QString::fromUtf8(label)));
    }

    card(column, QStringLiteral("Régime"), &grid);
    grid->addWidget(new QLabel(QStringLiteral("Régime")), 0, 0);
    m_regimeCombo = new QComboBox;
    m_regimeCombo->setObjectName(QStringLiteral("regimeCombo"));
    m_regimeCombo->setAccessibleName(QStringLiteral("Régime"));
    grid->addWidget(m_regimeCombo, 0, 1);
    // `activated` reports the user's choice, not index changes made by code. "Aucun" carries no
    // item data, so its variant is invalid and becomes nullopt, which clears the regime.
    connect(m_regimeCombo, &QComboBox::activated, this, [this](int index) {
        if (m_updatingCombo) return;
        const QVariant v = m_regimeCombo->itemData(index);
        assignRegime(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    m_regimeWarning = new QLabel;
    m_regimeWarning->setObjectName(QStringLiteral("regimeWarning"));
    m_regimeWarning->setTextFormat(Qt::PlainText);
    m_regimeWarning->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::current().error.name()));
    column->addWidget(m_regimeWarning);

    card(column, QStringLiteral("Serveur de l'école"), &grid);
    for (const char* label : {"Activé", "Type", "API", "Web", "Notes"}) {
        m_values.insert(QStringLiteral("server_") + QString::fromUtf8(label), addRow(grid, QString::fromUtf8(label)));
    }
    // "Notes" is the last label of the loop, so the last row holds its caption; a label added
    // after it would be the one hidden instead.
    m_notesLabel = qobject_cast<QLabel*>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget());
    auto* serverActions = new QHBoxLayout;
    m_configureServer = new QPushButton(QStringLiteral("Configurer le serveur"));
    m_configureServer->setObjectName(QStringLiteral("configureServerButton"));
    m_configureServer->setProperty("variant", "tonal");
    connect(m_configureServer, &QPushButton::clicked, this, [this] { editLocalMode(); });
    m_showQr = new QPushButton(AppIcons::icon(QStringLiteral("qr_code")), QStringLiteral("Afficher le QR"));
    m_showQr->setObjectName(QStringLiteral("showQrButton"));
    m_showQr->setProperty("variant", "outlined");
    // Reads m_school at the time of the click, so the code shows the latest addresses. An empty
    // web address is passed as absent.
    connect(m_showQr, &QPushButton::clicked, this, [this] {
        const QString web = m_school.localWebBaseUrl.value_or(QString());
        showSchoolLocalQrDialog(this, m_school.localApiBaseUrl.value_or(QString()), m_school.apiRouteId(),
                                m_school.name, web.isEmpty() ? std::nullopt : std::optional(web));
    });
    serverActions->addWidget(m_configureServer);
    serverActions->addWidget(m_showQr);
    serverActions->addStretch(1);
    column->addLayout(serverActions);

    m_testSection = new QWidget;
    auto* testColumn = new QVBoxLayout(m_testSection);
    testColumn->setContentsMargins(0, 0, 0, 0);
    auto* testTitle = new QLabel(QStringLiteral("École de test"));
    QFont bold = testTitle->font();
    bold.setBold(true);
    testTitle->setFont(bold);
    testColumn->addWidget(testTitle);
    m_testSwitch = new QCheckBox(QStringLiteral("Marquer comme école de test"));
    m_testSwitch->setObjectName(QStringLiteral("testSchoolSwitch"));
    // `clicked` is not emitted by setChecked(), so putting the box back does not call this handler
    // again. The wanted value survives in `checked`.
    connect(m_testSwitch, &QCheckBox::clicked, this, [this](bool checked) {
        // The switch shows the stored flag; the answer decides.
        m_testSwitch->setChecked(m_school.isTestSchool);
        toggleTestSchool(checked);
    });
    testColumn->addWidget(m_testSwitch);
    auto* testHint = new QLabel(
        QStringLiteral("Seules les écoles de test peuvent être effacées définitivement, avec toutes leurs données."));
    testHint->setWordWrap(true);
    testColumn->addWidget(testHint);
    m_purge = new QPushButton(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().onError),
                              QStringLiteral("Supprimer définitivement l’école"));
    m_purge->setObjectName(QStringLiteral("purgeButton"));
    m_purge->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                               .arg(AppTheme::current().error.name(), AppTheme::current().onError.name()));
    connect(m_purge, &QPushButton::clicked, this, [this] { confirmPurge(); });
    testColumn->addWidget(m_purge, 0, Qt::AlignLeft);
    column->addWidget(m_testSection);
    column->addStretch(1);

    // The first call shows the model received from the caller at once; the two loads then run on
    // their own and redraw when their answers arrive.
    refresh();
    loadRegimes();
    refreshSchool();
    // The test section's visibility depends on this flag, hence one more refresh() after it is
    // set.
    m_superAdmin = MenuHelper::isSuperAdmin();
    refresh();
}

// The row count taken before the additions gives the index of a new row, which then is the last
// one. The constructor relies on this when it fetches a caption at rowCount() - 1.
QLabel* SchoolDetailContent::addRow(QGridLayout* grid, const QString& label) {
    const int row = grid->rowCount();
    auto* caption = new QLabel(label);
    auto* value = new QLabel;
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1);
    return value;
}

// Tries the text as it stands, then with its fraction shortened, and falls back to the raw text,
// so an unknown format is still shown. A valid date is converted to the user's local time.
QString SchoolDetailContent::fmtDate(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return kDash;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Microseconds, as the server writes them.
        QString trimmed = *text;
        // Keeps three decimals and drops the digits after them: "10:20:30.123456Z" becomes
        // "10:20:30.123Z". Being static, the pattern is compiled once.
        static const QRegularExpression beyondMillis(QStringLiteral("(\\.\\d{3})\\d+"));
        trimmed.replace(beyondMillis, QStringLiteral("\\1"));
        parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) return *text;
    return parsed.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Joins avenue, number and commune and skips the empty ones, so a missing number gives "avenue,
// commune" without a doubled comma. When nothing remains the dash is returned.
QString SchoolDetailContent::addressText(const SchoolModel& school) {
    const AddressModel* a = firstAddress(school);
    if (!a) return kDash;
    QStringList parts;
    if (!a->avenue.isEmpty()) parts << a->avenue;
    if (const QString n = a->number.value_or(QString()).trimmed(); !n.isEmpty()) parts << n;
    if (!a->commune.isEmpty()) parts << a->commune;
    return parts.isEmpty() ? kDash : parts.join(QStringLiteral(", "));
}

// An address without nested city gives the dash, like a school without address.
QString SchoolDetailContent::cityText(const SchoolModel& school) {
    const AddressModel* a = firstAddress(school);
    return a && a->city ? a->city->title : kDash;
}

// The province set on the address wins; the one nested in its city is used only when the address
// has none.
QString SchoolDetailContent::provinceText(const SchoolModel& school) {
    const AddressModel* a = firstAddress(school);
    if (!a) return kDash;
    if (a->province) return a->province->title;
    if (a->city && a->city->province) return a->city->province->title;
    return kDash;
}

// Same order as provinceText(), one level deeper: the address's own country first, then the one
// reached through city and province. Each link is tested, since any of them may be absent.
QString SchoolDetailContent::countryText(const SchoolModel& school) {
    const AddressModel* a = firstAddress(school);
    if (!a) return kDash;
    if (a->country) return a->country->title;
    if (a->city && a->city->province && a->city->province->country) return a->city->province->country->title;
    return kDash;
}

// Rewrites the whole page from m_school and the flags, so it may be called again after any change
// to them. It needs the widgets built by the constructor and keeps no value of its own.
void SchoolDetailContent::refresh() {
    const SchoolModel& s = m_school;
    m_title->setText(s.name);
    m_testChip->setVisible(s.isTestSchool);
    m_refreshButton->setEnabled(!m_refreshing);
    m_refreshButton->setIcon(AppIcons::icon(m_refreshing ? QStringLiteral("hourglass_empty") : QStringLiteral("refresh")));
    // Also names the label after its key, for example "value_info_Nom". An unknown key would give
    // a null label here.
    const auto set = [this](const QString& key, const QString& value) {
        QLabel* label = m_values.value(key);
        label->setObjectName(QStringLiteral("value_") + key);
        label->setText(value);
    };
    set(QStringLiteral("info_Nom"), s.name);
    set(QStringLiteral("info_Email"), s.email);
    set(QStringLiteral("info_Téléphone"), orDash(s.phone));
    set(QStringLiteral("info_Slug"), s.slug);
    set(QStringLiteral("info_Statut"), s.registrationStatus);
    set(QStringLiteral("info_Annulée"), s.isCanceled ? QStringLiteral("Oui") : QStringLiteral("Non"));
    // An empty reason hides caption and value together instead of showing a dash.
    const bool hasReason = s.cancelReason && !s.cancelReason->isEmpty();
    set(QStringLiteral("info_Motif annulation"), s.cancelReason.value_or(QString()));
    m_values.value(QStringLiteral("info_Motif annulation"))->setVisible(hasReason);
    m_cancelReasonLabel->setVisible(hasReason);
    set(QStringLiteral("info_Créée le"), fmtDate(s.createdAt));
    set(QStringLiteral("info_MàJ"), fmtDate(s.updatedAt));
    set(QStringLiteral("address_Adresse"), addressText(s));
    set(QStringLiteral("address_Ville"), cityText(s));
    set(QStringLiteral("address_Province"), provinceText(s));
    set(QStringLiteral("address_Pays"), countryText(s));
    set(QStringLiteral("owner_Nom"), s.owner && !s.owner->name.isEmpty() ? s.owner->name : kDash);
    set(QStringLiteral("owner_Email"), s.owner && !s.owner->email.isEmpty() ? s.owner->email : kDash);

    // The kind is shown only while local mode is on, with a dash otherwise; the button's icon
    // below follows `hosted` in both cases.
    const bool hosted = s.isHostedSchoolServer();
    set(QStringLiteral("server_Activé"), s.localModeEnabled ? QStringLiteral("Oui") : QStringLiteral("Non"));
    set(QStringLiteral("server_Type"), !s.localModeEnabled ? kDash
                                       : hosted            ? QStringLiteral("Hébergeur (domaine de l'école)")
                                                           : QStringLiteral("Local (Wi‑Fi)"));
    set(QStringLiteral("server_API"), orDash(s.localApiBaseUrl));
    set(QStringLiteral("server_Web"), orDash(s.localWebBaseUrl));
    const bool hasNotes = s.localNotes && !s.localNotes->isEmpty();
    set(QStringLiteral("server_Notes"), s.localNotes.value_or(QString()));
    m_values.value(QStringLiteral("server_Notes"))->setVisible(hasNotes);
    m_notesLabel->setVisible(hasNotes);
    m_configureServer->setIcon(AppIcons::icon(hosted ? QStringLiteral("public") : QStringLiteral("lan")));
    // The code needs an API address to encode, so local mode alone is not enough to offer it.
    m_showQr->setVisible(s.localModeEnabled && !s.localApiBaseUrl.value_or(QString()).isEmpty());

    // Hiding the section also hides its children, so the setVisible() on the purge button below
    // has no visible effect for other users.
    m_testSection->setVisible(m_superAdmin);
    m_testSwitch->setChecked(s.isTestSchool);
    // Locked during a reload or a purge, when the flag shown may be about to change.
    m_testSwitch->setEnabled(!m_refreshing && !m_purging);
    m_purge->setVisible(s.isTestSchool);
    m_purge->setEnabled(!m_purging);
    m_purge->setText(m_purging ? QStringLiteral("Suppression…") : QStringLiteral("Supprimer définitivement l’école"));
    refreshRegimeCombo();
}

// Translates the school's regime into the value the selector stores. The reference may be a route
// id, a uuid or a number in text form: "7" matches the regime whose id is 7, and that regime's
// routeId() is returned. Nullopt means either no regime or one that is not in the list.
std::optional<QString> SchoolDetailContent::selectedRegimeValue() const {
    const QString wanted = m_school.regimeUuid.value_or(QString()).trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const RegimeModel& r : m_regimes) {
        if (r.routeId() == wanted || r.uuid == wanted || QString::number(r.id) == wanted) return r.routeId();
    }
    return std::nullopt;
}

// Rebuilds the list from nothing. The flag stays up from clear() to setCurrentIndex(), so that
// filling the selector cannot be taken for a user's choice and trigger a save.
void SchoolDetailContent::refreshRegimeCombo() {
    m_updatingCombo = true;
    m_regimeCombo->clear();
    m_regimeCombo->addItem(QStringLiteral("Aucun"));
    for (const RegimeModel& r : m_regimes) m_regimeCombo->addItem(r.title, r.routeId());
    const std::optional<QString> selected = selectedRegimeValue();
    // Index 0 is "Aucun", which was added first; it also stands for a regime that is not listed,
    // and the warning below then tells the two apart.
    m_regimeCombo->setCurrentIndex(selected ? m_regimeCombo->findData(*selected) : 0);
    m_updatingCombo = false;
    // With an empty list nothing is reported, because the regimes may still be loading or have
    // failed to load.
    const bool unlisted = !m_school.regimeUuid.value_or(QString()).trimmed().isEmpty() && !selected && !m_regimes.isEmpty();
    m_regimeWarning->setVisible(unlisted);
    if (unlisted) {
        m_regimeWarning->setText(QStringLiteral("Régime actuel non listé dans les régimes actifs (%1).")
                                     .arg(m_school.regime ? m_school.regime->title : QStringLiteral("Non défini")));
    }
}

QCoro::Task<> SchoolDetailContent::loadRegimes() {
    QPointer self(this);
    try {
        RegimesRemoteDataSource source;
        const QList<RegimeModel> loaded = co_await source.getActiveRegimes();
        // The page may have been closed during the request; its members must not be touched then.
        if (!self) co_return;
        QList<RegimeModel> unique;
        QSet<QString> keys;
        // Keeps the first regime of each route id. Entries without one are skipped, since the
        // selector could not tell them apart or send them back.
        for (const RegimeModel& r : loaded) {
            const QString key = r.routeId();
            if (key.isEmpty() || keys.contains(key)) continue;
            keys.insert(key);
            unique.append(r);
        }
        m_regimes = std::move(unique);
        refresh();
    } catch (const std::exception&) {
        // The selector then offers "Aucun" only.
    }
}

// Reloads the school and redraws, both before the request, to show the busy state, and after it.
// Each call takes a number and just the latest may change the page: if call 1 answers after call 2
// was started, 1 no longer equals m_refreshCounter and its answer is dropped.
QCoro::Task<> SchoolDetailContent::refreshSchool() {
    QPointer self(this);
    const int request = ++m_refreshCounter;
    m_refreshing = true;
    refresh();
    const QString url = ApiEndpoints::schoolDetail(m_school.apiRouteId());
    try {
        ApiClient api;
        const ApiQuery query{{"with", "addresses,owner,regime"}};
        const ApiResponse answer = co_await api.get(url, query);
        if (!self) co_return;
        // An answer that is outdated, unsuccessful or not an object leaves the displayed school
        // unchanged, without a message.
        if (request == m_refreshCounter && ApiEnvelope::isSuccess(answer.data)) {
            const Json& data = ApiEnvelope::data(answer.data);
            if (data.is_object()) m_school = SchoolModel::fromJson(data.as_object());
        }
    } catch (const std::exception&) {
        // The school shown stays.
    }
    // Tested again because a failed request arrives here through the catch, without having passed
    // the test above.
    if (!self) co_return;
    // An older call must not end the busy state while a newer one is still waiting.
    if (request == m_refreshCounter) m_refreshing = false;
    refresh();
}

// Reduces the kind to two values: anything other than "hosted", including an absent kind, becomes
// "lan". Absent texts become empty ones.
SchoolServerSettings SchoolDetailContent::serverSettingsOf(const SchoolModel& school) {
    return {school.localModeEnabled,
            school.localServerKind == QLatin1String("hosted") ? QStringLiteral("hosted") : QStringLiteral("lan"),
            school.localApiBaseUrl.value_or(QString()), school.localWebBaseUrl.value_or(QString()),
            school.localNotes.value_or(QString())};
}

// Gives the comparison base for putAndRefresh(), both for the school on the page and for the one
// read again. A new editable field has to be added here under the same key as in the body its
// action sends.
JsonObject SchoolDetailContent::bodyOf(const SchoolModel& school) {
    // Every field the page's actions change, as the school holds them.
    JsonObject body = serverSettingsOf(school).toBody();
    // The nested regime's uuid is preferred, with regimeUuid as the fallback; an empty result is
    // written as null, the same form assignRegime() uses for "Aucun".
    const std::optional<QString> regime = school.regime && school.regime->uuid ? school.regime->uuid : school.regimeUuid;
    body["regime_uuid"] = regime && !regime->isEmpty() ? Json(JsonValue::fromQString(*regime)) : Json(nullptr);
    body["is_test_school"] = school.isTestSchool;
    return body;
}

// Common path of the three edits. `body` holds the fields of one action; the base they are
// compared with is taken from m_school together with its updatedAt. An error ends in a message and
// leaves m_school as it was.
QCoro::Task<> SchoolDetailContent::putAndRefresh(JsonObject body, QString successText) {
    QPointer self(this);
    const QString url = ApiEndpoints::schoolDetail(m_school.apiRouteId());
    // Only what the action changes goes, checked against the school as the server holds it now.
    EditedRecord edit({{QStringLiteral("regime_uuid"), QStringLiteral("Régime")},
                       {QStringLiteral("is_test_school"), QStringLiteral("École de test")},
                       {QStringLiteral("local_mode_enabled"), QStringLiteral("Mode local")}});
    edit.load(bodyOf(m_school), m_school.updatedAt);
    // This lambda is a coroutine that reads its capture after a wait, so the closure must live
    // until save() has finished. Being a named local of this coroutine, it does.
    const EditedRecord::Reread reread = [url]() -> QCoro::Task<EditedRecord::Snapshot> {
        ApiClient api;
        const ApiQuery query{{"with", "addresses,owner,regime"}};
        const ApiResponse answer = co_await api.get(url, query);
        // An answer without usable data is thrown as an error, so the comparison is not made
        // against an empty school.
        const Json& data = ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("École introuvable"));
        const SchoolModel now = SchoolModel::fromJson(JsonParse::asObjectMap(data));
        co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
    };
    try {
        ApiClient api;
        // Receives the fields to send from save() instead of using `body` directly. A refused
        // update is thrown and reaches the catch below.
        const EditedRecord::Put put = [api, url](JsonObject fields) -> QCoro::Task<> {
            const Json payload = std::move(fields);
            const ApiResponse answer = co_await api.put(url, payload);
            ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Mise à jour impossible"));
        };
        const bool sent = co_await edit.save(this, url, body, reread, put);
        // When save() reports that nothing was sent, there is nothing to reload and no success to
        // announce.
        if (!self || !sent) co_return;
        // Awaited before the message, so the page has been through its reload when success is
        // announced. The page may close during this wait too, hence the new test.
        co_await refreshSchool();
        if (self) SnackBar::success(this, successText);
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
}

// No regime is sent as an explicit null; leaving the key out would not express the removal.
QCoro::Task<> SchoolDetailContent::assignRegime(std::optional<QString> value) {
    JsonObject body;
    body["regime_uuid"] = value ? Json(JsonValue::fromQString(*value)) : Json(nullptr);
    const QString success = QStringLiteral("Régime mis à jour");
    co_await putAndRefresh(std::move(body), success);
}

// Changes m_school only through the reload that follows a successful save, so until then the
// checkbox keeps showing the stored flag.
QCoro::Task<> SchoolDetailContent::toggleTestSchool(bool value) {
    JsonObject body;
    body["is_test_school"] = value;
    const QString success =
        value ? QStringLiteral("École marquée comme école de test") : QStringLiteral("Marquage école de test retiré");
    co_await putAndRefresh(std::move(body), success);
}

// Opens the dialog on the current settings and saves what it returns. Cancelling, or the loss of
// page or dialog during the wait, ends it without a request.
QCoro::Task<> SchoolDetailContent::editLocalMode() {
    QPointer self(this);
    const SchoolServerSettings initial = serverSettingsOf(m_school);
    auto* dialog = new SchoolServerDialog(m_school.name, m_school.apiRouteId(), initial, this);
    // The dialog may be deleted by the time the wait ends, so its settings are read through this
    // guarded pointer.
    QPointer<SchoolServerDialog> guard(dialog);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !guard) co_return;
    const SchoolServerSettings chosen = guard->settings();
    // The dialog refuses to close on invalid addresses; checked again so nothing unsafe is sent.
    if (const auto error = chosen.validationError()) {
        SnackBar::error(this, *error);
        co_return;
    }
    // Carries the whole set of server settings, changed or not; the comparison in putAndRefresh()
    // sorts out the difference.
    JsonObject body = chosen.toBody();
    const QString success = QStringLiteral("Configuration du serveur enregistrée");
    co_await putAndRefresh(std::move(body), success);
}

// Asks first and purges only on Accepted. While a purge is running the question is not opened
// again. Nothing is read from the dialog afterwards, so unlike in editLocalMode() it needs no
// guard.
QCoro::Task<> SchoolDetailContent::confirmPurge() {
    if (m_purging) co_return;
    QPointer self(this);
    auto* dialog = new PurgeConfirmDialog(m_school.name, this);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted) co_return;
    co_await purgeSchool();
}

// Deletes the school on the server, then drops it as working school if it was the one in use, and
// finally tells the owner. m_purging is lowered on both the success and the failure path as long
// as the page exists; otherwise the button would stay locked on "Suppression…".
QCoro::Task<> SchoolDetailContent::purgeSchool() {
    QPointer self(this);
    m_purging = true;
    refresh();
    const QString url = ApiEndpoints::schoolPurge(m_school.apiRouteId());
    // Taken before the request, because a reload finishing meanwhile can replace m_school.
    const QString purgedId = m_school.apiRouteId();
    try {
        ApiClient api;
        JsonObject body;
        // The name sent is the one held by the page, not the text typed in the dialog, whose case
        // and blanks may differ.
        body["confirmation"] = JsonValue::fromQString(m_school.name);
        const Json payload = std::move(body);
        const ApiResponse answer = co_await api.del(url, payload);
        if (!self) co_return;
        ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Suppression impossible"));
        // Has its own catch: by now the school is deleted, so a failure to clear the local choice
        // must not be reported as a failed purge.
        try {
            // Another working school is left alone; only a match with the purged id is cleared.
            if (auto* cubit = Scope::of<SchoolCubit>(this); cubit && cubit->state() &&
                                                            cubit->state()->apiRouteId() == purgedId) {
                co_await cubit->clearSchool();
            }
        } catch (const std::exception&) {
            // The stored choice is checked again at the next start.
        }
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("École de test et données liées supprimées"));
        // The flag and the display are settled before the callback, which may close and delete
        // this page. Nothing touches a member after it, and the return skips the failure path
        // below.
        m_purging = false;
        refresh();
        if (m_onPurged) m_onPurged();
        co_return;
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached after a failed purge: the button becomes usable again and the school stays on
    // display for another try.
    if (!self) co_return;
    m_purging = false;
    refresh();
}
