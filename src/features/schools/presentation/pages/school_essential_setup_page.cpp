/*
 * Leads the user through five steps (sections, details, options, days, hours) that collect a
 * school's basic settings as drafts, which the last step's button hands over for saving. The state
 * lives in the Private object d: the ticked degree keys, the drafts and lists kept per degree key,
 * the current step and a tab index per step. bootstrap() loads that state, and rebuild() replaces
 * the widget tree with one made from it. Handlers write to d and call rebuild() when the picture
 * must change. Waiting work runs in coroutines that hold a QPointer to the page and test it before
 * touching d again.
 */
#include "features/schools/presentation/pages/school_essential_setup_page.h"
#include "features/schools/presentation/pages/school_essential_setup_page_private.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/mnemonics.h"
#include "core/utils/time_format.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/time_picker.h"
#include "core/widgets/widget_tones.h"
#include "platform/plugin_registry.h"
#include "platform/plugins.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The position in this list is the step number used by goToStep(), onPrimary() and
// buildStepBody(), so order and length must stay in line with their cases 0 to 4.
const QStringList& stepLabels() {
    static const QStringList values{QStringLiteral("Sections"), QStringLiteral("Détails"), QStringLiteral("Options"),
                                    QStringLiteral("Jours"), QStringLiteral("Heures")};
    return values;
}

// A box layout that lines its items up side by side from `minWidth` on and stacks them below it.
class WidthSwitchingRow : public QWidget {
public:
    // Starts in the narrow direction; the first resize event then picks the one that fits. The
    // comparison includes the limit, so a row made with 420 is wide at 420 pixels and narrow at
    // 419.
    WidthSwitchingRow(int minWidth, QBoxLayout::Direction wide, QBoxLayout::Direction narrow, QWidget* parent)
        : QWidget(parent), m_minWidth(minWidth), m_wide(wide), m_narrow(narrow), m_layout(new QBoxLayout(narrow, this)) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
    }
    QBoxLayout* box() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const QBoxLayout::Direction wanted = width() >= m_minWidth ? m_wide : m_narrow;
        // The direction is set only when it really changes, so that ordinary resizing does not
        // force a new layout pass each time.
        if (m_layout->direction() != wanted) m_layout->setDirection(wanted);
    }

private:
    int m_minWidth;
    QBoxLayout::Direction m_wide, m_narrow;
    QBoxLayout* m_layout;
};

// The tick box of `id` in a section's chosen list (`chosen`, read at each toggle): ticking adds the
// id once, unticking removes it.
QCheckBox* choiceBox(const QString& title, const QString& name, const QString& id, bool ticked, bool enabled,
                     std::function<QStringList&()> chosen, QWidget* body) {
    // The `chosen` function hands out a reference to the live list, so the box keeps no pointer
    // into a map that may change between two toggles.
    auto* box = new QCheckBox(title, body);
    box->setObjectName(name);
    // Set before the signal is connected: showing the stored state must not count as a toggle and
    // write to the list.
    box->setChecked(ticked);
    box->setEnabled(enabled);
    QObject::connect(box, &QCheckBox::toggled, box, [chosen = std::move(chosen), id](bool on) {
        QStringList& list = chosen();
        if (on && !list.contains(id)) list.append(id);
        // Removes every occurrence, so an id that reached the list twice from loaded data is gone
        // after one untick.
        if (!on) list.removeAll(id);
    });
    return box;
}

// Shows the logo in a fixed square, or a generic picture icon when the bytes are empty or cannot
// be decoded as an image.
QLabel* logoSquare(const QByteArray& bytes, QWidget* parent) {
    auto* square = new QLabel(parent);
    square->setObjectName(QStringLiteral("essentialSetupLogoPreview"));
    square->setFixedSize(72, 72);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: 12px;").arg(WidgetTones::css(AppTheme::current().divider)));
    QPixmap pixmap;
    // The image is scaled to 70 by 70 because the 1 px border on both sides takes 2 of the 72
    // pixels. The aspect ratio is kept, so a 140 by 70 logo is drawn at 70 by 35.
    if (!bytes.isEmpty() && pixmap.loadFromData(bytes))
        square->setPixmap(pixmap.scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        square->setPixmap(AppIcons::pixmap(QStringLiteral("image_outlined"), 32, AppTheme::current().secondaryText));
    return square;
}

}  // namespace

// Builds only the permanent frame: the app bar with its "later" button and an empty content area.
// Everything inside that area is made by rebuild(), which relies on later, content and
// contentLayout being set first.
SchoolEssentialSetupPage::SchoolEssentialSetupPage(SchoolModel school, QList<DegreeSchoolModel> degreeSchools,
                                                   std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), d(new Private) {
    setObjectName(QStringLiteral("schoolEssentialSetupPage"));
    d->school = std::move(school);
    d->onDone = std::move(onDone);
    d->existingDegreeSchools = std::move(degreeSchools);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new PageAppBar(QStringLiteral("Configuration de l'école"), false, this);
    d->later = new QPushButton(QStringLiteral("Plus tard"), bar);
    d->later->setObjectName(QStringLiteral("essentialSetupLaterButton"));
    d->later->setProperty("variant", QStringLiteral("text"));
    connect(d->later, &QPushButton::clicked, this, [this] { skipForLater(); });
    bar->addActionWidget(d->later);
    page->addWidget(bar);

    d->content = new QWidget(this);
    d->contentLayout = new QVBoxLayout(d->content);
    d->contentLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(d->content, 1);
    rebuild();
    // The returned task is dropped on purpose of running on: a QCoro task starts at once, goes up
    // to its first real wait inside this call, and carries on from the event loop after the
    // constructor has returned.
    bootstrap();
}

