/*
 * Builds one modal form out of three variants and carries its save from the fields to the server
 * and back to the page. The factories store the record and the starting selection, then lay out
 * the fields, and for an edit take a baseline of what the form shows. m_country and m_province
 * hold the selection as route ids; the combos are redrawn from them and body() reads them, never
 * the combos. save() is a coroutine, so it works from locals and guarded pointers once it has
 * waited. A create posts the whole body, while an edit goes through m_edit, which is given a way
 * to read the record again and a way to send fields.
 */
#include "features/schools/presentation/widgets/geography_form_dialog.h"

#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/utils/json_records.h"
#include "core/utils/json_parse.h"
#include "core/network/api_exception.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/theme/font_scale.h"
#include "core/utils/json.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/scrolling_column.h"
#include "features/schools/presentation/pages/cities_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The three tables in textsFor() fill these by position, so the order here and there must change
// together.
struct Texts {
    QString createTitle, editTitle, nameLabel, required, fallback, created, updated;
};

// The tables are function statics, so the returned reference stays valid for the whole run, even
// across the waits of save().
const Texts& textsFor(GeographyFormDialog::Kind kind) {
    static const Texts country{QStringLiteral("Nouveau pays"),
                               QStringLiteral("Modifier le pays"),
                               QStringLiteral("Nom du pays *"),
                               QStringLiteral("Le nom du pays est requis"),
                               QStringLiteral("Erreur lors de l'enregistrement du pays"),
                               QStringLiteral("Pays créé avec succès"),
                               QStringLiteral("Pays mis à jour avec succès")};
    static const Texts province{QStringLiteral("Nouvelle province"),
                                QStringLiteral("Modifier la province"),
                                QStringLiteral("Nom de la province *"),
                                QStringLiteral("Le nom de la province et le pays sont requis"),
                                QStringLiteral("Erreur lors de l'enregistrement de la province"),
                                QStringLiteral("Province créée avec succès"),
                                QStringLiteral("Province mise à jour avec succès")};
    static const Texts city{QStringLiteral("Nouvelle ville"),
                            QStringLiteral("Modifier la ville"),
                            QStringLiteral("Nom de la ville *"),
                            QStringLiteral("Le nom de la ville et la province sont requis"),
                            QStringLiteral("Erreur lors de l'enregistrement de la ville"),
                            QStringLiteral("Ville créée avec succès"),
                            QStringLiteral("Ville mise à jour avec succès")};
    switch (kind) {
        case GeographyFormDialog::Kind::country: return country;
        case GeographyFormDialog::Kind::province: return province;
        // Leaves the switch for the return below it. With no default label, a compiler can still
        // warn when a new Kind is not handled here.
        case GeographyFormDialog::Kind::city: break;
    }
    return city;
}

QLineEdit* addField(QVBoxLayout* layout, const QString& name, const QString& label, const QString& value) {
    return SchoolPageParts::addCaptioned(layout, new QLineEdit(value), name, label);
}

QComboBox* addCombo(QVBoxLayout* layout, const QString& name, const QString& label) {
    return SchoolPageParts::addCaptioned(layout, new QComboBox, name, label);
}

// An optional text: sent when typed; on edit an emptied value the record had is sent as "" so
// the server clears it instead of keeping it behind a success message.
void putOptional(JsonObject& body, const char* key, const QLineEdit* field, const std::optional<QString>& before,
                 bool isEdit) {
    // For a record whose code is "KN", typing " KIN " sends "KIN" and leaving only spaces sends
    // "". On a create, or when the record had no code, spaces alone leave the key out of the body.
    const QString value = field->text().trimmed();
    if (!value.isEmpty()) {
        body[key] = JsonValue::fromQString(value);
    } else if (isEdit && before && !before->trimmed().isEmpty()) {
        body[key] = "";
    }
}

// A create sends the uuid drawn for this dialog. An edit repeats the uuid the record already has,
// and sends no key at all when it has none, so an edit never gives a record a new identity.
void putUuid(JsonObject& body, bool isEdit, const std::optional<QString>& recordUuid, const QString& createUuid) {
    if (!isEdit) {
        body["uuid"] = JsonValue::fromQString(createUuid);
    } else if (recordUuid && !recordUuid->isEmpty()) {
        body["uuid"] = JsonValue::fromQString(*recordUuid);
    }
}

}  // namespace

