/*
 * Shows one form that creates a section or edits an existing one, depending on whether the
 * constructor was given a section. When editing, bodyOf() turns the section into the same kind of
 * request body as the form produces, and m_edit keeps it as the starting point for finding what
 * changed. save() validates, sends, and then pops the route with true, which tells the opener to
 * reload; cancelling pops false. A failed or unsent save leaves the page open with its fields as
 * typed. The layout follows the width of the card, not that of the page.
 */
#include "features/classes/presentation/pages/create_section_page.h"

#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/numeric_field.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>

namespace {

// The most a section holds of each (a count past them is a typing slip).
constexpr qint64 kMaxPeriods = 100;
constexpr qint64 kMaxExams = 100;
constexpr qint64 kMaxStudents = 10'000;
constexpr qint64 kMaxOrder = 100'000;

// Keeps a blank field apart from a zero: "0" gives 0 and " 12 " gives 12, while a blank, a
// non-number or a value too large for 64 bits gives nullopt.
std::optional<qint64> optionalInt(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (text.trimmed().isEmpty() || !ok) return std::nullopt;
    return value;
}

// Text made only of spaces counts as absent, and " HS " becomes "HS".
std::optional<QString> nonEmpty(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Returns the field without a parent; it gets one when its layout is attached to the card.
CustomTextField* field(const QString& objectName, const QString& label, const QString& hint, KeyboardType keyboard,
                       FieldValidator validator = {}, std::optional<NumericSpec> numeric = {}) {
    CustomTextFieldOptions options;
    options.hint = hint;
    options.keyboardType = keyboard;
    options.validator = std::move(validator);
    options.numeric = std::move(numeric);
    auto* f = new CustomTextField(label, options);
    f->setObjectName(objectName);
    return f;
}

}  // namespace

// Answers the message to show, or nullopt when the text is valid. "0" passes; "-1", "1.5" and a
// number that overflows 64 bits are refused. The upper bound is not tested here: it comes with the
// NumericSpec given to the field.
std::optional<QString> CreateSectionPage::checkOrder(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("L'ordre est requis");
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < 0) return QStringLiteral("Doit être un entier >= 0");
    return std::nullopt;
}