SchoolEssentialSetupPage::~SchoolEssentialSetupPage() = default;

int SchoolEssentialSetupPage::step() const { return d->step; }
bool SchoolEssentialSetupPage::isSaving() const { return d->saving; }
bool SchoolEssentialSetupPage::isLoading() const { return d->loading; }
QList<DegreeSchoolModel> SchoolEssentialSetupPage::existingDegreeSchools() const { return d->existingDegreeSchools; }

void SchoolEssentialSetupPage::snack(const QString& text, bool error) {
    if (error) SnackBar::error(this, text);
    else SnackBar::success(this, text);
}

// Loads the school year, the address and the degree catalogue, then chooses the step to open on.
// It also serves the retry button, so it first clears the old error and shows the spinner again.
QCoro::Task<> SchoolEssentialSetupPage::bootstrap() {
    // The page can be destroyed during any wait below. The QPointer then becomes null, and d,
    // being a member of the page, must no longer be touched; hence the test after each co_await.
    QPointer<SchoolEssentialSetupPage> self(this);
    d->loading = true;
    d->error.reset();
    rebuild();
    try {
        AuthRemoteDataSource source;
        SchoolYearModel year = co_await source.getCurrentSchoolYear();
        if (!self) co_return;
        d->currentSchoolYear = year;
        SchoolModel used = d->school;
        // The school handed to the page may come without addresses. Only then is the user's school
        // list fetched to look for the same school with its full data.
        if (!used.addresses || used.addresses->isEmpty()) {
            const QList<SchoolModel> mine = co_await source.getMySchools();
            if (!self) co_return;
            for (const SchoolModel& candidate : mine) {
                // Matched by route id. Without a match `used` stays the school as given,
                // schoolAddress stays empty, and continueFromSections() will refuse to go on.
                if (candidate.apiRouteId() == d->school.apiRouteId()) {
                    used = candidate;
                    break;
                }
            }
        }
        d->schoolAddress.reset();
        if (used.addresses && !used.addresses->isEmpty()) d->schoolAddress = used.addresses->first();
        QList<DegreeModel> degrees = co_await source.getAllDegrees();
        if (!self) co_return;
        // A stable sort keeps the received order among degrees that compare as equal, so their
        // rows do not swap places between two loads.
        std::stable_sort(degrees.begin(), degrees.end(), DegreeModel::compareByOrder);
        d->degrees = degrees;
        // The selection is rebuilt from the existing degree schools, so a retry does not pile new
        // keys on top of old ones. A record that gives no key is passed over, since an empty key
        // could not name a section.
        d->selectedDegreeKeys.clear();
        for (const DegreeSchoolModel& ds : d->existingDegreeSchools) {
            const QString key = degreeSchoolDegreeKey(ds);
            if (!key.isEmpty()) d->selectedDegreeKeys.insert(key);
        }
        // With nothing organised yet the user starts by choosing sections. Otherwise the drafts
        // are prepared first, and firstIncompleteStep() then says where to resume.
        if (d->existingDegreeSchools.isEmpty()) {
            d->step = 0;
        } else {
            co_await prepareDraftData();
            if (!self) co_return;
            const int first = co_await firstIncompleteStep();
            if (!self) co_return;
            // An unchanged step counts as forward: from step 0, a first incomplete step of 0 or 3
            // both give 1. The direction must be worked out before step is overwritten.
            d->stepDirection = first >= d->step ? 1 : -1;
            d->step = first;
        }
    } catch (const std::exception& e) {
        // The exception may surface after a wait that outlived the page, so the handler needs its
        // own test before it stores the message.
        if (!self) co_return;
        d->error = UserFacingError::message(e);
    }
    if (!self) co_return;
    // Reached on success and on failure alike. Loading must be cleared before rebuild(), which
    // looks at it first and would otherwise go on showing the spinner and hide the error.
    d->loading = false;
    rebuild();
}

// Stores the postponement for this school, then calls onDone. It is refused while a save is
// running, because onDone may close the page.
void SchoolEssentialSetupPage::skipForLater() {
    if (d->saving) return;
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine frame, whereas captures would die with the temporary lambda as soon as this
    // statement ends.
    [](QPointer<SchoolEssentialSetupPage> self, QString ref) -> QCoro::Task<> {
        try {
            co_await SchoolEssentialSetupStorage::setSkipped(ref);
        } catch (const std::exception& e) {
            // A failed write is only logged: the user asked to leave, and must not be held on the
            // page because the postponement could not be stored.
            Log::warning(QStringLiteral("[EssentialSetup] report impossible à enregistrer: ") +
                         QString::fromUtf8(e.what()));
        }
        // The page is tested because it may have closed during the write. Nothing is done with it
        // after the callback, which may itself lead to its removal.
        if (self && self->d->onDone) self->d->onDone();
    }(this, d->school.apiRouteId());
}

