/*
 * Lets the user tick the sections a school organises and creates them in one bulk request, each
 * item carrying the school's own name and address. Loading starts in the constructor: it finds the
 * address if none was passed in, then keeps the degrees the school can still add. State changes
 * end in refresh(), which rebuilds the whole body from the loading, saving, error, degree and
 * selection fields, so a field has to be set before that call. A successful save selects the first
 * created section, refreshes the home flow and pops the page with the created list.
 */
#include "features/schools/presentation/pages/setup_degree_schools_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Json jsonText(const QString& text) { return Json(JsonValue::fromQString(text)); }

// POST "/degree-schools/bulk": one request creating every item for the school.
Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// A degree row the user taps anywhere to flip its tick.
class DegreeRow : public QFrame {
public:
    using QFrame::QFrame;
    // Called on a left click released inside the row; an empty function makes the row inert.
    std::function<void()> onTap;

protected:
    // The handler may rebuild the page and retire this very row. The base call after it still
    // works because refresh() uses deleteLater(), which keeps the row alive until control is back
    // in the event loop.
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Testing the release position lets the user cancel by dragging off the row before letting
        // go.
        if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

}  // namespace

// The school's first address, when it has one, is taken here; loadData() then skips its request
// for the user's schools.
SetupDegreeSchoolsPage::SetupDegreeSchoolsPage(QString schoolRef, SchoolModel school, QWidget* parent)
    : QWidget(parent), m_schoolRef(std::move(schoolRef)), m_school(std::move(school)) {
    setObjectName(QStringLiteral("setupDegreeSchoolsPage"));
    if (m_school.addresses && !m_school.addresses->isEmpty()) m_schoolAddress = m_school.addresses->first();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageAppBar(QStringLiteral("Sections organisées"), true, this));
    // The app bar stays outside this holder, so refresh() can replace the body without touching
    // it.
    auto* holder = new QWidget(this);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    page->addWidget(holder, 1);
    refresh();
    loadData();
}

// The title given to each created item: the trimmed school name, or a fixed French label when the
// name is blank.
QString SetupDegreeSchoolsPage::defaultTitle() const {
    const QString name = m_school.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Mon établissement") : name;
}

// Builds one entry of the bulk request. The address fields come from the school, so two degrees
// ticked together differ only in their degree_id and in the two uuids generated on each call.
JsonObject SetupDegreeSchoolsPage::buildItemPayload(const DegreeModel& degree) const {
    JsonObject item;
    item["uuid"] = jsonText(UuidHelper::v4());
    item["address_uuid"] = jsonText(UuidHelper::v4());
    // The API uuid is preferred; the route id stands in for a degree without one.
    item["degree_id"] = jsonText(degree.apiUuid().value_or(degree.routeId()));
    item["title"] = jsonText(defaultTitle());
    const std::optional<QString> city = m_schoolAddress ? m_schoolAddress->resolvedCityRef() : std::nullopt;
    item["city_id"] = city ? jsonText(*city) : Json(nullptr);
    // Without an address, commune and avenue are sent as empty text, while the city, number and
    // coordinates become null.
    item["commune"] = jsonText(m_schoolAddress ? m_schoolAddress->commune : QString());
    item["avenue"] = jsonText(m_schoolAddress ? m_schoolAddress->avenue : QString());
    // A blank house number counts as absent: " 12 " is sent as "12", and "  " as null.
    const QString number = m_schoolAddress && m_schoolAddress->number ? m_schoolAddress->number->trimmed() : QString();
    item["number"] = number.isEmpty() ? Json(nullptr) : jsonText(number);
    // Presence is tested, not value, so a latitude of 0.0 is sent as 0 and only a missing one as
    // null.
    item["lat"] = optionalNumber(m_schoolAddress ? m_schoolAddress->lat : std::nullopt);
    item["long"] = optionalNumber(m_schoolAddress ? m_schoolAddress->longitude : std::nullopt);
    item["altitude"] = optionalNumber(m_schoolAddress ? m_schoolAddress->altitude : std::nullopt);
    return item;
}

// Walks m_degrees rather than the key set, so the result follows the displayed order and a key
// with no matching degree is ignored.
QList<DegreeModel> SetupDegreeSchoolsPage::selectedDegrees() const {
    QList<DegreeModel> out;
    for (const DegreeModel& degree : m_degrees)
        if (m_selectedKeys.contains(degreeIdentityKey(degree))) out.append(degree);
    return out;
}

// Shared by the check box and the row tap. It takes the wanted state instead of flipping the
// current one, so repeating a call with the same value changes nothing.
void SetupDegreeSchoolsPage::toggleDegree(const DegreeModel& degree, bool ticked) {
    const QString key = degreeIdentityKey(degree);
    if (ticked) m_selectedKeys.insert(key);
    else m_selectedKeys.remove(key);
    refresh();
}