// Having a section means editing. suggestedOrder is used only when creating, so an edited section
// keeps its own order.
CreateSectionPage::CreateSectionPage(std::optional<DegreeModel> section, std::optional<qint64> suggestedOrder,
                                     QWidget* parent)
    : QWidget(parent), m_section(std::move(section)) {
    setObjectName(QStringLiteral("createSectionPage"));
    const bool editing = m_section.has_value();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageAppBar(
        editing ? QStringLiteral("Modifier la section") : QStringLiteral("Créer une section"), true, this));
    auto* body = new ResponsiveColumn({640, 640, 640}, {16, 24, 32}, false, this);
    page->addWidget(body, 1);

    m_card = new QFrame(this);
    m_card->setProperty("card", true);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(20, 20, 20, 20);
    card->setSpacing(12);
    body->column()->addWidget(m_card);
    QLabel* heading = SchoolPageParts::label(editing ? QStringLiteral("Edition") : QStringLiteral("Nouvelle section"),
                                             QStringLiteral("titleLarge"), m_card);
    heading->setObjectName(QStringLiteral("createSectionHeading"));
    card->addWidget(heading);

    m_title = field(QStringLiteral("sectionTitleField"), QStringLiteral("Titre *"),
                    QStringLiteral("Ex: Humanites Scientifiques"), KeyboardType::text,
                    [](const QString& t) -> std::optional<QString> {
                        if (t.trimmed().isEmpty()) return QStringLiteral("Le titre est requis");
                        return std::nullopt;
                    });
    m_code = field(QStringLiteral("sectionCodeField"), QStringLiteral("Code (optionnel)"), QStringLiteral("Ex: HS"),
                   KeyboardType::text);
    m_term = field(QStringLiteral("sectionTermField"), QStringLiteral("Termes (optionnel)"), QStringLiteral("Ex: 3"),
                   KeyboardType::text);
    NumericField::markText(m_term->lineEdit());  // the term system, as text
    // Counts: what is not a digit is refused as typed, and a count out of bounds is named under its
    // field at the save (never dropped without a word).
    m_periods = field(QStringLiteral("sectionPeriodsField"), QStringLiteral("Periodes (optionnel)"),
                      QStringLiteral("Ex: 12"), KeyboardType::number, {}, NumericSpec::count(kMaxPeriods));
    m_exams = field(QStringLiteral("sectionExamsField"), QStringLiteral("Examens (optionnel)"), QStringLiteral("Ex: 3"),
                    KeyboardType::number, {}, NumericSpec::count(kMaxExams));
    m_maxStudents = field(QStringLiteral("sectionMaxStudentsField"), QStringLiteral("Max etudiants/classe (optionnel)"),
                          QStringLiteral("Ex: 50"), KeyboardType::number, {}, NumericSpec::count(kMaxStudents));
    m_order = field(QStringLiteral("sectionOrderField"), QStringLiteral("Ordre *"), QStringLiteral("Ex: 1"),
                    KeyboardType::number, &CreateSectionPage::checkOrder, NumericSpec::count(kMaxOrder));
    for (CustomTextField* f : {m_title, m_code, m_term}) card->addWidget(f);
    m_firstPair = new QBoxLayout(QBoxLayout::LeftToRight);
    m_firstPair->setSpacing(12);
    m_firstPair->addWidget(m_periods);
    m_firstPair->addWidget(m_exams);
    // Attaching the pair to the card's layout is what gives its two fields their parent.
    card->addLayout(m_firstPair);
    m_secondPair = new QBoxLayout(QBoxLayout::LeftToRight);
    m_secondPair->setSpacing(12);
    m_secondPair->addWidget(m_maxStudents);
    m_secondPair->addWidget(m_order);
    card->addLayout(m_secondPair);

    m_cancel = new CustomButton(
        QStringLiteral("Annuler"),
        [this] {
            if (Navigator* nav = Navigator::of(this)) nav->popRoute(this, false);
        },
        ButtonVariant::outlined);
    m_cancel->setObjectName(QStringLiteral("sectionCancelButton"));
    m_submit =
        new CustomButton(editing ? QStringLiteral("Mettre a jour") : QStringLiteral("Creer"), [this] { save(); });
    m_submit->setObjectName(QStringLiteral("sectionSaveButton"));
    NumericField::setFormAction(this, m_submit);
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_cancel);
    m_buttons->addWidget(m_submit);
    card->addLayout(m_buttons);

    // The field contents set here must agree with bodyOf(). A count of 0 leaves its field blank,
    // which save() reads as nullopt, and bodyOf() leaves the same count unset. If the two rules
    // differed, a field nobody touched would look edited.
    if (editing) {
        m_title->setText(m_section->title);
        m_code->setText(m_section->code);
        m_term->setText(m_section->term);
        if (m_section->periodsCount >= 1) m_periods->setText(QString::number(m_section->periodsCount));
        if (m_section->examsCount >= 1) m_exams->setText(QString::number(m_section->examsCount));
        if (m_section->maxStudentsPerClass) m_maxStudents->setText(QString::number(*m_section->maxStudentsPerClass));
        if (m_section->order) m_order->setText(QString::number(*m_section->order));
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("code"), QStringLiteral("Code")},
                          {QStringLiteral("term"), QStringLiteral("Terme")},
                          {QStringLiteral("periods_count"), QStringLiteral("Nombre de périodes")},
                          {QStringLiteral("exams_count"), QStringLiteral("Nombre d'examens")},
                          {QStringLiteral("max_students_per_class"), QStringLiteral("Élèves par classe")},
                          {QStringLiteral("order"), QStringLiteral("Ordre")}});
        // Must come before any save(): this body and updatedAt are the state the person started
        // from.
        m_edit.load(bodyOf(*m_section), m_section->updatedAt);
    } else if (suggestedOrder) {
        m_order->setText(QString::number(*suggestedOrder));
    }
    // The pairs follow the card's own width, which its scrolling column sets after the page's.
    m_card->installEventFilter(this);
    // Sets the first arrangement without waiting for a resize of the card.
    arrange();
}

// Used twice, for the starting point in the constructor and for the server's current section in
// save(), so both are compared in the same shape. It trims text as save() does; without that, a
// stored title with a trailing space would count as changed.
JsonObject CreateSectionPage::bodyOf(const DegreeModel& section) {
    // As the form fills itself from the section.
    DegreeInput input;
    input.title = section.title.trimmed();
    input.code = nonEmpty(section.code);
    input.term = nonEmpty(section.term);
    if (section.periodsCount >= 1) input.periodsCount = section.periodsCount;
    if (section.examsCount >= 1) input.examsCount = section.examsCount;
    input.maxStudentsPerClass = section.maxStudentsPerClass;
    input.order = section.order.value_or(0);
    return DegreesRemoteDataSource::updateBody(input);
}