// Moves to a step from 0 to 4 and redraws. It checks no input; that is the task of the
// continueFrom methods. Asking for the current step does nothing at all, not even a redraw.
void SchoolEssentialSetupPage::goToStep(int step) {
    if (step == d->step || step < 0 || step > 4) return;
    d->stepDirection = step > d->step ? 1 : -1;
    d->step = step;
    rebuild();
}

// Sends the main button to the check of the current step. Steps 0 to 3 check and move on, while
// step 4 falls to the default case and saves everything.
void SchoolEssentialSetupPage::onPrimary() {
    if (d->saving) return;
    switch (d->step) {
    case 0: continueFromSections(); break;
    case 1: continueFromComplete(); break;
    case 2: continueFromOptions(); break;
    case 3: continueFromDays(); break;
    default: persistAllAndFinish(); break;
    }
}

// Checks that there is a section and a city, then prepares the drafts the later steps edit. The
// saving flag is up during the wait, which disables the section boxes and stops a second click in
// onPrimary().
QCoro::Task<> SchoolEssentialSetupPage::continueFromSections() {
    // Keys alone are not enough: selectedDegrees() must also yield something, since the tabs of
    // all later steps are built from that list.
    if (d->selectedDegreeKeys.isEmpty() || d->selectedDegrees().isEmpty()) {
        snack(QStringLiteral("Sélectionnez au moins une section organisée."));
        co_return;
    }
    if (!d->schoolAddress || !d->schoolAddress->resolvedCityRef()) {
        snack(QStringLiteral("Adresse de l'école introuvable. Complétez d'abord l'adresse."));
        co_return;
    }
    QPointer<SchoolEssentialSetupPage> self(this);
    d->saving = true;
    rebuild();
    try {
        co_await prepareDraftData();
        if (!self) co_return;
        // Lowered before the redraw, because rebuild() reads the flag to decide which controls are
        // enabled and whether the main button looks busy.
        d->saving = false;
        d->tabs[1] = 0;
        // goToStep(1) returns without redrawing when the step is already 1, which would leave the
        // controls disabled; that case therefore redraws directly.
        if (d->step == 1) rebuild();
        else goToStep(1);
    } catch (const std::exception& e) {
        if (!self) co_return;
        d->saving = false;
        rebuild();
        snack(UserFacingError::message(e));
    }
}

// Shared gate for steps 1 to 3: runs `done` on each selected section and stops at the first that
// fails, naming it in the message. `ask` must end with the opening quote, as the closing one is
// added here. A section called "Primaire" gives: Cochez au moins un jour pour « Primaire ».
void SchoolEssentialSetupPage::continueWhenEverySection(int next, const QString& ask,
                                                        const std::function<bool(const QString& key)>& done) {
    for (const DegreeModel& degree : d->selectedDegrees()) {
        if (!done(degreeIdentityKey(degree))) {
            snack(ask + essentialSectionName(degree) + QStringLiteral(" »."));
            return;
        }
    }
    // The next step opens on its first section, whichever tab was left open there on an earlier
    // visit.
    d->tabs[next] = 0;
    goToStep(next);
}

// Wants a title that is more than spaces for each section; motto and logo stay optional and are
// not checked.
void SchoolEssentialSetupPage::continueFromComplete() {
    continueWhenEverySection(2, QStringLiteral("Indiquez un titre pour « "), [this](const QString& key) {
        // constFind is used so that the check does not create an empty draft. A section without a
        // draft counts as having no title.
        const auto draft = d->profileDraftsByKey.constFind(key);
        return draft != d->profileDraftsByKey.cend() && !draft->title.trimmed().isEmpty();
    });
}

void SchoolEssentialSetupPage::continueFromOptions() {
    // value() gives an empty list for an unknown key, so a section whose options were never
    // touched is treated the same as one with none ticked.
    continueWhenEverySection(3, QStringLiteral("Sélectionnez au moins une option pour « "),
                             [this](const QString& key) { return !d->selectedOptionIdsByKey.value(key).isEmpty(); });
}

void SchoolEssentialSetupPage::continueFromDays() {
    continueWhenEverySection(4, QStringLiteral("Cochez au moins un jour pour « "),
                             [this](const QString& key) { return !d->selectedDayIdsByKey.value(key).isEmpty(); });
}

// --- Hour rows and logos -----------------------------------------------------------------------

namespace {
// The degree key of the section tab shown in the current step, or an empty string when no section
// is selected.
QString currentKey(const SchoolEssentialSetupPage::Private& d) {
    const QList<DegreeModel> sections = d.selectedDegrees();
    if (sections.isEmpty()) return {};
    // The stored tab can lie beyond the list after sections were unticked: tab 2 with two sections
    // left becomes 1. The empty case must be handled before this line, since std::clamp needs a
    // lower bound that does not exceed the upper one.
    const int tab = std::clamp(d.tabs[d.step], 0, int(sections.size()) - 1);
    return degreeIdentityKey(sections.at(tab));
}
}  // namespace

