/*
 * Builds and runs a one-page form that edits the support contacts and assistant settings, with a
 * separately stored list of alert addresses below it. Reads and writes are coroutines over two
 * remote data sources: each changes the state flags or records, then calls refresh() for the form
 * and rebuildAlerts() for the cards. applySettings() fills the form and records that filling,
 * which isEdited() and save() later compare with. loadAll() must have filled the page before the
 * form is shown, and after a wait on the server or the dialog the code checks that the page still
 * exists before touching it.
 */
#include "features/communication_pages/presentation/pages/customer_support_settings_page.h"

#include "features/communication/data/datasources/registration_alert_email_remote_datasource.h"

#include "features/auth/data/datasources/customer_support_remote_datasource.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/log.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Starts from the label's own font and changes only the weight, so family and size stay those of
// other plain labels.
QLabel* bold(const QString& text, QWidget* parent) {
    auto* label = PlainLabel::create(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Appends the caption, then the input under it, so the order of calls in the constructor is the
// order on screen. The parent widget owns both; the returned pointer is for the page to read and
// fill.
QLineEdit* field(const QString& name, const QString& label, const QString& icon, const QString& hint, QWidget* parent,
                 QVBoxLayout* column) {
    column->addWidget(PlainLabel::create(label, parent));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->addAction(AppIcons::icon(icon), QLineEdit::LeadingPosition);
    column->addWidget(edit);
    return edit;
}

}  // namespace

// Serves two callers: save() passes allowEmpty as true because the support address is optional,
// addAlertEmail() passes false because an entry without an address has no use.
bool CustomerSupportSettingsPage::isValidEmail(const QString& text, bool allowEmpty) {
    const QString value = text.trimmed();
    if (value.isEmpty()) return allowEmpty;
    static const QRegularExpression rule(QStringLiteral(R"(^[^@]+@[^@]+\.[^@]+$)"));
    return rule.match(value).hasMatch();
}

// Creates the widgets once and leaves them empty; the values come later through applySettings()
// and rebuildAlerts(). The stack gets its pages in a fixed order, loading, failure, then form, and
// refresh() relies on that order.
CustomerSupportSettingsPage::CustomerSupportSettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("customerSupportSettingsPage"));
    // The two followers are separate so that a change to the alert addresses never re-reads the
    // contact form, and the settings callback goes through the variant that spares unsaved typing.
    new ChangeFollower(this, {ApiEndpoints::customerSupport()},
                       [this] { QCoro::connect(reloadSettingsUnlessEdited(), this, [] {}); });
    new ChangeFollower(this, {ApiEndpoints::registrationAlertEmails()},
                       [this] { QCoro::connect(loadAlerts(), this, [] {}); });
    const AppTheme& theme = AppTheme::current();
    m_stack = ListPageParts::fillWithStack(this);

    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("settingsLoading")));
    // The retry button runs the whole loadAll() again, so both the settings and the alert
    // addresses are read anew.
    const LoadStatePages::Failed failed = LoadStatePages::failed(m_stack, QStringLiteral("settingsErrorText"),
                                                                 QStringLiteral("settingsRetry"), [this] { loadAll(); },
                                                                 {.pageName = QStringLiteral("settingsError"),
                                                                  .icon = QStringLiteral("error_outline"),
                                                                  .iconSize = 48,
                                                                  .retryIcon = true});
    m_errorText = failed.message;
    m_stack->addWidget(failed.widget);

    // The outer widget fills the scroll area while the form inside stops at 760 pixels. With a
    // 1000 pixel viewport, the two 16 pixel margins leave 968, and the form takes 760 of them.
    auto* outer = new QWidget;
    auto* outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(16, 16, 16, 16);
    auto* form = new QWidget(outer);
    form->setObjectName(QStringLiteral("settingsForm"));
    form->setMaximumWidth(760);
    outerRow->addWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bold(QStringLiteral("Coordonnées du service client"), form));
    column->addWidget(PlainLabel::create(
        QStringLiteral("Ces informations sont affichées à tous les utilisateurs sur la page Service client."), form));
    // Created without text: refresh() writes the date and hides the label when the settings carry
    // none.
    m_updated = PlainLabel::create(QString(), form, QStringLiteral("settingsUpdatedAt"));
    m_updated->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    column->addWidget(m_updated);
    m_whatsapp = field(QStringLiteral("settingsWhatsApp"), QStringLiteral("WhatsApp"), QStringLiteral("chat"),
                       QStringLiteral("Ex. 0812345678"), form, column);
    m_phone = field(QStringLiteral("settingsPhone"), QStringLiteral("Téléphone"), QStringLiteral("phone"),
                    QStringLiteral("Ex. 0812345678"), form, column);
    m_email = field(QStringLiteral("settingsEmail"), QStringLiteral("Email"), QStringLiteral("email"),
                    QStringLiteral("Ex. support@ecole.example"), form, column);
    m_emailError =
        PlainLabel::create(QStringLiteral("Adresse email invalide"), form, QStringLiteral("settingsEmailError"));
    m_emailError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    // Hidden until save() finds an invalid address; typing alone does not show or clear it, the
    // next save() does.
    m_emailError->hide();
    column->addWidget(m_emailError);
    column->addSpacing(8);
    column->addWidget(bold(QStringLiteral("Assistant IA"), form));
    m_aiAvailable = new QCheckBox(QStringLiteral("Assistant IA disponible"), form);
    m_aiAvailable->setObjectName(QStringLiteral("settingsAiAvailable"));
    column->addWidget(m_aiAvailable);
    auto* aiHint =
        PlainLabel::create(QStringLiteral("Si désactivé, un message « Bientôt disponible » sera affiché."), form);
    aiHint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    column->addWidget(aiHint);
    column->addWidget(PlainLabel::create(QStringLiteral("Message assistant IA"), form));
    m_aiMessage = new QPlainTextEdit(form);
    m_aiMessage->setObjectName(QStringLiteral("settingsAiMessage"));
    m_aiMessage->setPlaceholderText(QStringLiteral("Message affiché aux utilisateurs"));
    // Room for three lines of text plus 16 pixels for frame and margins: a line spacing of 17
    // gives 3 * 17 + 16 = 67 pixels. Longer messages scroll inside the field.
    m_aiMessage->setFixedHeight(QFontMetrics(m_aiMessage->font()).lineSpacing() * 3 + 16);
    column->addWidget(m_aiMessage);
    m_save = new QPushButton(AppIcons::onFilled(QStringLiteral("save")), QStringLiteral("Enregistrer"), form);
    m_save->setObjectName(QStringLiteral("settingsSave"));
    // The returned task is dropped here, as for the other buttons. A QCoro task starts at once and
    // goes on without its handle, so save() has to deal with its own exceptions: nobody awaits it
    // to receive them.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignLeft);
    auto* divider = new QFrame(form);
    divider->setFrameShape(QFrame::HLine);
    column->addSpacing(8);
    column->addWidget(divider);
    column->addWidget(bold(QStringLiteral("E-mails d'alerte — nouvelles écoles"), form));
    column->addWidget(PlainLabel::create(
        QStringLiteral("Ces adresses reçoivent un e-mail à chaque nouvelle inscription d'école et lorsqu'un directeur "
                       "utilise « Rappeler » sur la page d'attente."),
        form));
    m_alertEmpty = PlainLabel::create(QStringLiteral("Aucun e-mail configuré pour l'instant."), form,
                                      QStringLiteral("alertEmpty"));
    column->addWidget(m_alertEmpty);
    // The cards have a container of their own so that rebuildAlerts() can empty its layout without
    // touching the rest of the form.
    m_alertList = new QWidget(form);
    m_alertList->setObjectName(QStringLiteral("alertList"));
    m_alertLayout = new QVBoxLayout(m_alertList);
    m_alertLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_alertList);
    column->addSpacing(8);
    column->addWidget(bold(QStringLiteral("Ajouter un e-mail"), form));
    m_alertEmail = field(QStringLiteral("alertEmail"), QStringLiteral("Adresse e-mail"),
                         QStringLiteral("alternate_email"), QStringLiteral("Ex. alertes@ecole.example"), form, column);
    m_alertName = field(QStringLiteral("alertName"), QStringLiteral("Nom (optionnel)"), QStringLiteral("badge"),
                        QStringLiteral("Ex. Équipe support"), form, column);
    m_add = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter cet e-mail"), form);
    m_add->setObjectName(QStringLiteral("alertAdd"));
    m_add->setProperty("variant", "outlined");
    connect(m_add, &QPushButton::clicked, this, [this] { addAlertEmail(); });
    column->addWidget(m_add, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* scroll = new QScrollArea(m_stack);
    // Lets the outer widget follow the viewport's width; with the horizontal bar switched off, the
    // form has to fit by shrinking rather than by scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(outer);
    // Third page added, hence index 2, the one refresh() selects. Inserting a page before it would
    // require changing that number.
    m_stack->addWidget(scroll);

    // m_loading starts as true, so this first call shows the loading page and returns before it
    // reaches the form's widgets.
    refresh();
    // The first read waits for the event loop, after construction has finished. With the page as
    // context, the call is dropped if the page is destroyed before then.
    QTimer::singleShot(0, this, [this] { loadAll(); });
}