// Does not lay out the form: the record and selection that the fields show are only set by the
// factories after this returns. The uuid is drawn here, once per dialog, so each retry of a create
// carries the same one.
GeographyFormDialog::GeographyFormDialog(Kind kind, bool isEdit, CitiesPage* page, const GeographyLookups& lookups)
    : QDialog(page), m_kind(kind), m_isEdit(isEdit), m_page(page), m_lookups(lookups), m_createUuid(UuidHelper::v4()) {
    // Indexed by the value of Kind, so the names must stay in the order of the enum: province is 1
    // and gives "provinceFormDialog".
    const char* names[] = {"countryFormDialog", "provinceFormDialog", "cityFormDialog"};
    setObjectName(QLatin1String(names[static_cast<int>(kind)]));
    setWindowTitle(isEdit ? textsFor(kind).editTitle : textsFor(kind).createTitle);
}

// The order of steps matters here and in the two factories below: buildFields() reads the record
// to fill the inputs, and loadEdited() calls body(), which reads those inputs. The dialog is
// returned unopened, with the page as its parent.
GeographyFormDialog* GeographyFormDialog::forCountry(CitiesPage* page, const GeographyLookups& lookups,
                                                     std::optional<CountryModel> country) {
    auto* d = new GeographyFormDialog(Kind::country, country.has_value(), page, lookups);
    d->m_countryRecord = std::move(country);
    d->buildFields();
    // Only an edit has a baseline. For a create m_edit stays unloaded, and save() does not use it.
    if (d->m_countryRecord) d->loadEdited(d->m_countryRecord->toJson(), d->m_countryRecord->updatedAt);
    return d;
}

GeographyFormDialog* GeographyFormDialog::forProvince(CitiesPage* page, const GeographyLookups& lookups,
                                                      std::optional<ProvinceModel> province) {
    auto* d = new GeographyFormDialog(Kind::province, province.has_value(), page, lookups);
    d->m_provinceRecord = std::move(province);
    // Set before buildFields(), whose combo is selected from it. The pointer goes to the dialog's
    // own copy of the record, since the parameter has been moved from; a create passes null.
    d->m_country = d->m_lookups.initialProvinceCountry(d->m_provinceRecord ? &*d->m_provinceRecord : nullptr);
    d->buildFields();
    if (d->m_provinceRecord) d->loadEdited(d->m_provinceRecord->toJson(), d->m_provinceRecord->updatedAt);
    return d;
}

GeographyFormDialog* GeographyFormDialog::forCity(CitiesPage* page, const GeographyLookups& lookups,
                                                  std::optional<CityModel> city, CityFormSelection initial) {
    auto* d = new GeographyFormDialog(Kind::city, city.has_value(), page, lookups);
    d->m_cityRecord = std::move(city);
    // The selection comes from the caller even for an edit. The city record is not consulted for
    // it, so the caller has to pass the country and province that belong to that city.
    d->m_country = initial.country;
    d->m_province = initial.province;
    d->buildFields();
    if (d->m_cityRecord) d->loadEdited(d->m_cityRecord->toJson(), d->m_cityRecord->updatedAt);
    return d;
}

// Outside the coroutines: GCC 12 mishandles the temporaries of ?: inside them.
QString GeographyFormDialog::listUrl() const {
    if (m_kind == Kind::country) return ApiEndpoints::countries();
    if (m_kind == Kind::province) return ApiEndpoints::provinces();
    return ApiEndpoints::cities();
}

// The id that save() looks for when it reads the list again. It is empty for a create, which has
// no record.
QString GeographyFormDialog::editedRouteId() const {
    if (m_kind == Kind::country && m_countryRecord) return m_countryRecord->routeId();
    if (m_kind == Kind::province && m_provinceRecord) return m_provinceRecord->routeId();
    return m_cityRecord ? m_cityRecord->routeId() : QString();
}

void GeographyFormDialog::loadEdited(const JsonObject& record, const std::optional<QString>& updatedAt) {
    // What a save compares with: the place as read (in its own shape) and the fields as filled.
    const JsonObject shown = body();
    // The keys are the ones body() writes, paired with the names the user knows them by. A field
    // added to body() needs its entry here too; "uuid" has none, as no input shows it.
    m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Nom")},
                      {QStringLiteral("code"), QStringLiteral("Code")},
                      {QStringLiteral("capital"), QStringLiteral("Capitale")},
                      {QStringLiteral("headquarters"), QStringLiteral("Chef-lieu")},
                      {QStringLiteral("country_id"), QStringLiteral("Pays")},
                      {QStringLiteral("province_id"), QStringLiteral("Province")}});
    // save() applies the same projection to the row it reads again, so the baseline and the
    // server's present state are compared in one shape.
    m_edit.load(EditedRecord::project(record, shown), updatedAt);
    m_edit.shown(shown);
}