// Appends a row to the section shown, starting where the last one ends and lasting 50 minutes.
// After seven rows, the last ending at 13:10, it adds "8EME HEURE" / "8H" from 13:10 to 14:00.
void SchoolEssentialSetupPage::addHourRow() {
    const QString key = currentKey(*d);
    if (key.isEmpty()) return;
    QList<EssentialHourRow>& rows = d->hourRowsByKey[key];
    const int n = int(rows.size()) + 1;
    EssentialHourRow row{QString::number(n) + QStringLiteral("EME HEURE"), QString::number(n) + QStringLiteral("H"),
                         QStringLiteral("08:00:00"), QStringLiteral("08:50:00")};
    if (!rows.isEmpty()) {
        // If the last end time cannot be read, or there is no row yet, the new row keeps the
        // preset 08:00 to 08:50.
        if (const std::optional<TimeOfDay> last = TimeFormat::parse(rows.last().end)) {
            row.start = TimeFormat::formatHmsFromParts(last->hour, last->minute);
            // Worked out in minutes since midnight so that the hour carries over by itself: 09:40
            // is 580, plus 50 is 630, which is 10:30. A last end of 23:30 gives 1460, past the
            // 1440 of a full day, and takes the capped value.
            const int endMinutes = last->hour * 60 + last->minute + 50;
            // An hour cannot run past midnight: it then ends at the last minute of the day.
            row.end = endMinutes >= 24 * 60 ? QStringLiteral("23:59:00")
                                            : TimeFormat::formatHmsFromParts(endMinutes / 60, endMinutes % 60);
        }
    }
    rows.append(row);
    rebuild();
}

void SchoolEssentialSetupPage::removeHourRow(int index) {
    const QString key = currentKey(*d);
    QList<EssentialHourRow>& rows = d->hourRowsByKey[key];
    if (index < 0 || index >= rows.size()) return;
    rows.removeAt(index);
    // The redraw is required, not cosmetic: the rows after the removed one move down by one, while
    // the handlers of the old widgets still hold the former indexes.
    rebuild();
}

// Lets the user choose the start or end of one row. The arguments are taken by value because the
// coroutine goes on after the click handler that called it has returned.
QCoro::Task<> SchoolEssentialSetupPage::pickClockTime(QString key, int row, bool start) {
    if (d->saving) co_return;
    QPointer<SchoolEssentialSetupPage> self(this);
    const QList<EssentialHourRow> rows = d->hourRowsByKey.value(key);
    if (row < 0 || row >= rows.size()) co_return;
    const std::optional<TimeOfDay> current = TimeFormat::parse(start ? rows.at(row).start : rows.at(row).end);
    const QString title = start ? QStringLiteral("Début") : QStringLiteral("Fin");
    // A stored time that cannot be parsed leaves this empty, and the picker is then opened without
    // a preset time.
    std::optional<QTime> initial;
    if (current) initial = QTime(current->hour, current->minute);
    const std::optional<QTime> picked = co_await TimePicker::pick(this, title, initial);
    if (!self || !picked) co_return;
    const QTime chosen = *picked;
    // The list is looked up again after the dialog, as rows may have changed while it was open;
    // the earlier copy served only for the preset. Just the upper bound needs a second test, since
    // `row` was found not to be negative and has not changed.
    QList<EssentialHourRow>& live = d->hourRowsByKey[key];
    if (row >= live.size()) co_return;
    (start ? live[row].start : live[row].end) = TimeFormat::formatHmsFromParts(chosen.hour(), chosen.minute());
    rebuild();
}

// Puts the chosen image into the section's draft and redraws. Cancelling, an empty file or a
// platform without a file picker leaves the draft as it was.
QCoro::Task<> SchoolEssentialSetupPage::pickLogo(QString key) {
    if (d->saving) co_return;
    QPointer<SchoolEssentialSetupPage> self(this);
    FileSelectionPlugin* picker = Plugins::registry().fileSelection;
    if (!picker) co_return;
    const QList<FileFilter> filters = SchoolPageParts::logoFileFilters();
    const std::optional<PickedFile> file =
        co_await picker->pickFile(this, QStringLiteral("Choisir un logo"), filters, true);
    if (!self || !file || file->bytes.isEmpty()) co_return;
    // find() rather than operator[], so that a draft which disappeared while the dialog was open
    // is not brought back as an empty one holding only a logo.
    auto draft = d->profileDraftsByKey.find(key);
    if (draft == d->profileDraftsByKey.end()) co_return;
    draft->logoBytes = file->bytes;
    draft->logoFileName = file->name;
    rebuild();
}

// --- Screen ------------------------------------------------------------------------------------