// Reads the settings, then the alert addresses, and fills the page only when both reads have
// ended. A failure of the settings puts up the error page; a failure of the addresses is only
// reported, and the form still opens.
QCoro::Task<> CustomerSupportSettingsPage::loadAll() {
    // The page can be destroyed while the coroutine is suspended. The QPointer lives in the
    // coroutine's frame and becomes null then, so it must be tested after a co_await and before
    // any member is used.
    QPointer self(this);
    m_loading = true;
    m_loadError.reset();
    refresh();
    try {
        const CustomerSupportRemoteDataSource remote;
        const CustomerSupportSettingModel settings = co_await remote.getSettings();
        if (!self) co_return;
        // Declared outside the inner try so that a failed read leaves an empty list and the
        // settings already received can still be applied.
        QList<RegistrationAlertEmailModel> alerts;
        try {
            const RegistrationAlertEmailRemoteDataSource alertsRemote;
            alerts = co_await alertsRemote.list();
        } catch (...) {
            Log::error(QStringLiteral("[Alertes] ") + Log::describe(std::current_exception()));
            if (!self) co_return;
            SnackBar::show(this, QStringLiteral("E-mails d'alerte inscription : ") +
                                     UserFacingError::message(std::current_exception()));
        }
        if (!self) co_return;
        applySettings(settings);
        m_alerts = alerts;
    } catch (...) {
        Log::error(QStringLiteral("[Service client] ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        m_loadError = UserFacingError::message(std::current_exception());
    }
    // Reached after success and after failure alike. The flag must be cleared before refresh(),
    // which would otherwise keep the loading page up; the cards are rebuilt first so they are
    // ready when the form appears.
    m_loading = false;
    rebuildAlerts();
    refresh();
}

// Overwrites whatever is typed in the contact and assistant fields, so callers run it after a full
// load, after a successful save, or once isEdited() has said there is nothing to lose. A missing
// value becomes an empty field.
void CustomerSupportSettingsPage::applySettings(const CustomerSupportSettingModel& s) {
    m_whatsapp->setText(s.whatsapp.value_or(QString()));
    m_phone->setText(s.phone.value_or(QString()));
    m_email->setText(s.email.value_or(QString()));
    m_aiMessage->setPlainText(s.aiMessage.value_or(QString()));
    m_aiAvailable->setChecked(s.aiAvailable);
    m_updatedAt = s.updatedAt;
    // What a save compares with: the settings as the page was filled.
    m_edit.load(bodyOf(s), s.updatedAt);
    // Kept beside m_edit because isEdited() compares the raw widget contents with the model,
    // whereas m_edit holds the trimmed body used when saving.
    m_applied = s;
}

// Compares without trimming, so "0812 " against a stored "0812" counts as edited. A missing stored
// value equals an empty field. Before the first filling there is nothing to compare with, and the
// answer is false.
bool CustomerSupportSettingsPage::isEdited() const {
    if (!m_applied) return false;
    const auto differs = [](const QString& typed, const std::optional<QString>& stored) {
        return typed != stored.value_or(QString());
    };
    return differs(m_whatsapp->text(), m_applied->whatsapp) || differs(m_phone->text(), m_applied->phone) ||
           differs(m_email->text(), m_applied->email) || differs(m_aiMessage->toPlainText(), m_applied->aiMessage) ||
           m_aiAvailable->isChecked() != m_applied->aiAvailable;
}

// Background refresh of the form: it shows no loading page, and a failure is only logged, leaving
// the form as it was.
QCoro::Task<> CustomerSupportSettingsPage::reloadSettingsUnlessEdited() {
    QPointer self(this);
    if (m_loading || m_saving || isEdited()) co_return;
    try {
        const CustomerSupportRemoteDataSource remote;
        const CustomerSupportSettingModel settings = co_await remote.getSettings();
        // Asked a second time because the user may have typed or pressed save while the answer was
        // on its way; applying it then would wipe that input.
        if (!self || m_saving || isEdited()) co_return;
        applySettings(settings);
        refresh();
    } catch (...) {
        Log::error(QStringLiteral("[Service client] ") + Log::describe(std::current_exception()));
    }
}

// Leaves the contact fields and the stack's page alone and replaces only the list. On failure the
// previous cards stay and the error goes to the log.
QCoro::Task<> CustomerSupportSettingsPage::loadAlerts() {
    QPointer self(this);
    // A running loadAll() reads the addresses itself and rebuilds the cards at its end.
    if (m_loading) co_return;
    try {
        const RegistrationAlertEmailRemoteDataSource alertsRemote;
        QList<RegistrationAlertEmailModel> alerts = co_await alertsRemote.list();
        if (!self) co_return;
        m_alerts = std::move(alerts);
        rebuildAlerts();
    } catch (...) {
        Log::error(QStringLiteral("[Alertes] ") + Log::describe(std::current_exception()));
    }
}

// Trims the texts just as save() does and uses the same settingsBody(), so stored and typed values
// compare on equal terms: a stored " 0812 " and a typed "0812" give the same text.
JsonObject CustomerSupportSettingsPage::bodyOf(const CustomerSupportSettingModel& s) {
    return CustomerSupportRemoteDataSource::settingsBody(s.whatsapp.value_or(QString()).trimmed(),
                                                         s.phone.value_or(QString()).trimmed(),
                                                         s.email.value_or(QString()).trimmed(), s.aiAvailable,
                                                         s.aiMessage.value_or(QString()).trimmed());
}

// Derives the visible page, the captions and the enabled states from the flags, so code that
// changes m_loading, m_saving, m_adding or m_loadError calls it afterwards. It does not touch the
// alert cards.
void CustomerSupportSettingsPage::refresh() {
    // While the loading or failure page is up, the form's widgets are left as they are; they are
    // brought up to date by the call that finally shows the form.
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_loadError, m_errorText)) return;
    const QString updated = m_updatedAt.value_or(QString()).trimmed();
    m_updated->setVisible(!updated.isEmpty());
    m_updated->setText(QStringLiteral("Dernière mise à jour : ") + DateTimeFormat::format(m_updatedAt));
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Enregistrement...") : QStringLiteral("Enregistrer"));
    m_aiAvailable->setEnabled(!m_saving);
    m_alertEmail->setEnabled(!m_adding);
    m_alertName->setEnabled(!m_adding);
    m_add->setEnabled(!m_adding);
    m_add->setText(m_adding ? QStringLiteral("Ajout...") : QStringLiteral("Ajouter cet e-mail"));
    m_stack->setCurrentIndex(2);
}

