/*
 * Lets a user edit the settings of a school's own server and refuses to close as accepted while
 * the addresses are unusable. The constructor fills the fields from the initial settings, and each
 * change of switch, kind or address goes through refresh(), which redraws what depends on them.
 * The switch and the kind are kept in members, while the texts live only in their fields;
 * settings() gathers both into one value. Saving validates that value first, and toBody() turns
 * such a value into the JSON fields. Nothing is sent from here.
 */
#include "features/schools/presentation/widgets/school_server_dialog.h"

#include "core/network/api_base_url_service.h"
#include "core/network/lan_network.h"
#include "core/network/school_local_qr_dialog.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/scrolling_column.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Gives only the host name, without scheme, port or path, for use in the texts. A base URL that is
// empty or has no host falls back to the configured domain.
QString cloudHost() {
    const QString base = QUrl(ApiBaseUrlService::instance().cloudBaseUrl()).host();
    return base.isEmpty() ? ApiBaseUrlService::instance().cloudDomain() : base;
}

// Why `text` cannot be a school-server address of that kind; none when it can.
std::optional<QString> addressError(const QString& text, const QString& kind, const QString& what) {
    // Strict mode rejects malformed input that the default tolerant mode would quietly repair.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Validity alone is not enough: QUrl accepts a relative text such as "mon-ecole/api", which
    // has no scheme, and one like "http:/api", which has no host.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return QStringLiteral("%1 invalide : saisissez une adresse complète en http:// ou https://.").arg(what);
    }
    // Comes before the local network test so that a hosted server gets the message about https,
    // even when its host is a local address.
    if (kind == QLatin1String("hosted") && scheme != QLatin1String("https")) {
        return QStringLiteral("%1 : un serveur hébergé doit utiliser https://.").arg(what);
    }
    // Only the local kind can get here with http. With https, a local server may have any host.
    if (scheme == QLatin1String("http") && !LanNetwork::isPlainHttpAllowedHost(url.host())) {
        return QStringLiteral("%1 : http:// n'est accepté que pour une adresse du réseau local de l'école "
                              "(ex. 192.168.1.10) ; sinon utilisez https://.")
            .arg(what);
    }
    return std::nullopt;
}

// An empty text becomes JSON null, not "". Both branches are cast to Json because the conditional
// operator needs one common type.
Json textOrNull(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(text)); }

}  // namespace

// Returns the first problem found, the API address before the web one, or none. A disabled server
// is not checked at all, since toBody() then leaves its addresses out. Texts are trimmed as in
// toBody(), so what is checked is what goes into the body.
std::optional<QString> SchoolServerSettings::validationError() const {
    if (!enabled) return std::nullopt;
    const QString api = apiUrl.trimmed();
    if (api.isEmpty()) return QStringLiteral("Saisissez l'URL API du serveur de l'école pour l'activer.");
    if (auto error = addressError(api, kind, QStringLiteral("URL API"))) return error;
    const QString web = webUrl.trimmed();
    // The web address is optional: one made only of spaces passes here and becomes null in the
    // body.
    if (!web.isEmpty()) {
        if (auto error = addressError(web, kind, QStringLiteral("URL web"))) return error;
    }
    return std::nullopt;
}

// Switching the server off also resets its details, except the notes. For example, disabled with
// kind "hosted", an API address and the notes " Salle 2 " gives false, "lan", null, null and
// "Salle 2".
JsonObject SchoolServerSettings::toBody() const {
    JsonObject body;
    body["local_mode_enabled"] = enabled;
    body["local_server_kind"] = JsonValue::fromQString(enabled ? kind : QStringLiteral("lan"));
    // Unlike the web address, an empty API address is not turned into null, because
    // validationError() already refuses it for an enabled server. Validate before building the
    // body.
    body["local_api_base_url"] = enabled ? Json(JsonValue::fromQString(apiUrl.trimmed())) : Json(nullptr);
    body["local_web_base_url"] = enabled ? textOrNull(webUrl.trimmed()) : Json(nullptr);
    body["local_notes"] = textOrNull(notes.trimmed());
    return body;
}