void SchoolEssentialSetupPage::buildSectionsStep(QWidget* body, QVBoxLayout* column) {
    if (d->degrees.isEmpty()) {
        column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Aucune section disponible dans le catalogue."),
                                                      QStringLiteral("bodyMedium"), body));
        return;
    }
    column->addWidget(
        SchoolPageParts::label(QStringLiteral("Quelles sections organisez-vous ?"), QStringLiteral("titleMedium"), body));
    column->addWidget(SchoolPageParts::mutedLabel(
        QStringLiteral("Cochez ou décochez les sections. Vous pouvez revenir ici pour ajuster."),
        QStringLiteral("bodySmall"), body));
    for (const DegreeModel& degree : d->degrees) {
        const QString key = degreeIdentityKey(degree);
        auto* row = new QWidget(body);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("essentialSetupDegree_") + key);
        // A degree without an identity key cannot be recorded in the selection, so its box is
        // shown unticked and disabled. The state is set before connecting, so that it does not
        // trigger the handler.
        box->setChecked(!key.isEmpty() && d->selectedDegreeKeys.contains(key));
        box->setEnabled(!d->saving && !key.isEmpty());
        // Only the set of keys changes here, with no redraw: nothing else in this step depends on
        // the ticks. Drafts and lists kept under the key are left alone by the untick.
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (on) d->selectedDegreeKeys.insert(key);
            else d->selectedDegreeKeys.remove(key);
        });
        rowLayout->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // A title made only of spaces would leave a blank row, so the degree's code stands in for
        // it.
        const QString title = degree.title.trimmed().isEmpty() ? degree.code : degree.title;
        texts->addWidget(SchoolPageParts::label(title, QStringLiteral("bodyLarge"), row));
        texts->addWidget(SchoolPageParts::mutedLabel(
            d->hasExistingFor(key) ? QStringLiteral("Déjà sur le serveur — retrait seulement à Terminer")
                                   : QStringLiteral("Brouillon — enregistrée à Terminer"),
            QStringLiteral("bodySmall"), row));
        rowLayout->addLayout(texts, 1);
        column->addWidget(row);
    }
}

// Name, motto and logo of one section. The fields write each keystroke into the draft and do not
// redraw, because a redraw would replace the field being typed in and lose the cursor.
void SchoolEssentialSetupPage::buildCompleteStep(QWidget* body, QVBoxLayout* column, const QString& key) {
    // Makes the missing draft from the catalogue degree and the existing degree school, if there
    // is one, so that the fields open with known values.
    if (!d->profileDraftsByKey.contains(key)) {
        for (const DegreeModel& degree : d->degrees)
            if (degreeIdentityKey(degree) == key) d->profileDraftsByKey.insert(key, d->newDraft(degree, d->existingDsForDegreeKey(key)));
    }
    EssentialProfileDraft& draft = d->profileDraftsByKey[key];
    const QString schoolName = d->school.name.trimmed();
    auto* title = new CustomTextField(
        QStringLiteral("Nom"),
        {.hint = schoolName.isEmpty() ? QStringLiteral("Nom de l'école") : schoolName,
         .enabled = !d->saving,
         .onChanged = [this, key](const QString& text) { d->profileDraftsByKey[key].title = text; }},
        body);
    title->setObjectName(QStringLiteral("essentialSetupTitleField"));
    title->setText(draft.title);
    column->addWidget(title);
    auto* motto = new CustomTextField(
        QStringLiteral("Devise de l'école"),
        {.hint = QStringLiteral("Justice, Paix, Travail"),
         .enabled = !d->saving,
         .onChanged = [this, key](const QString& text) { d->profileDraftsByKey[key].motto = text; }},
        body);
    motto->setObjectName(QStringLiteral("essentialSetupMottoField"));
    motto->setText(draft.motto);
    column->addWidget(motto);

    column->addWidget(SchoolPageParts::label(QStringLiteral("Logo (optionnel)"), QStringLiteral("labelLarge"), body));
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    // A logo picked on this page wins over the remote one, which is consulted only while the draft
    // holds no bytes.
    QByteArray shown = draft.logoBytes;
    const bool hasRemote = draft.logoUrl && !draft.logoUrl->trimmed().isEmpty();
    if (shown.isEmpty() && hasRemote) {
        // The remote logo as this machine already holds it; the icon otherwise.
        if (const std::optional<DegreeSchoolModel> existing = d->existingDsForDegreeKey(key)) {
            DegreeSchoolLogoCache& cache = DegreeSchoolLogoCache::instance();
            // The cache is asked under the degree school's uuid first, then under its other
            // reference.
            shown = cache.peek(existing->apiUuid()).value_or(cache.peek(essentialDegreeSchoolRef(*existing)).value_or(QByteArray()));
            // Nothing here waits for the prefetch. This drawing shows the icon, and a later
            // rebuild() finds the logo if the cache holds it by then.
            if (shown.isEmpty()) cache.prefetchDegreeSchool(existing);
        }
    }
    logoRow->addWidget(logoSquare(shown, body));
    auto* pick = new QPushButton(!draft.logoBytes.isEmpty() || hasRemote ? QStringLiteral("Changer le logo")
                                                                         : QStringLiteral("Ajouter un logo"),
                                 body);
    pick->setObjectName(QStringLiteral("essentialSetupLogoButton"));
    pick->setProperty("variant", QStringLiteral("outlined"));
    pick->setIcon(AppIcons::icon(QStringLiteral("upload")));
    pick->setEnabled(!d->saving);
    connect(pick, &QPushButton::clicked, this, [this, key] { pickLogo(key); });
    logoRow->addWidget(pick);
    logoRow->addStretch(1);
    column->addLayout(logoRow);
}