// Runs once per dialog, after the record and the selection are set. Each Kind creates only its own
// inputs and the other pointers stay null: a country has no combo, a province no m_provinceCombo
// and a city no m_extra. refreshCombos() tests the combos for null, and body() touches m_extra
// only for the kinds that have it.
void GeographyFormDialog::buildFields() {
    const Texts& texts = textsFor(m_kind);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(m_isEdit ? texts.editTitle : texts.createTitle);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    outer->addWidget(title);
    QVBoxLayout* fields = ScrollingColumn::addTo(outer);
    fields->setSpacing(16);

    switch (m_kind) {
        case Kind::country:
            m_name = addField(fields, QStringLiteral("nameField"), texts.nameLabel,
                              m_countryRecord ? m_countryRecord->title : QString());
            m_code = addField(fields, QStringLiteral("codeField"), QStringLiteral("Code (optionnel)"),
                              m_countryRecord ? m_countryRecord->code : QString());
            m_extra = addField(fields, QStringLiteral("capitalField"), QStringLiteral("Capitale (optionnel)"),
                               m_countryRecord ? m_countryRecord->capital.value_or(QString()) : QString());
            break;
        case Kind::province:
            m_name = addField(fields, QStringLiteral("nameField"), texts.nameLabel,
                              m_provinceRecord ? m_provinceRecord->title : QString());
            m_countryCombo = addCombo(fields, QStringLiteral("countryCombo"), QStringLiteral("Pays *"));
            m_code = addField(fields, QStringLiteral("codeField"), QStringLiteral("Code (optionnel)"),
                              m_provinceRecord ? m_provinceRecord->code : QString());
            m_extra = addField(fields, QStringLiteral("headquartersField"), QStringLiteral("Chef-lieu (optionnel)"),
                               m_provinceRecord ? m_provinceRecord->headquarters.value_or(QString()) : QString());
            break;
        case Kind::city:
            m_name = addField(fields, QStringLiteral("nameField"), texts.nameLabel,
                              m_cityRecord ? m_cityRecord->title : QString());
            m_countryCombo = addCombo(fields, QStringLiteral("countryCombo"),
                                      QStringLiteral("Pays (optionnel pour filtrer les provinces)"));
            m_provinceCombo = addCombo(fields, QStringLiteral("provinceCombo"), QStringLiteral("Province *"));
            m_code = addField(fields, QStringLiteral("codeField"), QStringLiteral("Code (optionnel)"),
                              m_cityRecord ? m_cityRecord->code : QString());
            break;
    }
    fields->addStretch(1);

    const QString saveText = m_isEdit ? QStringLiteral("Mettre à jour") : QStringLiteral("Créer");
    const SaveCancelRow row =
        addSaveCancelRow(outer, this, {QStringLiteral("cancelButton"), QStringLiteral("saveButton"), saveText});
    m_cancel = row.cancel;
    m_saveButton = row.save;
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // The returned task is dropped and the coroutine runs on by itself, so no caller sees its
    // errors; save() catches and shows them.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });

    if (m_countryCombo) {
        // The activated signal comes from a choice by the user, not from setCurrentIndex(), so
        // redrawing the combos does not count as a choice. m_updatingCombos guards the same thing
        // a second time.
        connect(m_countryCombo, &QComboBox::activated, this, [this](int index) {
            if (m_updatingCombos) return;
            const QVariant v = m_countryCombo->itemData(index);
            // "Tous les pays" is added without data, so its QVariant is invalid and becomes
            // nullopt, meaning no filter. The other entries carry a route id.
            const std::optional<QString> chosen = v.isValid() ? std::optional(v.toString()) : std::nullopt;
            if (m_kind == Kind::city) {
                // A new country may no longer fit the chosen province, so the lookups decide both
                // values together. They are stored before the redraw, which reads them.
                const CityFormSelection next = m_lookups.chooseCountry({m_country, m_province}, chosen);
                m_country = next.country;
                m_province = next.province;
            } else {
                m_country = chosen;
            }
            refreshCombos();
        });
    }
    if (m_provinceCombo) {
        connect(m_provinceCombo, &QComboBox::activated, this, [this](int index) {
            if (m_updatingCombos) return;
            const QVariant v = m_provinceCombo->itemData(index);
            // An entry without data leaves the previous province in place.
            if (v.isValid()) m_province = v.toString();
        });
    }
    // The first fill of the combos; for a country it does nothing, as neither exists.
    refreshCombos();
    resize(480, sizeHint().height());
}