QCoro::Task<> SetupDegreeSchoolsPage::loadData() {
    // The page can be destroyed while a request is pending. This guard then turns null, and it is
    // tested after each wait before any member is touched.
    QPointer<SetupDegreeSchoolsPage> self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        AuthRemoteDataSource source;
        if (!m_schoolAddress) {
            const QList<SchoolModel> mine = co_await source.getMySchools();
            if (!self) co_return;
            for (const SchoolModel& candidate : mine) {
                const QString uuidOrId = candidate.uuid && !candidate.uuid->isEmpty() ? *candidate.uuid
                                                                                      : QString::number(candidate.id);
                // The page may have been opened with either form of reference. A candidate with no
                // uuid and id 42 also matches "42".
                if (candidate.apiRouteId() == m_schoolRef || uuidOrId == m_schoolRef) {
                    // The fetched school replaces the one passed in, so the badge and the item
                    // titles use its name from here on.
                    m_school = candidate;
                    if (candidate.addresses && !candidate.addresses->isEmpty())
                        m_schoolAddress = candidate.addresses->first();
                    break;
                }
            }
            if (!m_schoolAddress && m_school.addresses && !m_school.addresses->isEmpty())
                m_schoolAddress = m_school.addresses->first();
        }
        QList<DegreeModel> degrees = co_await source.getAllDegrees();
        if (!self) co_return;
        const QList<DegreeSchoolModel> existing = co_await source.getSchoolDegrees(m_schoolRef, QStringLiteral("degree"));
        if (!self) co_return;
        // The sort is stable: degrees that compare equal keep the order the server gave them.
        std::stable_sort(degrees.begin(), degrees.end(), DegreeModel::compareByOrder);
        // Assigned only once both requests have succeeded; a failure in either leaves m_degrees as
        // it was and shows the error body.
        m_degrees = filterDegreesAvailableForNewDegreeSchool(degrees, existing);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);
    }
    if (!self) co_return;
    m_loading = false;
    refresh();
}

QCoro::Task<> SetupDegreeSchoolsPage::createAndContinue() {
    QPointer<SetupDegreeSchoolsPage> self(this);
    // A second call during a save ends here, so one selection is not posted twice at the same
    // time.
    if (m_saving) co_return;
    if (m_selectedKeys.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Sélectionnez au moins une section organisée."));
        co_return;
    }
    // The city is checked up front because buildItemPayload() would otherwise send a null city_id.
    if (!m_schoolAddress || !m_schoolAddress->resolvedCityRef()) {
        SnackBar::error(this, QStringLiteral("L'adresse de l'école est introuvable. Complétez d'abord l'adresse de "
                                             "l'établissement."));
        co_return;
    }
    // Set before refresh() so that the rebuilt rows are disabled and the button gives way to a
    // spinner; the selection then can't change while the request runs.
    m_saving = true;
    refresh();
    try {
        QList<JsonObject> items;
        for (const DegreeModel& degree : selectedDegrees()) items.append(buildItemPayload(degree));
        AuthRemoteDataSource source;
        const QList<DegreeSchoolModel> created = co_await source.createDegreeSchoolsBulk(m_schoolRef, std::move(items));
        if (!self) co_return;
        if (!created.isEmpty()) {
            if (DegreeSchoolCubit* cubit = Scope::of<DegreeSchoolCubit>(this)) {
                // The sections already exist on the server at this point, so a failure to select
                // one is only logged and the page still closes with its result.
                try {
                    const DegreeSchoolModel working = created.first();
                    const QList<JsonObject> noProfileSources;
                    const QString schoolRef = m_school.routeId();
                    co_await cubit->selectDegreeSchool(working, noProfileSources, m_school.id, schoolRef);
                } catch (const std::exception& e) {
                    Log::warning(QStringLiteral("[SetupDegreeSchools] sélection de la section: ") +
                                 QString::fromUtf8(e.what()));
                }
            }
            if (!self) co_return;
            HomeSchoolFlowHandler::refresh();
            // The created list is the page's result. m_saving stays true on this path, which keeps
            // the form locked while the page goes away.
            if (Navigator* nav = Navigator::of(this)) nav->pop(QVariant::fromValue(created));
            co_return;
        }
        // Nothing was created: the page stays, ready for another attempt.
        m_saving = false;
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Unlocks the form with the ticks intact, since m_selectedKeys is not cleared, so the user
        // can try again.
        m_saving = false;
        refresh();
        SnackBar::error(this, UserFacingError::message(e));
    }
}