void SchoolEssentialSetupPage::buildOptionsStep(QWidget* body, QVBoxLayout* column, const QString& key) {
    if (!d->selectedOptionIdsByKey.contains(key)) d->selectedOptionIdsByKey.insert(key, {});
    const QList<OptionModel> options = d->optionsByKey.value(key);
    if (options.isEmpty()) {
        column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Aucune option catalogue pour cette section."),
                                                      QStringLiteral("bodyMedium"), body));
        return;
    }
    for (const OptionModel& option : options) {
        const QString id = essentialOptionRef(option);
        // The explicit QStringList& return type matters: without it the lambda would return a
        // copy, and the ticks would never reach the selection kept in d.
        column->addWidget(choiceBox(
            option.title, QStringLiteral("essentialSetupOption_") + id, id,
            d->selectedOptionIdsByKey.value(key).contains(id), !d->saving,
            [this, key]() -> QStringList& { return d->selectedOptionIdsByKey[key]; }, body));
    }
}

void SchoolEssentialSetupPage::buildDaysStep(QWidget* body, QVBoxLayout* column, const QString& key) {
    if (!d->selectedDayIdsByKey.contains(key)) d->selectedDayIdsByKey.insert(key, {});
    // A day without an id is still listed, but unticked and disabled, because there would be
    // nothing to store for it.
    for (const StudyDayModel& day : d->studyDays) {
        const QString id = essentialDayId(day);
        column->addWidget(choiceBox(
            day.title, QStringLiteral("essentialSetupDay_") + id, id,
            !id.isEmpty() && d->selectedDayIdsByKey.value(key).contains(id), !d->saving && !id.isEmpty(),
            [this, key]() -> QStringList& { return d->selectedDayIdsByKey[key]; }, body));
    }
}

// One card per hour row of the section. Widgets are tied to their row by its index, so adding or
// removing a row has to go through rebuild().
void SchoolEssentialSetupPage::buildHoursStep(QWidget* body, QVBoxLayout* column, const QString& key) {
    // Only a section with no entry at all gets the default rows. One whose rows were all deleted
    // keeps its empty list and is not filled again.
    if (!d->hourRowsByKey.contains(key)) d->hourRowsByKey.insert(key, defaultHourRows());
    // A copy to draw from; the handlers go back to the live list in d when they write.
    const QList<EssentialHourRow> rows = d->hourRowsByKey.value(key);
    const AppTheme& theme = AppTheme::current();
    for (int i = 0; i < rows.size(); ++i) {
        const EssentialHourRow& row = rows.at(i);
        auto* card = new QFrame(body);
        card->setProperty("card", true);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 12, 12, 12);
        cardColumn->setSpacing(8);
        auto* titleRow = new QHBoxLayout;
        auto* title = new CustomTextField(
            QStringLiteral("Titre"),
            {.onChanged = [this, key, i](const QString& text) {
                 QList<EssentialHourRow>& live = d->hourRowsByKey[key];
                 // The bound is tested because a replaced card lives on until its deferred
                 // deletion, and its index may by then point past a shortened list.
                 if (i < live.size()) live[i].title = text;
             }},
            card);
        title->setObjectName(QStringLiteral("essentialSetupHourTitle_%1").arg(i));
        title->setText(row.title);
        titleRow->addWidget(title, 1);
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("essentialSetupHourDelete_%1").arg(i));
        remove->setToolTip(QStringLiteral("Supprimer cette heure"));
        remove->setIcon(AppIcons::icon(QStringLiteral("delete_outline")));
        remove->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(theme.error)));
        remove->setEnabled(!d->saving);
        // Passes only the index: removeHourRow() finds the section through currentKey(), which
        // follows the same step and tab this card was drawn for.
        connect(remove, &QToolButton::clicked, this, [this, i] { removeHourRow(i); });
        titleRow->addWidget(remove, 0, Qt::AlignBottom);
        cardColumn->addLayout(titleRow);

        auto* fields = new WidthSwitchingRow(420, QBoxLayout::LeftToRight, QBoxLayout::TopToBottom, card);
        auto* abbreviation = new CustomTextField(
            QStringLiteral("Abrév."),
            {.onChanged = [this, key, i](const QString& text) {
                 QList<EssentialHourRow>& live = d->hourRowsByKey[key];
                 if (i < live.size()) live[i].abbreviation = text;
             }},
            fields);
        abbreviation->setObjectName(QStringLiteral("essentialSetupHourAbbr_%1").arg(i));
        abbreviation->setText(row.abbreviation);
        fields->box()->addWidget(abbreviation, 1);
        // The two passes build the start and the end button, named for row 0
        // "essentialSetupHourStart_0" and "essentialSetupHourEnd_0".
        for (const bool start : {true, false}) {
            const QString value = start ? row.start : row.end;
            auto* field = new QWidget(fields);
            auto* fieldColumn = new QVBoxLayout(field);
            fieldColumn->setContentsMargins(0, 0, 0, 0);
            fieldColumn->setSpacing(4);
            fieldColumn->addWidget(SchoolPageParts::label(start ? QStringLiteral("Début") : QStringLiteral("Fin"),
                                                          QStringLiteral("labelMedium"), field, false));
            const QString shown = value.trimmed().isEmpty() ? QStringLiteral("--:--") : TimeFormat::formatHm(value);
            auto* button = new QPushButton(AppIcons::icon(QStringLiteral("schedule")), shown, field);
            button->setObjectName(QStringLiteral("essentialSetupHour%1_%2").arg(start ? "Start" : "End").arg(i));
            button->setProperty("variant", QStringLiteral("outlined"));
            button->setEnabled(!d->saving);
            connect(button, &QPushButton::clicked, this, [this, key, i, start] { pickClockTime(key, i, start); });
            fieldColumn->addWidget(button);
            fields->box()->addWidget(field, 1);
        }
        cardColumn->addWidget(fields);
        column->addWidget(card);
    }
    auto* add = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter une heure"), body);
    add->setObjectName(QStringLiteral("essentialSetupAddHourButton"));
    add->setProperty("variant", QStringLiteral("outlined"));
    add->setEnabled(!d->saving);
    connect(add, &QPushButton::clicked, this, [this] { addHourRow(); });
    column->addWidget(add, 0, Qt::AlignLeft);
}