// Only watches the card's resize: the event is passed to the base class and not consumed here.
bool CreateSectionPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card && event->type() == QEvent::Resize) arrange();
    return QWidget::eventFilter(watched, event);
}

// Switches at a card width of 560: at 600 each pair sits side by side, at 500 its fields are
// stacked.
void CreateSectionPage::arrange() {
    const bool wide = m_card->width() >= 560;
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    m_firstPair->setDirection(direction);
    m_secondPair->setDirection(direction);
    // Narrow: full-width buttons one above the other; wide: right-aligned side by side.
    m_buttons->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    // Item 0 is the stretch added before the buttons. Its weight pushes them to the right when
    // wide and is dropped when stacked. The items run stretch, cancel, submit, so going from
    // bottom to top puts submit above cancel.
    m_buttons->setStretch(0, wide ? 1 : 0);
}

// m_saving is what makes save() ignore a second call, and cancel is disabled so that it cannot pop
// the page during the request. Each way out of save() that keeps the page open has to call this
// with false.
void CreateSectionPage::setSaving(bool saving) {
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    SchoolPageParts::setButtonBusy(m_submit, saving);
}

QCoro::Task<> CreateSectionPage::save() {
    if (m_saving) co_return;
    bool valid = true;
    // validate() stands before && so that it runs for each field even after one has failed. With
    // the title and the order both empty, both get their message at once; the other way round, the
    // first failure would stop the rest. The code and the term have no validator and are left out.
    for (CustomTextField* f : {m_title, m_periods, m_exams, m_maxStudents, m_order}) valid = f->validate() && valid;
    if (!valid) co_return;
    QPointer self(this);
    setSaving(true);
    DegreeInput input;
    input.title = m_title->text().trimmed();
    input.code = nonEmpty(m_code->text());
    input.term = nonEmpty(m_term->text());
    input.periodsCount = optionalInt(m_periods->text());  // checked above: empty or a count
    input.examsCount = optionalInt(m_exams->text());
    input.maxStudentsPerClass = optionalInt(m_maxStudents->text());
    // Converted without an ok flag because checkOrder() has already accepted this text.
    input.order = m_order->text().trimmed().toLongLong();
    const bool editing = m_section.has_value();
    try {
        DegreesRemoteDataSource source;
        if (editing) {
            // Only what the person changed goes, checked against the section as the server holds it now.
            const QString id = m_section->apiUuid().value_or(m_section->routeId());
            // Both lambdas are coroutines, whose captures live in the closure and not in the
            // coroutine's frame. They hold source and id by value and are kept as locals of
            // save(), which stay alive while m_edit.save() is awaited.
            const EditedRecord::Reread reread = [source, id]() -> QCoro::Task<EditedRecord::Snapshot> {
                const DegreeModel now = co_await source.getDegreeDetail(id);
                co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
            };
            const EditedRecord::Put put = [source, id](JsonObject body) -> QCoro::Task<> {
                co_await source.updateDegree(id, std::move(body));
            };
            const QString url = ApiEndpoints::degreeDetail(ApiId::normalize(id));
            // Built by the same updateBody() as the starting point, so the two bodies can be
            // compared field by field.
            const JsonObject mine = DegreesRemoteDataSource::updateBody(input);
            const bool sent = co_await m_edit.save(this, url, mine, reread, put);
            if (!self) co_return;
            // Nothing was sent, so the form becomes usable again and no success is announced.
            if (!sent) {
                setSaving(false);
                co_return;
            }
        } else {
            co_await source.createDegree(input);
        }
        if (!self) co_return;
        SnackBar::success(this, editing ? QStringLiteral("Section modifiée avec succès")
                                        : QStringLiteral("Section créée avec succès"));
        // Comes last because the page is finished after it. The true is what the opener tests
        // before it reloads its sections, and the busy state is not lifted on this path.
        if (Navigator* nav = Navigator::of(this)) nav->popRoute(this, true);
        co_return;
    } catch (const std::exception& e) {
        // Logged before self is tested, since this needs nothing from the page and the failure is
        // recorded even if the page is gone.
        Log::error(QStringLiteral("[CreateSectionPage] erreur apres sauvegarde (souvent parsing client): ") +
                   QString::fromUtf8(e.what()));
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached only after an exception, as the other paths have already returned. It frees the
    // buttons so the person can try again with what was typed.
    if (self) setSaving(false);
}
