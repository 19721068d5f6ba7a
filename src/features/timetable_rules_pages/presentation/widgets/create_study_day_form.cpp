/*
 * Builds one card for two jobs, chosen by whether it was given a day. The constructor fills the
 * fields and, for an edit, loads the stored day into m_edit as the baseline. save() validates the
 * three fields, then prepares one send function, an edit checked against a fresh read of the days
 * or a create carrying a client id. That function and the saved callback go to FormSaveButtons,
 * which also answers isSaving(). refresh() redraws the counter and the buttons.
 */
#include "features/timetable_rules_pages/presentation/widgets/create_study_day_form.h"

#include "features/academic_pages/presentation/widgets/form_fields.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QLabel>

namespace {
constexpr int kAbbreviationMax = 10;
}

// Surrounding spaces are ignored, and 0 is accepted. "-1" fails the range test, while "1.5", "abc"
// or a number too large for an int fail the conversion. save() relies on this check when it
// converts the same trimmed text without looking at a result flag.
std::optional<QString> CreateStudyDayForm::checkOrder(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("L'ordre est requis");
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok || value < 0) return QStringLiteral("Doit être un entier >= 0");
    return std::nullopt;
}

// suggestedOrder prefills the order of a new day and is ignored for an edit. onClose serves both
// the header's close button and Cancel.
CreateStudyDayForm::CreateStudyDayForm(std::optional<StudyDayModel> day, std::optional<qint64> suggestedOrder,
                                       std::function<void()> onSaved, std::function<void()> onClose, QWidget* parent)
    : QFrame(parent), m_day(std::move(day)), m_onSaved(std::move(onSaved)), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("studyDayForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("studyDayForm"),
        m_day ? QStringLiteral("Modifier le jour d'étude") : QStringLiteral("Nouveau jour d'étude"),
        [this] { m_onClose(); }, this);

    m_title = FormFields::requiredTitle(column, QStringLiteral("studyDayTitleField"), QStringLiteral("Ex: Lundi"));
    m_abbreviation = FormFields::Abbreviation::add(column, QStringLiteral("studyDayAbbreviation"),
                                                   QStringLiteral("Abréviation *"), QStringLiteral("Ex: Lun"), {},
                                                   kAbbreviationMax, this);
    m_abbreviation.field->setValidator([](const QString& t) {
        return t.trimmed().isEmpty() ? std::optional(QStringLiteral("L'abréviation est requise")) : std::nullopt;
    });
    m_order = new CustomTextField(QStringLiteral("Ordre *"), {.hint = QStringLiteral("Ex: 1"),
                                                              .validator = &CreateStudyDayForm::checkOrder,
                                                              .keyboardType = KeyboardType::number,
                                                              .numeric = NumericSpec::count(100'000)});
    m_order->setObjectName(QStringLiteral("studyDayOrderField"));
    column->addWidget(m_order);

    // Must exist before the connection below and before the fields are filled: setting the
    // abbreviation text fires textChanged, and refresh() then uses m_buttons.
    m_buttons = new FormSaveButtons(
        column, QStringLiteral("studyDayForm"), this, [this] { m_onClose(); }, [this] { save(); },
        [this] { refresh(); });
    connect(m_abbreviation.field, &CustomTextField::textChanged, this, [this] { refresh(); });

    if (m_day) {
        m_title->setText(m_day->title);
        m_abbreviation.field->setText(m_day->abbreviation.value_or(QString()));
        m_order->setText(m_day->order ? QString::number(*m_day->order) : QString());
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")},
                          {QStringLiteral("order"), QStringLiteral("Ordre")}});
        // The baseline is built by the same function that shapes the day read again at save time,
        // so both have the same form.
        m_edit.load(bodyOf(*m_day), m_day->updatedAt);
    } else {
        m_order->setText(suggestedOrder ? QString::number(*suggestedOrder) : QString());
    }
    refresh();
}

// Trims as save() does, so stray spaces in a stored title do not count as a change made here. A
// missing abbreviation becomes an empty text and a missing order becomes 0.
JsonObject CreateStudyDayForm::bodyOf(const StudyDayModel& day) {
    return StudyDaysRemoteDataSource::studyDayBody(day.title.trimmed(), day.abbreviation.value_or(QString()).trimmed(),
                                                   int(day.order.value_or(0)));
}

QString CreateStudyDayForm::keyFor(const std::optional<StudyDayModel>& day) {
    return day ? day->apiRouteId() : QStringLiteral("new");
}

bool CreateStudyDayForm::isSaving() const { return m_buttons->isSaving(); }

void CreateStudyDayForm::refresh() {
    m_abbreviation.showCount();
    m_buttons->showState(QStringLiteral("Enregistrer"));
}

QCoro::Task<> CreateStudyDayForm::save() {
    if (isSaving()) co_return;
    // The three results are taken before any is tested, so every wrong field shows its message at
    // once; chaining the calls with && would stop at the first.
    const bool titleOk = m_title->validate();
    const bool abbreviationOk = m_abbreviation.field->validate();
    const bool orderOk = m_order->validate();
    if (!titleOk || !abbreviationOk || !orderOk) co_return;
    const QString title = m_title->text().trimmed();
    const QString abbreviation = m_abbreviation.field->text().trimmed();
    const int order = m_order->text().trimmed().toInt();
    std::function<QCoro::Task<QString>()> send;
    if (m_day) {
        // Only what the person changed goes, checked against the day as the server holds it now.
        const StudyDaysRemoteDataSource remote;
        const QString id = m_day->apiRouteId();
        // Gets the new body, a way to read the days again, and bodyOf to turn the matching day
        // into a comparable body. The last text is for a day that is no longer in that list.
        send = FormFields::editSend<StudyDayModel>(
            this, m_edit, ApiEndpoints::updateStudyDay(ApiId::normalize(id)),
            StudyDaysRemoteDataSource::studyDayBody(title, abbreviation, order), [remote] { return remote.getStudyDays(); },
            id, &bodyOf,
            [remote, id](JsonObject body) -> QCoro::Task<> { co_await remote.updateStudyDay(id, std::move(body)); },
            QStringLiteral("Jour d'étude modifié avec succès"), QStringLiteral("Ce jour d'étude n'existe plus"));
    } else {
        // Made at the first attempt that passes validation, then reused by later ones from this
        // card.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        // The values are captured by copy, so the request sends what was validated even if a field
        // changes later.
        send = [title, abbreviation, order, uuid = m_clientUuid]() -> QCoro::Task<QString> {
            const StudyDaysRemoteDataSource remote;
            co_await remote.createStudyDay(title, abbreviation, order, uuid);
            co_return QStringLiteral("Jour d'étude créé avec succès");
        };
    }
    co_await m_buttons->run(std::move(send), m_onSaved);
}