// Returns the widget of the current step without a parent; the caller must give it one. Step 0
// leaves early, as it is the only step that works without a selected section.
QWidget* SchoolEssentialSetupPage::buildStepBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    if (d->step == 0) {
        buildSectionsStep(body, column);
        column->addStretch(1);
        return body;
    }

    const QList<DegreeModel> sections = d->selectedDegrees();
    if (sections.isEmpty()) {
        column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Sélectionnez d'abord une section."),
                                                      QStringLiteral("bodyMedium"), body));
        column->addStretch(1);
        return body;
    }
    // A reference, so the clamped value is written back: after sections were unticked the stored
    // tab is valid again for the handlers that read it later.
    int& tab = d->tabs[d->step];
    tab = std::clamp(tab, 0, int(sections.size()) - 1);
    const QString current = essentialSectionName(sections.at(tab));
    const QString key = degreeIdentityKey(sections.at(tab));
    QString heading;
    QString help;
    switch (d->step) {
    case 1:
        heading = QStringLiteral("Compléter la section");
        help = QStringLiteral("Le nom est celui de l'école ; la section « ") + current +
               QStringLiteral(" » reste indiquée ci-dessous. Devise et logo optionnels. Enregistrement à Terminer.");
        break;
    case 2:
        heading = QStringLiteral("Options organisées");
        help = QStringLiteral("Cochez les options de chaque section. Enregistrement à Terminer.");
        break;
    case 3:
        heading = QStringLiteral("Jours d'étude");
        help = QStringLiteral("Par défaut tout est coché. Enregistrement à Terminer.");
        break;
    default:
        heading = QStringLiteral("Heures d'étude");
        help = QStringLiteral("Propositions 1ère → 7ème heure. Supprimez ou ajoutez des heures. Touchez Début/Fin "
                              "pour choisir l'horaire. Terminer enregistre tout.");
        break;
    }
    column->addWidget(SchoolPageParts::label(heading, QStringLiteral("titleMedium"), body));
    column->addWidget(SchoolPageParts::mutedLabel(help, QStringLiteral("bodySmall"), body));
    // The row of section chips appears only when there is something to switch between. It scrolls
    // sideways when the names do not fit.
    if (sections.size() >= 2) {
        auto* chips = new QScrollArea(body);
        chips->setFrameShape(QFrame::NoFrame);
        chips->setWidgetResizable(true);
        chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget;
        auto* stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < sections.size(); ++i) {
            // QPushButton reads an ampersand in its text as a shortcut mark, so a section name
            // containing one has to be escaped to appear whole.
            auto* chip = new QPushButton(Mnemonics::escaped(essentialSectionName(sections.at(i))), strip);
            chip->setObjectName(QStringLiteral("essentialSetupSectionChip_%1").arg(i));
            chip->setCheckable(true);
            chip->setChecked(i == tab);
            chip->setProperty("variant", i == tab ? QString() : QStringLiteral("outlined"));
            connect(chip, &QPushButton::clicked, this, [this, i] {
                // The tab is remembered per step, so switching section under options does not move
                // the tab of days or hours.
                d->tabs[d->step] = i;
                rebuild();
            });
            stripLayout->addWidget(chip);
        }
        stripLayout->addStretch(1);
        chips->setWidget(strip);
        // A scroll area would otherwise claim spare height; it is held to the height of the chips
        // plus a small margin.
        chips->setFixedHeight(strip->sizeHint().height() + 4);
        column->addWidget(chips);
    }
    QLabel* name = SchoolPageParts::label(current, QStringLiteral("titleSmall"), body);
    name->setObjectName(QStringLiteral("essentialSetupSectionName"));
    column->addWidget(name);
    switch (d->step) {
    case 1: buildCompleteStep(body, column, key); break;
    case 2: buildOptionsStep(body, column, key); break;
    case 3: buildDaysStep(body, column, key); break;
    default: buildHoursStep(body, column, key); break;
    }
    column->addStretch(1);
    return body;
}