// Shows the first state that applies, in this order: loading, error, nothing left to add, then the
// form. Each of the first three returns early, so an error hides degrees loaded before.
void SetupDegreeSchoolsPage::refresh() {
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // refresh() often runs inside a signal or mouse event of a widget in the old body, so that
        // body is hidden at once but destroyed later. Deleting it directly would free the sender
        // while its handler is still running.
        m_body->deleteLater();
    }
    auto* frame = new ResponsiveColumn({std::nullopt, 640, 720}, {24, 32, 48}, false, this);
    m_body = frame;
    m_column->addWidget(frame);
    QVBoxLayout* column = frame->column();
    column->setSpacing(16);
    QWidget* host = frame->columnWidget();
    const AppTheme& theme = AppTheme::current();

    if (m_loading) {
        column->addStretch(1);
        auto* spinner = new LoadingIndicator(host);
        spinner->setObjectName(QStringLiteral("setupDegreeSchoolsLoading"));
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (m_error) {
        column->addStretch(1);
        QLabel* text = SchoolPageParts::label(*m_error, QStringLiteral("bodyMedium"), host);
        text->setObjectName(QStringLiteral("setupDegreeSchoolsError"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* retry = new CustomButton(QStringLiteral("Réessayer"), [this] { loadData(); }, ButtonVariant::filled,
                                       QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("setupDegreeSchoolsRetryButton"));
        column->addWidget(retry, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (m_degrees.isEmpty()) {
        column->addStretch(1);
        auto* icon = new QLabel(host);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 64, theme.primary));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel* text = SchoolPageParts::label(QStringLiteral("Toutes les sections sont déjà configurées pour cette école."),
                                              QStringLiteral("bodyLarge"), host);
        text->setObjectName(QStringLiteral("setupDegreeSchoolsAllDone"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
        return;
    }

    QLabel* heading =
        SchoolPageParts::label(QStringLiteral("Quelles sont les sections organisées dans votre établissement ?"),
                               QStringLiteral("titleLarge"), host);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Cochez les sections que votre école organise. "
                                                                 "L'adresse de l'école sera utilisée automatiquement."),
                                                  QStringLiteral("bodyMedium"), host));
    if (!m_school.name.isEmpty()) {
        auto* badge = new QFrame(host);
        badge->setObjectName(QStringLiteral("setupDegreeSchoolsBadge"));
        badge->setStyleSheet(QStringLiteral("#setupDegreeSchoolsBadge { background: %1; border-radius: 12px; }")
                                 .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.10))));
        auto* row = new QHBoxLayout(badge);
        row->setContentsMargins(12, 8, 12, 8);
        auto* icon = new QLabel(badge);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("school"), 20, theme.primary));
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel* name = SchoolPageParts::label(m_school.name, QStringLiteral("titleSmall"), badge);
        name->setObjectName(QStringLiteral("setupDegreeSchoolsSchoolName"));
        row->addWidget(name, 1);
        column->addWidget(badge);
    }
    for (int i = 0; i < m_degrees.size(); ++i) {
        const DegreeModel degree = m_degrees.at(i);
        const bool ticked = m_selectedKeys.contains(degreeIdentityKey(degree));
        auto* row = new DegreeRow(host);
        const QString rowName = QStringLiteral("setupDegreeRow_%1").arg(i);
        row->setObjectName(rowName);
        // The selector names this one row, so the border and background are not inherited by the
        // labels and check box inside it.
        row->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                               .arg(rowName,
                                    WidgetTones::css(ticked ? WidgetTones::withOpacity(theme.primary, 0.08) : theme.surface),
                                    WidgetTones::css(ticked ? theme.primary : theme.divider)));
        // Disabling the row also disables its check box, as Qt passes the disabled state down to
        // children.
        row->setEnabled(!m_saving);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("setupDegreeCheck_%1").arg(i));
        // Set before the signal is connected; otherwise restoring a tick would call toggleDegree()
        // and start another rebuild in the middle of this one.
        box->setChecked(ticked);
        connect(box, &QCheckBox::toggled, this, [this, degree](bool on) { toggleDegree(degree, on); });
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString title = degree.title.trimmed();
        const QString code = degree.code.trimmed();
        // The code stands in for a blank title and is then not repeated below; with both present,
        // the title comes first and the code is muted under it.
        texts->addWidget(SchoolPageParts::label(title.isEmpty() ? code : title, QStringLiteral("bodyLarge"), row));
        if (!title.isEmpty() && !code.isEmpty())
            texts->addWidget(SchoolPageParts::mutedLabel(code, QStringLiteral("bodySmall"), row));
        line->addLayout(texts, 1);
        // The captured tick stays right because a toggle rebuilds the rows: an unticked row holds
        // false and asks for true, and its replacement holds true. A click accepted by the check
        // box does not reach the row, so it isn't undone here.
        row->onTap = [this, degree, ticked] { toggleDegree(degree, !ticked); };
        column->addWidget(row);
    }
    if (m_saving) {
        auto* spinner = new LoadingIndicator(host);
        spinner->setObjectName(QStringLiteral("setupDegreeSchoolsSaving"));
        column->addWidget(spinner, 0, Qt::AlignCenter);
    } else {
        auto* next = new CustomButton(QStringLiteral("Continuer"), [this] { createAndContinue(); },
                                      ButtonVariant::filled, {}, CustomButton::kFullWidth, 56, host);
        next->setObjectName(QStringLiteral("setupDegreeSchoolsContinueButton"));
        column->addWidget(next);
    }
    column->addStretch(1);
}