// Recreates the cards from m_alerts and m_busyIds, so both must be up to date before the call. An
// id still in m_busyIds keeps its spinner even when the list has been read again meanwhile.
void CustomerSupportSettingsPage::rebuildAlerts() {
    // This can run inside the clicked signal of a switch that sits in one of these cards, so the
    // old widgets must outlive the present call instead of being destroyed at once.
    LayoutClearing::deleteLater(m_alertLayout);
    m_alertEmpty->setVisible(m_alerts.isEmpty());
    const AppTheme& theme = AppTheme::current();
    for (const RegistrationAlertEmailModel& record : m_alerts) {
        auto* card = new QFrame(m_alertList);
        card->setObjectName(QStringLiteral("alertCard"));
        // The cards share one object name, which the style sheet selects on; the id tells them
        // apart.
        card->setProperty("alertId", record.id);
        card->setStyleSheet(
            QStringLiteral("#alertCard { border: 1px solid %1; border-radius: 10px; }").arg(theme.divider.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 6, 6, 6);
        auto* icon = new QLabel(card);
        icon->setPixmap(record.isActive ? AppIcons::pixmap(QStringLiteral("mark_email_read"), 22, theme.primary)
                                        : AppIcons::pixmap(QStringLiteral("mail_outline"), 22, theme.divider));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(PlainLabel::create(record.email, card, QStringLiteral("alertTitle")));
        const QString name = record.name.value_or(QString()).trimmed();
        // The second line shows the name if there is one, otherwise the state: a name of blanks on
        // an inactive record gives "Désactivé".
        texts->addWidget(PlainLabel::create(
            !name.isEmpty() ? name : (record.isActive ? QStringLiteral("Actif") : QStringLiteral("Désactivé")), card,
            QStringLiteral("alertSubtitle")));
        row->addLayout(texts, 1);
        // The spinner takes the place of both controls, so a second request for the same address
        // cannot be started from its card while one is running.
        if (m_busyIds.contains(record.id)) {
            auto* ring = new CircularSpinner(24, 2.5, card);
            ring->setObjectName(QStringLiteral("alertBusy"));
            row->addWidget(ring);
        } else {
            auto* toggle = new QCheckBox(card);
            toggle->setObjectName(QStringLiteral("alertSwitch"));
            toggle->setChecked(record.isActive);
            toggle->setToolTip(QStringLiteral("Actif"));
            // clicked reports the user's action only, not setChecked(). The record is captured by
            // value because the list it comes from may be replaced before the click.
            connect(toggle, &QCheckBox::clicked, this, [this, record](bool on) { toggleAlert(record, on); });
            row->addWidget(toggle);
            auto* remove = new QToolButton(card);
            remove->setObjectName(QStringLiteral("alertDelete"));
            remove->setIcon(AppIcons::icon(QStringLiteral("delete")));
            remove->setToolTip(QStringLiteral("Supprimer"));
            remove->setAutoRaise(true);
            connect(remove, &QToolButton::clicked, this, [this, record] { deleteAlert(record); });
            row->addWidget(remove);
        }
        m_alertLayout->addWidget(card);
    }
}

// Validates, takes the form's values, has m_edit compare them with a fresh read from the server,
// then sends the resulting body. The form is refilled from the server's answer, which becomes the
// base for the next comparison.
QCoro::Task<> CustomerSupportSettingsPage::save() {
    if (m_saving) co_return;
    QPointer self(this);
    const bool emailValid = isValidEmail(m_email->text(), true);
    m_emailError->setVisible(!emailValid);
    if (!emailValid) co_return;
    // Set before the first co_await: it turns away a second save() and keeps
    // reloadSettingsUnlessEdited() from replacing the form meanwhile. Each way out below has to
    // clear it, or the button stays disabled.
    m_saving = true;
    refresh();
    // The values are copied before anything is awaited, so the request describes the form as it
    // was when save was pressed.
    const QString whatsapp = m_whatsapp->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    const QString email = m_email->text().trimmed();
    const bool aiAvailable = m_aiAvailable->isChecked();
    const QString aiMessage = m_aiMessage->toPlainText().trimmed();
    try {
        const CustomerSupportRemoteDataSource remote;
        // Only what the person changed goes, checked against the settings as the server holds them now.
        const EditedRecord::Reread reread = [remote]() -> QCoro::Task<EditedRecord::Snapshot> {
            // A coroutine lambda reads its captures from the closure object, which therefore has
            // to outlive the suspension; as a named local, reread stays in this function's frame
            // while check() is awaited.
            const CustomerSupportSettingModel now = co_await remote.getSettings();
            co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
        };
        const QString url = ApiEndpoints::customerSupport();
        const JsonObject mine = CustomerSupportRemoteDataSource::settingsBody(whatsapp, phone, email, aiAvailable, aiMessage);
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return;
        // Without a body nothing is sent. The fields keep what was typed, the button is enabled
        // again and no success message appears.
        if (!body) {
            m_saving = false;
            refresh();
            co_return;
        }
        const CustomerSupportSettingModel stored = co_await remote.updateSettings(*body);
        if (!self) co_return;
        applySettings(stored);
        m_saving = false;
        refresh();
        SnackBar::show(this, QStringLiteral("Configuration enregistrée avec succès"));
    } catch (...) {
        Log::error(QStringLiteral("[Service client] ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        // The fields are not refilled after a failure, so the user can correct the input or press
        // save again.
        m_saving = false;
        refresh();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// Has its own flag, m_adding, so adding an address and saving the contacts do not block each
// other.
QCoro::Task<> CustomerSupportSettingsPage::addAlertEmail() {
    if (m_adding) co_return;
    QPointer self(this);
    const QString email = m_alertEmail->text().trimmed();
    const QString name = m_alertName->text().trimmed();
    if (!isValidEmail(email, false)) {
        SnackBar::show(this, QStringLiteral("Saisissez une adresse e-mail valide"));
        co_return;
    }
    m_adding = true;
    refresh();
    // A blank name is passed on as no value rather than as an empty text.
    const std::optional<QString> optionalName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    try {
        const RegistrationAlertEmailRemoteDataSource remote;
        const RegistrationAlertEmailModel created = co_await remote.create(email, optionalName);
        if (!self) co_return;
        // The record appended is the one the server returned, since its id is what the switch and
        // the delete button need later. The two inputs are cleared on this path only; after a
        // failure they keep their text.
        m_alerts << created;
        m_adding = false;
        m_alertEmail->clear();
        m_alertName->clear();
        rebuildAlerts();
        refresh();
        SnackBar::show(this, QStringLiteral("E-mail d'alerte ajouté"));
    } catch (...) {
        if (!self) co_return;
        m_adding = false;
        refresh();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// Takes the record by value so that it lives in the coroutine's frame: rebuildAlerts() below
// discards the card whose handler supplied it.
QCoro::Task<> CustomerSupportSettingsPage::toggleAlert(RegistrationAlertEmailModel record, bool value) {
    if (m_busyIds.contains(record.id)) co_return;
    QPointer self(this);
    const QString id = record.id;
    // Marked busy before the rebuild, so the new card shows the spinner. The id must be removed
    // before the later rebuild too, or the controls would not come back.
    m_busyIds.insert(id);
    rebuildAlerts();
    try {
        const RegistrationAlertEmailRemoteDataSource remote;
        const RegistrationAlertEmailModel updated = co_await remote.setActive(value, id);
        if (!self) co_return;
        // Looks the record up by id again because the list may have been replaced during the wait.
        // If the address is gone by then, nothing is changed.
        for (RegistrationAlertEmailModel& r : m_alerts)
            if (r.id == updated.id) r = updated;
        m_busyIds.remove(id);
        rebuildAlerts();
    } catch (...) {
        if (!self) co_return;
        m_busyIds.remove(id);  // the switch shows the stored value again
        rebuildAlerts();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// Asks first and marks the address busy only after a yes, so a cancelled dialog leaves no state to
// undo.
QCoro::Task<> CustomerSupportSettingsPage::deleteAlert(RegistrationAlertEmailModel record) {
    if (m_busyIds.contains(record.id)) co_return;
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Supprimer cet e-mail ?"),
        record.email + QStringLiteral(" ne recevra plus les alertes de nouvelles écoles ni les rappels."),
        QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!self || !yes) co_return;
    const QString id = record.id;
    m_busyIds.insert(id);
    rebuildAlerts();
    try {
        const RegistrationAlertEmailRemoteDataSource remote;
        co_await remote.remove(id);
        if (!self) co_return;
        // Removed from the list only once the server call has succeeded; after a failure the card
        // returns with its controls.
        m_alerts.removeIf([&](const RegistrationAlertEmailModel& r) { return r.id == id; });
        m_busyIds.remove(id);
        rebuildAlerts();
        SnackBar::show(this, QStringLiteral("E-mail d'alerte supprimé"));
    } catch (...) {
        if (!self) co_return;
        m_busyIds.remove(id);
        rebuildAlerts();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}