// Throws away the whole content and draws it again from d. What must outlive a redraw therefore
// has to be in d beforehand, not in a widget. The views are tried in the order loading, error,
// step.
void SchoolEssentialSetupPage::rebuild() {
    d->later->setEnabled(!d->saving);
    if (d->body) {
        d->contentLayout->removeWidget(d->body);
        d->body->hide();
        // The call often comes from a click on a button inside this very body, such as a chip or a
        // delete button. Deleting it at once would destroy the sender in the middle of its signal,
        // so it is hidden now and deleted from the event loop.
        d->body->deleteLater();
    }
    auto* frame = new ResponsiveColumn({std::nullopt, 600, 720}, {24, 32, 48}, false, d->content);
    d->body = frame;
    d->contentLayout->addWidget(frame);
    QVBoxLayout* column = frame->column();
    column->setSpacing(12);
    QWidget* host = frame->columnWidget();

    if (d->loading) {
        auto* spinner = new LoadingIndicator(host);
        spinner->setObjectName(QStringLiteral("essentialSetupLoading"));
        column->addStretch(1);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (d->error) {
        column->addStretch(1);
        QLabel* message = SchoolPageParts::label(*d->error, QStringLiteral("bodyMedium"), host);
        message->setObjectName(QStringLiteral("essentialSetupError"));
        message->setAlignment(Qt::AlignCenter);
        column->addWidget(message);
        auto* retry = new CustomButton(QStringLiteral("Réessayer"), [this] { bootstrap(); });
        retry->setObjectName(QStringLiteral("essentialSetupRetryButton"));
        column->addWidget(retry, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }

    const AppTheme& theme = AppTheme::current();
    column->addWidget(
        SchoolPageParts::label(QStringLiteral("Paramètres indispensables"), QStringLiteral("titleLarge"), host));
    column->addWidget(SchoolPageParts::mutedLabel(
        QStringLiteral("Sections, options, jours et heures d'étude pour faire fonctionner horaires et classes."),
        QStringLiteral("bodyMedium"), host));
    auto* marks = new QHBoxLayout;
    marks->setSpacing(6);
    for (int i = 0; i < stepLabels().size(); ++i) {
        auto* mark = new QVBoxLayout;
        mark->setSpacing(4);
        auto* barLine = new QFrame(host);
        barLine->setFixedHeight(4);
        // Passed steps and the current one are coloured: at step 2 the first three bars take the
        // primary colour and the last two the divider colour.
        barLine->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;")
                .arg(WidgetTones::css(i <= d->step ? theme.primary : theme.divider)));
        mark->addWidget(barLine);
        QLabel* label = SchoolPageParts::label(stepLabels().at(i), QStringLiteral("labelSmall"), host, false);
        label->setObjectName(QStringLiteral("essentialSetupStepLabel_%1").arg(i));
        label->setMinimumWidth(0);
        // With the width hint ignored, a long label cannot widen its column, and the equal stretch
        // factors give the five marks the same width even on a narrow screen.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i == d->step)
            label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(WidgetTones::css(theme.primary)));
        mark->addWidget(label);
        marks->addLayout(mark, 1);
    }
    column->addLayout(marks);
    column->addWidget(SchoolPageParts::divider(host));
    QWidget* stepBody = buildStepBody();
    // The step widget was made without a parent and is attached here, before it is laid out and
    // shown.
    stepBody->setParent(host);
    stepBody->setObjectName(QStringLiteral("essentialSetupStep_%1").arg(d->step));
    column->addWidget(stepBody, 1);
    SchoolPageParts::fadeIn(stepBody, 280);
    column->addWidget(SchoolPageParts::divider(host));

    // Side by side from 360 px on; narrower, the primary button on top at full width.
    auto* bar = new WidthSwitchingRow(360, QBoxLayout::LeftToRight, QBoxLayout::BottomToTop, host);
    if (d->step >= 1) {
        auto* back = new QPushButton(QStringLiteral("Retour"), bar);
        back->setObjectName(QStringLiteral("essentialSetupBackButton"));
        back->setProperty("variant", QStringLiteral("text"));
        back->setEnabled(!d->saving);
        connect(back, &QPushButton::clicked, this, [this] {
            // The flag is read again at the click, since the button's enabled state only reflects
            // the last redraw.
            if (!d->saving) goToStep(d->step - 1);
        });
        bar->box()->addWidget(back);
    }
    // Takes the free space between the buttons, which puts the main button at the far end. It is
    // added last, so the bottom-to-top direction of the narrow layout places it on top.
    bar->box()->addStretch(1);
    auto* primary = new CustomButton(d->step == 4 ? QStringLiteral("Terminer") : QStringLiteral("Continuer"),
                                     [this] { onPrimary(); });
    primary->setObjectName(QStringLiteral("essentialSetupPrimaryButton"));
    primary->setEnabled(!d->saving);
    if (d->saving) SchoolPageParts::setButtonBusy(primary, true);
    bar->box()->addWidget(primary);
    column->addWidget(bar);
}