// Redraws both combos from m_country, m_province and the copied lookups, and changes none of
// these. Call it after a change to the selection, or the combos go on showing the former one.
void GeographyFormDialog::refreshCombos() {
    m_updatingCombos = true;
    if (m_countryCombo) {
        m_countryCombo->clear();
        // The province dialog has no empty entry: a country is required there.
        if (m_kind == Kind::city) m_countryCombo->addItem(QStringLiteral("Tous les pays"));
        for (const CountryModel& c : m_lookups.countries()) m_countryCombo->addItem(c.title, c.routeId());
        // The entries hold route ids as data, so m_country must be a route id too; a title would
        // not be found.
        const int at = m_country ? m_countryCombo->findData(*m_country) : -1;
        // When no country matches, a city form falls back to entry 0, "Tous les pays", whereas a
        // province form shows a blank combo so that the user has to choose.
        m_countryCombo->setCurrentIndex(at >= 0 ? at : (m_kind == Kind::city ? 0 : -1));
    }
    if (m_provinceCombo) {
        m_provinceCombo->clear();
        for (const ProvinceModel* p : m_lookups.offeredProvinces({m_country, m_province})) {
            m_provinceCombo->addItem(p->title, p->routeId());
        }
        const int at = m_province ? m_provinceCombo->findData(*m_province) : -1;
        // Needed even when nothing was found: a QComboBox selects its first entry by itself once
        // items are added, and would show a province that m_province does not hold. An index of -1
        // blanks it.
        m_provinceCombo->setCurrentIndex(at);
    }
    m_updatingCombos = false;
}

// Reads the inputs as they stand, so buildFields() must have run. loadEdited() uses it for the
// baseline and save() for the payload; building both here keeps untouched fields equal, trimming
// included.
JsonObject GeographyFormDialog::body() const {
    JsonObject body;
    body["title"] = JsonValue::fromQString(m_name->text().trimmed());
    switch (m_kind) {
        case Kind::country:
            // The model's code is a plain string and is wrapped to fit putOptional(); a create has
            // no record and passes nullopt.
            putOptional(body, "code", m_code, m_countryRecord ? std::optional(m_countryRecord->code) : std::nullopt,
                        m_isEdit);
            putOptional(body, "capital", m_extra, m_countryRecord ? m_countryRecord->capital : std::nullopt, m_isEdit);
            putUuid(body, m_isEdit, m_countryRecord ? m_countryRecord->uuid : std::nullopt, m_createUuid);
            break;
        case Kind::province:
            // The key is present even with no country chosen, then as "". save() refuses that case
            // before anything is sent.
            body["country_id"] = JsonValue::fromQString(m_country.value_or(QString()));
            putOptional(body, "code", m_code, m_provinceRecord ? std::optional(m_provinceRecord->code) : std::nullopt,
                        m_isEdit);
            putOptional(body, "headquarters", m_extra, m_provinceRecord ? m_provinceRecord->headquarters : std::nullopt,
                        m_isEdit);
            putUuid(body, m_isEdit, m_provinceRecord ? m_provinceRecord->uuid : std::nullopt, m_createUuid);
            break;
        case Kind::city:
            // Only the province is sent. The country of a city form is a filter on the list and is
            // left out of the body.
            body["province_id"] = JsonValue::fromQString(m_province.value_or(QString()));
            putOptional(body, "code", m_code, m_cityRecord ? std::optional(m_cityRecord->code) : std::nullopt,
                        m_isEdit);
            putUuid(body, m_isEdit, m_cityRecord ? m_cityRecord->uuid : std::nullopt, m_createUuid);
            break;
    }
    return body;
}

// Sets the flag and both buttons together. The flag makes a second save() return at once, and each
// path of save() that leaves the dialog open must call this again with false.
void GeographyFormDialog::setSaving(bool saving) {
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_saveButton->setEnabled(!saving);
}