// Any kind other than "hosted", including an empty one, is taken as "lan", so m_kind only ever
// holds one of the two. The signals are connected and refresh() is called at the end, because
// refresh() uses the buttons, labels and fields created above it.
SchoolServerDialog::SchoolServerDialog(QString schoolName, std::optional<QString> schoolRouteId,
                                       SchoolServerSettings initial, QWidget* parent)
    : QDialog(parent),
      m_schoolName(std::move(schoolName)),
      m_schoolRouteId(std::move(schoolRouteId)),
      m_enabled(initial.enabled),
      m_kind(initial.kind == QLatin1String("hosted") ? QStringLiteral("hosted") : QStringLiteral("lan")) {
    setObjectName(QStringLiteral("schoolServerDialog"));
    setWindowTitle(QStringLiteral("Serveur de l'école — ") + m_schoolName);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle());
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);

    QVBoxLayout* column = ScrollingColumn::addTo(outer);
    column->parentWidget()->setMinimumWidth(440);

    m_switch = new QCheckBox(QStringLiteral("Autoriser un serveur propre"));
    m_switch->setObjectName(QStringLiteral("localModeSwitch"));
    // Set before the toggled signal is connected, so this does not run refresh() while the fields
    // are still missing.
    m_switch->setChecked(m_enabled);
    column->addWidget(m_switch);
    auto* subtitle =
        new QLabel(QStringLiteral("L'école crée d'abord son compte sur %1, puis bascule ici.").arg(cloudHost()));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);

    column->addWidget(new QLabel(QStringLiteral("Type de serveur")));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_lan = new QToolButton;
    m_lan->setObjectName(QStringLiteral("kindLan"));
    m_lan->setText(QStringLiteral("Local (Wi‑Fi)"));
    m_lan->setIcon(AppIcons::icon(QStringLiteral("lan")));
    m_hosted = new QToolButton;
    m_hosted->setObjectName(QStringLiteral("kindHosted"));
    m_hosted->setText(QStringLiteral("Hébergeur"));
    m_hosted->setIcon(AppIcons::icon(QStringLiteral("public")));
    // A button group is exclusive by default: checking one kind unchecks the other, and clicking
    // the checked one leaves it checked.
    auto* group = new QButtonGroup(this);
    for (QToolButton* b : {m_lan, m_hosted}) {
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        segments->addWidget(b);
    }
    column->addLayout(segments);
    m_note = new QLabel;
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    m_apiLabel = new QLabel;
    m_api = new QLineEdit(initial.apiUrl);
    m_api->setObjectName(QStringLiteral("apiUrlField"));
    m_apiLabel->setBuddy(m_api);
    column->addWidget(m_apiLabel);
    column->addWidget(m_api);
    m_webLabel = new QLabel;
    m_web = new QLineEdit(initial.webUrl);
    m_web->setObjectName(QStringLiteral("webUrlField"));
    m_webLabel->setBuddy(m_web);
    column->addWidget(m_webLabel);
    column->addWidget(m_web);
    auto* notesLabel = new QLabel(QStringLiteral("Notes"));
    m_notes = new QPlainTextEdit(initial.notes);
    m_notes->setObjectName(QStringLiteral("notesField"));
    const int line = m_notes->fontMetrics().lineSpacing();
    // Keeps the notes between about two and four lines high, with 12px for the margins: a line
    // spacing of 16 gives 44 to 76.
    m_notes->setMinimumHeight(2 * line + 12);
    m_notes->setMaximumHeight(4 * line + 12);
    notesLabel->setBuddy(m_notes);
    column->addWidget(notesLabel);
    column->addWidget(m_notes);

    m_qr = new QPushButton(AppIcons::onFilled(QStringLiteral("qr_code")), QStringLiteral("Afficher le QR"));
    m_qr->setObjectName(QStringLiteral("dialogQrButton"));
    column->addWidget(m_qr, 0, Qt::AlignLeft);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("serverError"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    m_error->hide();
    column->addWidget(m_error);
    column->addStretch(1);

    const SaveCancelRow row =
        addSaveCancelRow(outer, this, {QStringLiteral("cancelButton"), QStringLiteral("saveButton")});
    QPushButton* cancel = row.cancel;
    QPushButton* save = row.save;

    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        m_enabled = on;
        refresh();
    });
    connect(m_lan, &QToolButton::clicked, this, [this] {
        // With the switch off the kind must not change, but the click has already checked the
        // button. refresh() therefore runs in either case and puts the check mark back on the kind
        // in m_kind.
        if (m_enabled) m_kind = QStringLiteral("lan");
        refresh();
    });
    connect(m_hosted, &QToolButton::clicked, this, [this] {
        if (m_enabled) m_kind = QStringLiteral("hosted");
        refresh();
    });
    // refresh() never sets the text of the address fields, so these connections cannot loop.
    connect(m_api, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_web, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_qr, &QPushButton::clicked, this, [this] {
        // The QR dialog gets the addresses as they are typed now, before any save; a blank web
        // address is passed as none.
        const QString web = m_web->text().trimmed();
        showSchoolLocalQrDialog(this, m_api->text().trimmed(), m_schoolRouteId, m_schoolName,
                                web.isEmpty() ? std::nullopt : std::optional(web));
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(save, &QPushButton::clicked, this, [this] { trySave(); });
    refresh();
}

// The texts are returned as typed; trimming is left to validationError() and toBody(). The values
// are matched by position, so their order must follow the fields of SchoolServerSettings.
SchoolServerSettings SchoolServerDialog::settings() const {
    return {m_enabled, m_kind, m_api->text(), m_web->text(), m_notes->toPlainText()};
}

// Derives the display from m_kind, m_enabled and the API text and changes none of them, so it can
// be called at any time after construction.
void SchoolServerDialog::refresh() {
    const bool hosted = m_kind == QLatin1String("hosted");
    // The order of these two calls does not matter. An exclusive group ignores unchecking its
    // checked button, but checking the other one unchecks it, so the pair ends up right for both
    // kinds.
    m_lan->setChecked(!hosted);
    m_hosted->setChecked(hosted);
    m_note->setText(hosted ? QStringLiteral("Domaine de l'école (HTTPS), distinct de %1. Après enregistrement, lancez "
                                            "une sync cloud → école.")
                                 .arg(cloudHost())
                           : QStringLiteral("Adresse du serveur sur le réseau de l'école (IP locale)."));
    m_apiLabel->setText(hosted ? QStringLiteral("URL API (domaine de l'école)") : QStringLiteral("URL API locale"));
    m_webLabel->setText(hosted ? QStringLiteral("URL de l'application web (domaine de l'école)")
                               : QStringLiteral("URL web locale"));
    m_api->setPlaceholderText(hosted ? QStringLiteral("https://api.mon-ecole.cd/api/v1")
                                     : QStringLiteral("http://192.168.1.10:8000/api/v1"));
    m_web->setPlaceholderText(hosted ? QStringLiteral("https://mon-ecole.cd/app") : QStringLiteral("http://192.168.1.10"));
    // Disabled fields keep their text, so switching off and on again before saving loses nothing
    // that was typed.
    for (QWidget* w : std::initializer_list<QWidget*>{m_api, m_web, m_notes}) w->setEnabled(m_enabled);
    // The QR needs an API address, so its button appears with the first character that is not a
    // space and goes when the field is emptied or the switch is turned off.
    m_qr->setVisible(m_enabled && !m_api->text().trimmed().isEmpty());
}

// A message stays visible until the next attempt to save, as typing does not clear it. After
// acceptance the values are still read from the widgets, so settings() must be called before the
// dialog is deleted.
void SchoolServerDialog::trySave() {
    // Refused addresses keep the dialog open with what was typed; nothing is sent.
    if (const auto error = settings().validationError()) {
        m_error->setText(*error);
        m_error->show();
        return;
    }
    m_error->hide();
    done(QDialog::Accepted);
}