// Checks the required inputs, sends the POST or PUT, then closes the dialog and has the page
// reload. After each wait the dialog or the page may be gone, so self and page are tested before
// use.
QCoro::Task<> GeographyFormDialog::save() {
    if (m_saving) co_return;
    const Texts& texts = textsFor(m_kind);
    QPointer<CitiesPage> page = m_page;
    // Messages are anchored to the page, or to the dialog itself when the page no longer exists.
    QWidget* anchor = page ? static_cast<QWidget*>(page) : this;
    // A name of spaces counts as missing. A city needs its province but not a country, which only
    // narrows the list.
    const bool missing = m_name->text().trimmed().isEmpty() ||
                         (m_kind == Kind::province && m_country.value_or(QString()).isEmpty()) ||
                         (m_kind == Kind::city && m_province.value_or(QString()).isEmpty());
    if (missing) {
        SnackBar::error(anchor, texts.required);
        co_return;
    }
    QPointer self(this);
    setSaving(true);
    // Taken before the first wait, so typing during the request does not alter what is sent.
    const Json payload = body();
    QString url;
    switch (m_kind) {
        case Kind::country:
            url = m_isEdit ? ApiEndpoints::updateCountry(m_countryRecord->routeId()) : ApiEndpoints::countries();
            break;
        case Kind::province:
            url = m_isEdit ? ApiEndpoints::updateProvince(m_provinceRecord->routeId()) : ApiEndpoints::provinces();
            break;
        case Kind::city:
            url = m_isEdit ? ApiEndpoints::updateCity(m_cityRecord->routeId()) : ApiEndpoints::cities();
            break;
    }
    const bool isEdit = m_isEdit;
    // Copied into the coroutine while the dialog surely exists; the success text is shown after it
    // has closed.
    const QString success = isEdit ? texts.updated : texts.created;
    const QString fallback = texts.fallback;
    try {
        ApiClient api;
        ApiResponse answer;
        if (isEdit) {
            // Only what the person changed goes, checked against the place as the server holds it now.
            const QString list = listUrl();
            const QString routeId = editedRouteId();
            const JsonObject shown = payload.as_object();
            // Captures values only, so it does not depend on the dialog. It is kept in a local
            // because a lambda coroutine reads its captures from the closure, which must outlive
            // each wait inside it.
            const EditedRecord::Reread reread = [api, list, routeId, shown]() -> QCoro::Task<EditedRecord::Snapshot> {
                const ApiResponse all = co_await api.get(list);
                const Json& data = ApiEnvelope::dataOrThrow(all.data, QStringLiteral("Lecture impossible"));
                const Json* rows = &data;
                // Accepts the rows either directly as the payload or one level down under "data".
                // The pointer leads into the answer held by `all`, which lives until the loop
                // ends.
                if (data.is_object() && data.as_object().contains("data")) rows = &data.at("data");
                for (const JsonObject& row : JsonRecords::lenientList<JsonObject>(*rows)) {
                    // A row is known by its uuid, or by its id when it has none. The number is
                    // compared as well, so a route id of "12" finds the row with id 12 even if
                    // that row also has a uuid.
                    const QString id = JsonParse::asText(row, "uuid").value_or(JsonParse::asText(row, "id").value_or(QString()));
                    const QString number = JsonParse::asText(row, "id").value_or(QString());
                    if (id == routeId || number == routeId)
                        co_return EditedRecord::snapshot(EditedRecord::project(row, shown),
                                                         JsonParse::asText(row, "updated_at"));
                }
                // Reached only when no row matched: the reread ends in an error instead of an
                // empty snapshot.
                throw ApiException(QStringLiteral("Cet enregistrement n'existe plus"));
            };
            // Writes into the `answer` of save() by reference, which holds because save() waits
            // for m_edit.save() before it reads the answer.
            const EditedRecord::Put put = [api, url, &answer](JsonObject fields) -> QCoro::Task<> {
                const Json sent(std::move(fields));
                answer = co_await api.put(url, sent);
            };
            // A stand-by success answer: if m_edit.save() returns true without having called
            // `put`, the envelope check below still has something valid to read.
            answer.data = JsonObject{{"success", true}, {"data", JsonObject()}};
            const bool sent = co_await m_edit.save(this, url, shown, reread, put);
            if (!self) co_return;
            // Nothing was sent, so the form is released for further editing and the page is not
            // reloaded.
            if (!sent) {
                setSaving(false);
                co_return;
            }
        } else {
            answer = co_await api.post(url, payload);
        }
        // Runs for both branches and before the dialog closes, so an exception here leaves the
        // form open.
        ApiEnvelope::dataOrThrow(answer.data, fallback);
        if (!self || !page) co_return;
        // Closed before the reload, so the user does not wait on it. From here on only locals are
        // used, and page is tested again after loadAll() because it may vanish meanwhile.
        done(QDialog::Accepted);
        co_await page->loadAll();
        if (page) SnackBar::success(page, success);
    } catch (const std::exception& e) {
        // Each pointer is tested on its own: the form is released if it still exists, and the
        // message is shown if the page does.
        if (self) setSaving(false);
        if (page) SnackBar::error(page, UserFacingError::message(e));
    }
}
