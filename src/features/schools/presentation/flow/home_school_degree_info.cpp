/*
 * Shows the current school and section, and lets a user with access switch section, or a manager
 * edit or add one. rebuild() redraws the block from the two cubits; it runs when they change, when
 * the width crosses the compact limit and when background loads finish. While drawing, it may
 * itself start the computation of the selector access and the loading of a missing degree. The
 * selector and the form both end in the cubit's selectDegreeSchool(), after dropAccess() has
 * discarded the remembered access. Coroutines check a QPointer after a wait before touching the
 * widget, which may be gone by then.
 */
#include "features/schools/presentation/flow/home_school_degree_info.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/pages/create_degree_school_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "shell/school_flow_rights.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <boost/json.hpp>

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the selector's list and by ensureDegreeLoaded(), which relies on "degree" being
// requested here to complete a section.
constexpr StaticText kRelations = u"degree,school,addresses.city";

// A row the user may tap: the section row of the block when it opens the selector.
class TapRow : public QFrame {
public:
    using QFrame::QFrame;
    // May stay empty: the block uses this class for its section row even when there is nothing to
    // open, and a tap then does nothing.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and only inside the row, so pressing and then dragging off the row
        // cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

// One line of text cut with an ellipsis to the width the layout gives it; the whole text stays
// in the tooltip.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QString text, QWidget* parent) : QLabel(parent), m_full(std::move(text)) {
        setMinimumWidth(0);
        // With the Ignored policy and a zero minimum width, a long name cannot force the block
        // wider; the layout gives the label what is left and the text is cut to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);  // school and section names as written
        setToolTip(PlainLabel::toolTip(m_full));
        setText(m_full);
    }
    // Measured on the full text, not on the displayed one. Otherwise each cut would lower the
    // preferred width and the label could not ask for its full size again.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_full), QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cuts from m_full each time, so the text grows back when the label widens.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width())));
    }

private:
    QString m_full;
};

// Runs a task nobody waits for. The task is moved in and awaited here so that its failure is
// logged instead of being lost with the discarded result.
QCoro::Task<> detached(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[HomeSchoolDegreeInfo] sélection de section échouée: ") +
                     QString::fromUtf8(e.what()));
    }
}

// The degree school of an assignment-like object when it belongs to that school.
std::optional<DegreeSchoolModel> belongingTo(const JsonObject& object, qint64 schoolId) {
    if (object.empty()) return std::nullopt;
    const Json& rawSchoolId = JsonParse::field(object, "school_id");
    // Only a JSON number is compared here. An unreadable number becomes -1, which does not match a
    // real school id.
    bool matches = rawSchoolId.is_number() && JsonParse::asInt(rawSchoolId).value_or(-1) == schoolId;
    if (!matches) {
        // Second chance through the nested school: for school 12, an object with no "school_id"
        // but "school": {"id": 12} still matches.
        if (const JsonObject* school = JsonParse::field(object, "school").if_object()) {
            const Json& id = JsonParse::field(*school, "id");
            matches = id.is_number() && JsonParse::asInt(id).value_or(-1) == schoolId;
        }
    }
    if (!matches) return std::nullopt;
    try {
        DegreeSchoolModel model = DegreeSchoolModel::fromJson(object);
        // collect() recognises entries by id, so sections without a usable id would all be merged
        // into one; they are refused here.
        if (model.id == 0) return std::nullopt;
        return model;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Adds a section, or replaces the one already held with the same id while keeping its place.
// Sections 4, 7, then 4 again give two entries, with 4 first and holding the data that came last.
void collect(QList<DegreeSchoolModel>& out, const JsonObject& object, qint64 schoolId) {
    const std::optional<DegreeSchoolModel> model = belongingTo(object, schoolId);
    if (!model) return;
    for (DegreeSchoolModel& existing : out) {
        if (existing.id == model->id) {
            existing = *model;
            return;
        }
    }
    out.append(*model);
}

// Does for the raw cached user what the profile branch does for a parsed one. Items that are not
// objects, or that carry no "degree_school" object, are skipped without failing the rest.
void collectAssignmentList(QList<DegreeSchoolModel>& out, const JsonObject& user, const char* listKey,
                           qint64 schoolId) {
    const JsonArray* list = JsonParse::field(user, listKey).if_array();
    if (!list) return;
    for (const Json& item : *list) {
        const JsonObject* assignment = item.if_object();
        if (!assignment) continue;
        if (const JsonObject* ds = JsonParse::field(*assignment, "degree_school").if_object())
            collect(out, *ds, schoolId);
    }
}

// Signed out: the block may still be on screen while the home goes, but nothing is asked
// of the server for a session that has ended.
bool sessionEnded() { return TokenStorage::isTokenLoaded() && !TokenStorage::cachedToken(); }

}  // namespace

HomeSchoolDegreeInfo::HomeSchoolDegreeInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeSchoolDegreeInfo"));
    // The cubits are looked up from the parent when there is one. Either may be missing, which is
    // why every later use tests the pointer.
    m_school = Scope::of<SchoolCubit>(parent ? parent : this);
    m_degreeSchool = Scope::of<DegreeSchoolCubit>(parent ? parent : this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_school) connect(m_school, &SchoolCubit::changed, this, [this] { rebuild(); });
    if (m_degreeSchool) connect(m_degreeSchool, &DegreeSchoolCubit::changed, this, [this] { rebuild(); });
    // Drawn before the catalogue is requested, so the block shows what the cubits already hold;
    // the catalogue triggers another rebuild when it arrives.
    rebuild();
    loadDegreesCatalog();
}

void HomeSchoolDegreeInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < 200;
    // The rows are recreated only when the limit is crossed: 260 to 210 changes nothing, 210 to
    // 199 switches to the compact sizes. m_compact is set before rebuild() because rebuild() reads
    // it.
    if (compact != m_compact) {
        m_compact = compact;
        rebuild();
    }
}

QCoro::Task<> HomeSchoolDegreeInfo::loadDegreesCatalog() {
    QPointer<HomeSchoolDegreeInfo> self(this);
    if (sessionEnded()) co_return;
    try {
        AuthRemoteDataSource source;
        QList<DegreeModel> degrees = co_await source.getAllDegrees();
        if (!self) co_return;
        // A stable sort keeps the server's order between degrees that compare equal.
        std::stable_sort(degrees.begin(), degrees.end(), DegreeModel::compareByOrder);
        m_catalog = degrees;
        rebuild();
    } catch (const std::exception&) {
        // Labels then come from the section's own degree, else "Section".
    }
}

// Gives the form a reference to the school: its route id when known and not empty, else the
// numeric id as text, so 12 becomes "12".
QString HomeSchoolDegreeInfo::schoolRef(const std::optional<SchoolModel>& school, qint64 schoolId) const {
    if (school) {
        const QString ref = school->routeId();
        if (!ref.isEmpty()) return ref;
    }
    return QString::number(schoolId);
}

// Forgets the access and disowns a computation still running. A refresh started at generation 3
// finds 4 when it resumes and leaves without writing anything, so an old answer cannot overwrite a
// newer one.
void HomeSchoolDegreeInfo::dropAccess() {
    m_accessSchoolId.reset();
    m_access.reset();
    m_accessPending = false;
    ++m_accessGeneration;
}

// Returns the remembered access, or nothing while it is being computed. rebuild() calls this each
// time it draws a section, so it must not start a request on each call. For school 12 the first
// call starts one, calls made meanwhile return nothing, and the rebuild at the end of
// refreshAccess() finds the result.
std::optional<HomeSchoolDegreeInfo::Access> HomeSchoolDegreeInfo::accessForSchool(std::optional<qint64> schoolId) {
    if (!schoolId || sessionEnded()) return std::nullopt;
    // A computation starts when the school differs from the remembered one, or when there is
    // neither a result nor one on its way, as after dropAccess().
    if (m_accessSchoolId != schoolId || (!m_access && !m_accessPending)) {
        // Must come before the two assignments below, since it resets those same fields. It also
        // gives the new computation its own generation.
        dropAccess();
        m_accessSchoolId = schoolId;
        m_accessPending = true;
        refreshAccess(*schoolId);
    }
    return m_access;
}

QCoro::Task<> HomeSchoolDegreeInfo::refreshAccess(qint64 schoolId) {
    QPointer<HomeSchoolDegreeInfo> self(this);
    // Taken before the first wait, so it is the number that accessForSchool() has just set through
    // dropAccess().
    const quint64 generation = m_accessGeneration;
    Access access;
    bool failed = false;
    try {
        access = co_await selectorAccess(schoolId);
    } catch (const std::exception& e) {
        failed = true;
        Log::warning(QStringLiteral("[HomeSchoolDegreeInfo] accès au sélecteur indisponible: ") +
                     QString::fromUtf8(e.what()));
    }
    // A superseded run must also leave m_accessPending alone, because that flag now belongs to the
    // newer computation.
    if (!self || generation != m_accessGeneration) co_return;
    // The flag and the result are both set before rebuild(), which goes back through
    // accessForSchool() and has to find the computation finished.
    m_accessPending = false;
    // A failed computation is kept as the do-nothing access so that rebuilds do not ask again.
    m_access = failed ? Access{} : access;
    rebuild();
}

// Works out whether the user may open the selector and with which sections. Students get the
// closed access at once; managers get the school's whole list from the server, other users only
// the sections assigned to them. A failed request for the school's list is left to the caller,
// whereas the assigned list swallows its own failures and may come back empty.
QCoro::Task<HomeSchoolDegreeInfo::Access> HomeSchoolDegreeInfo::selectorAccess(std::optional<qint64> schoolId) {
    QPointer<HomeSchoolDegreeInfo> self(this);
    if (!schoolId) co_return Access{};
    if (co_await SchoolFlowRights::student()) co_return Access{};
    if (!self) co_return Access{};
    bool canManage = co_await SchoolFlowRights::superAdmin();
    // The second right is asked for only when the first is refused.
    if (!canManage) canManage = co_await SchoolFlowRights::mayManageDegreeSchools();
    // Tested again after the waits above, because the code below reads m_school and sends requests
    // for the session.
    if (!self || sessionEnded()) co_return Access{};
    QList<DegreeSchoolModel> degreeSchools;
    if (canManage) {
        QString ref;
        // The reference is chosen in order: the school's API route id, its route id, then the
        // numeric id. The school may not be loaded in the cubit, in which case only the number is
        // left.
        if (m_school && m_school->state()) {
            ref = m_school->state()->apiRouteId();
            if (ref.isEmpty()) ref = m_school->state()->routeId();
        }
        if (ref.isEmpty()) ref = QString::number(*schoolId);
        AuthRemoteDataSource source;
        degreeSchools = co_await source.getSchoolDegrees(ref, kRelations);
    } else {
        degreeSchools = co_await assignedDegreeSchoolsForSchool(*schoolId);
    }
    Access access;
    access.canManage = canManage;
    // A manager may open the selector whatever the number of sections. Anyone else needs a real
    // choice: one assigned section gives no arrow, two give one.
    access.canOpen = canManage || degreeSchools.size() > 1;
    access.degreeSchools = degreeSchools;
    co_return access;
}

// Tries three sources in turn, moving to the next only while nothing has been found for this
// school: the profile with its relations, the user's assignments, then the user data kept on the
// device. Failures are swallowed so that one failing request still leaves the next source to try;
// an empty list means none of them helped.
QCoro::Task<QList<DegreeSchoolModel>> HomeSchoolDegreeInfo::assignedDegreeSchoolsForSchool(qint64 schoolId) {
    QList<DegreeSchoolModel> out;
    if (sessionEnded()) co_return out;
    try {
        AuthRemoteDataSource source;
        const std::optional<QString> relations =
            QStringLiteral("degree_assignments.degree_school.degree,primary_degree_school.degree");
        const UserModel user = co_await source.getSignInProfile(relations);
        if (user.degreeAssignments) {
            for (const JsonObject& assignment : *user.degreeAssignments)
                if (const JsonObject* ds = JsonParse::field(assignment, "degree_school").if_object())
                    collect(out, *ds, schoolId);
        }
        // Collected after the assignments, so when the primary section is also assigned it
        // replaces that entry instead of appearing twice.
        if (user.primaryDegreeSchool) collect(out, *user.primaryDegreeSchool, schoolId);
    } catch (const std::exception&) {
    }
    if (out.isEmpty() && !sessionEnded()) {
        try {
            AuthRemoteDataSource source;
            const QList<JsonObject> assignments = co_await source.getMyDegreeAssignments();
            for (const JsonObject& assignment : assignments)
                if (const JsonObject* ds = JsonParse::field(assignment, "degree_school").if_object())
                    collect(out, *ds, schoolId);
        } catch (const std::exception&) {
        }
    }
    if (out.isEmpty()) {
        // Last resort, read from local storage without a request. This copy is raw JSON, hence the
        // separate helper for its assignment list.
        if (const std::optional<JsonObject> cached = TokenStorage::getUserData()) {
            collectAssignmentList(out, *cached, "degree_assignments", schoolId);
            if (const JsonObject* primary = JsonParse::field(*cached, "primary_degree_school").if_object())
                collect(out, *primary, schoolId);
        }
    }
    co_return out;
}

// Completes a section that came without its degree, then hands it to the cubit. The arguments are
// taken by value because rebuild() does not wait for this coroutine and its own locals are gone
// before the reply arrives.
QCoro::Task<> HomeSchoolDegreeInfo::ensureDegreeLoaded(DegreeSchoolModel degreeSchool, qint64 schoolId) {
    // rebuild() may run several times while the list is on its way; the flag keeps that to a
    // single request.
    if (degreeSchool.degree || m_completingDegree) co_return;
    QPointer<HomeSchoolDegreeInfo> self(this);
    m_completingDegree = true;
    try {
        QString ref;
        if (m_school && m_school->state()) ref = m_school->state()->apiRouteId();
        if (ref.isEmpty()) ref = QString::number(schoolId);
        AuthRemoteDataSource source;
        const QList<DegreeSchoolModel> list = co_await source.getSchoolDegrees(ref, kRelations);
        if (!self) co_return;
        // Cleared as soon as the list is in, so that the early returns below cannot leave the flag
        // set and block later attempts.
        m_completingDegree = false;
        // The section as given remains the basis when the school's list does not contain it.
        DegreeSchoolModel entry = degreeSchool;
        for (const DegreeSchoolModel& candidate : list)
            if (candidate.id == degreeSchool.id) {
                entry = candidate;
                break;
            }
        if (!m_degreeSchool) co_return;
        if (entry.degree) {
            co_await m_degreeSchool->applyDegreeSchool(entry);
            co_return;
        }
        // When the list brought no degree either, the catalogue is searched for the one this
        // section uses. If none fits, or the catalogue is not loaded, the cubit is left unchanged.
        for (const DegreeModel& degree : m_catalog) {
            if (degreeSchoolUsesDegree(entry, degree)) {
                DegreeSchoolModel::Changes changes;
                changes.degree = degree;
                co_await m_degreeSchool->applyDegreeSchool(entry.copyWith(changes));
                co_return;
            }
        }
    } catch (const std::exception&) {
        // Lets a later rebuild try again after a failure.
        if (self) m_completingDegree = false;
    }
}

// Discards the previous rows and draws new ones from the current state, so no label has to be
// updated in place. Anything that changes what the block shows sets its field first and then calls
// this.
void HomeSchoolDegreeInfo::rebuild() {
    if (m_rows) {
        m_layout->removeWidget(m_rows);
        m_rows->hide();
        // Deletion waits for the event loop, so a row that is still handling an event when the
        // block is rebuilt is not freed under its own handler. It is hidden first so that old and
        // new rows do not show together.
        m_rows->deleteLater();
        m_rows = nullptr;
    }
    const std::optional<SchoolModel> school = m_school ? m_school->state() : std::nullopt;
    const std::optional<DegreeSchoolModel> degreeSchool = m_degreeSchool ? m_degreeSchool->state() : std::nullopt;
    // With neither a school nor a section the block stays empty; m_rows is already null, so the
    // next rebuild has nothing to remove.
    if (!school && !degreeSchool) return;

    const AppTheme& theme = AppTheme::current();
    const int iconSize = m_compact ? 14 : 16;
    const int gap = m_compact ? 2 : 4;
    const QColor textColour = theme.bodyText;
    const QString fontSize = m_compact ? QStringLiteral("font-size: 11px;") : QString();

    m_rows = new QWidget(this);
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto makeText = [&](const QString& text, int weight, QWidget* owner) {
        auto* label = new ElidedLabel(text, owner);
        label->setProperty("role", QStringLiteral("bodySmall"));
        label->setStyleSheet(QStringLiteral("font-weight: %1; %2").arg(weight).arg(fontSize));
        return label;
    };
    if (school) {
        auto* row = new QWidget(m_rows);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(gap);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("school"), iconSize, textColour));
        line->addWidget(icon);
        QLabel* name = makeText(school->name, 500, row);
        name->setObjectName(QStringLiteral("homeSchoolName"));
        line->addWidget(name, 1);
        column->addWidget(row);
    }
    if (degreeSchool) {
        const std::optional<qint64> schoolId = school ? std::optional<qint64>(school->id) : std::nullopt;
        // While the access is being computed this is the closed default: the row appears without
        // arrow or tap, and the rebuild that ends the computation adds them.
        const Access access = accessForSchool(schoolId).value_or(Access{});
        // Started without waiting: the row is drawn now with the label available.
        if (!degreeSchool->degree && schoolId) ensureDegreeLoaded(*degreeSchool, *schoolId);
        const bool selectable = access.canOpen && schoolId.has_value();

        auto* row = new TapRow(m_rows);
        row->setObjectName(QStringLiteral("homeDegreeSchoolRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(gap);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("book"), iconSize, textColour));
        line->addWidget(icon);
        const QString text = degreeSectionDisplayLabel(*degreeSchool, m_catalog);
        QLabel* label = makeText(text, 600, row);
        label->setObjectName(QStringLiteral("homeDegreeSchoolLabel"));
        const int arrowSize = m_compact ? 16 : 18;
        line->addWidget(label, 1);
        if (selectable) {
            auto* arrow = new QLabel(row);
            arrow->setObjectName(QStringLiteral("homeDegreeSchoolArrow"));
            arrow->setPixmap(AppIcons::pixmap(QStringLiteral("arrow_drop_down"), arrowSize, textColour));
            line->addWidget(arrow);
            row->setCursor(Qt::PointingHandCursor);
            // The tap happens long after this function has returned, so the handler keeps copies
            // of the section, the id and the offered list.
            const DegreeSchoolModel current = *degreeSchool;
            const qint64 id = *schoolId;
            const bool canManage = access.canManage;
            const QList<DegreeSchoolModel> offered = access.degreeSchools;
            row->onTap = [this, id, current, canManage, offered] {
                showDegreeSchoolSelector(id, current, canManage, offered);
            };
        }
        column->addWidget(row);
    }
    m_layout->addWidget(m_rows);
}

// Opens the list of sections with the current one ticked, and for managers the buttons to edit and
// add. Tapping a row goes to selectDegreeSchool(), the buttons to openDegreeSchoolForm().
QCoro::Task<> HomeSchoolDegreeInfo::showDegreeSchoolSelector(qint64 schoolId, DegreeSchoolModel current, bool canManage,
                                                             QList<DegreeSchoolModel> offered) {
    QPointer<HomeSchoolDegreeInfo> self(this);
    try {
        const std::optional<SchoolModel> school = m_school ? m_school->state() : std::nullopt;
        // An empty offer is computed once more before giving up, since the first result may have
        // come from requests that failed. The result serves this dialog only and is not stored in
        // m_access.
        if (offered.isEmpty()) {
            const Access again = co_await selectorAccess(schoolId);
            if (!self) co_return;
            offered = again.degreeSchools;
        }
        if (offered.isEmpty()) {
            SnackBar::show(this, QStringLiteral("Aucune section disponible pour votre compte."));
            co_return;
        }
        const AppTheme& theme = AppTheme::current();
        auto* dialog = new QDialog(window());
        dialog->setObjectName(QStringLiteral("degreeSchoolSelectorDialog"));
        dialog->setWindowTitle(QStringLiteral("Sections de l'école"));
        dialog->setFixedWidth(320);
        auto* layout = new QVBoxLayout(dialog);
        auto* title = new QLabel(QStringLiteral("Sections de l'école"), dialog);
        title->setProperty("role", QStringLiteral("titleLarge"));
        layout->addWidget(title);
        auto* scroll = new QScrollArea(dialog);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Created without a parent because QScrollArea::setWidget() below takes ownership of it.
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < offered.size(); ++i) {
            const DegreeSchoolModel& entry = offered.at(i);
            const bool selected = entry.id == current.id;
            const QString label = degreeSectionDisplayLabel(entry, m_catalog);
            auto* row = new TapRow(list);
            row->setObjectName(QStringLiteral("degreeSchoolEntry_%1").arg(i));
            row->setCursor(Qt::PointingHandCursor);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(4, 6, 4, 6);
            auto* icon = new QLabel(row);
            icon->setPixmap(AppIcons::pixmap(QStringLiteral("book"), 20, selected ? theme.primary : theme.icon));
            line->addWidget(icon);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* name = new QLabel(label, row);
            name->setProperty("role", QStringLiteral("bodyLarge"));
            name->setWordWrap(true);
            texts->addWidget(name);
            const QString own = entry.title.trimmed();
            // The section's own title is added only when it says something more: "Primaire " under
            // the label "Primaire" is equal once trimmed and gives no second line.
            if (!own.isEmpty() && own != label.trimmed()) {
                auto* sub = new QLabel(entry.title, row);
                sub->setObjectName(QStringLiteral("degreeSchoolEntrySubtitle_%1").arg(i));
                sub->setProperty("role", QStringLiteral("bodySmall"));
                sub->setWordWrap(true);
                texts->addWidget(sub);
            }
            line->addLayout(texts, 1);
            if (selected) {
                auto* check = new QLabel(row);
                check->setObjectName(QStringLiteral("degreeSchoolEntryCheck_%1").arg(i));
                check->setPixmap(AppIcons::pixmap(QStringLiteral("check"), 20, theme.primary));
                line->addWidget(check);
            }
            if (canManage) {
                auto* edit = new QToolButton(row);
                edit->setObjectName(QStringLiteral("degreeSchoolEdit_%1").arg(i));
                edit->setToolTip(QStringLiteral("Modifier"));
                edit->setIcon(AppIcons::icon(QStringLiteral("edit")));
                edit->setIconSize(QSize(20, 20));
                edit->setAutoRaise(true);
                // The button handles its own clicks, so editing does not also set off the row's
                // onTap and switch section. The dialog is closed before the form opens.
                connect(edit, &QToolButton::clicked, dialog, [this, dialog, entry, offered, school, schoolId] {
                    dialog->reject();
                    openDegreeSchoolForm(offered, school, schoolId, entry);
                });
                line->addWidget(edit);
            }
            // Without a loaded school an empty model is passed on, and its default id and route id
            // go with the selection.
            const SchoolModel owner = school.value_or(SchoolModel{});
            row->onTap = [this, dialog, entry, owner] { selectDegreeSchool(dialog, entry, owner); };
            rows->addWidget(row);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        scroll->setMaximumHeight(280);
        // The list takes its natural height up to 280 pixels and scrolls beyond: 120 pixels of
        // rows give a minimum of 120, while 600 give 280.
        scroll->setMinimumHeight(std::min(280, list->sizeHint().height()));
        layout->addWidget(scroll);
        if (canManage) {
            auto* line = new QFrame(dialog);
            line->setFixedHeight(24);
            auto* lineLayout = new QVBoxLayout(line);
            lineLayout->setContentsMargins(0, 11, 0, 11);
            auto* rule = new QFrame(line);
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background: %1;").arg(WidgetTones::css(theme.divider)));
            lineLayout->addWidget(rule);
            layout->addWidget(line);
            auto* add =
                new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter une section"), dialog);
            add->setObjectName(QStringLiteral("addDegreeSchoolButton"));
            add->setProperty("variant", QStringLiteral("text"));
            // Same path as the edit button, but with no section passed, which makes the form
            // create one.
            connect(add, &QPushButton::clicked, dialog, [this, dialog, offered, school, schoolId] {
                dialog->reject();
                openDegreeSchoolForm(offered, school, schoolId, std::nullopt);
            });
            layout->addWidget(add, 0, Qt::AlignLeft);
        }
        co_await Dialogs::open(dialog);
    } catch (const std::exception& e) {
        // The error is shown through this widget, so it is dropped if the block disappeared during
        // the wait.
        if (self) SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
}

void HomeSchoolDegreeInfo::selectDegreeSchool(QDialog* dialog, const DegreeSchoolModel& degreeSchool,
                                              const SchoolModel& school) {
    // Dropped first: the holder's emission rebuilds the block, which then computes it afresh.
    dropAccess();
    // Not awaited: the dialog closes below without waiting for the switch to finish, and a failure
    // is only logged by detached().
    if (m_degreeSchool)
        detached(m_degreeSchool->selectDegreeSchool(degreeSchool, DegreeSchoolProfileSources::fromContext(this),
                                                    school.id, school.routeId()));
    if (dialog) dialog->accept();
}

// Opens the form to edit the given section, or to create one when none is given, then makes the
// saved section the current one.
QCoro::Task<> HomeSchoolDegreeInfo::openDegreeSchoolForm(QList<DegreeSchoolModel> offered,
                                                         std::optional<SchoolModel> school, qint64 schoolId,
                                                         std::optional<DegreeSchoolModel> edited) {
    QPointer<HomeSchoolDegreeInfo> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // The cubit is watched separately from the widget, and the profile sources are read now,
    // because both are used only after the form has closed.
    QPointer<DegreeSchoolCubit> cubit = m_degreeSchool;
    const QList<JsonObject> sources = DegreeSchoolProfileSources::fromContext(this);
    const bool editing = edited.has_value();
    auto* page = new CreateDegreeSchoolPage(schoolRef(school, schoolId), school, offered, edited);
    const QVariant saved = co_await nav->pushForResult(page);
    // Leaving the form without a saved section gives a result that does not convert; nothing is
    // then selected and no message is shown.
    if (!self || !saved.canConvert<DegreeSchoolModel>()) co_return;
    const SchoolModel owner = school.value_or(SchoolModel{});
    // The remembered list predates the save and would not show the new or changed section, so it
    // is dropped before the cubit's change redraws the block.
    dropAccess();
    // When the school was not loaded, the numeric id given to this method is passed with no route
    // id, instead of the id of the empty model.
    if (cubit)
        detached(cubit->selectDegreeSchool(saved.value<DegreeSchoolModel>(), sources,
                                           school ? std::optional<qint64>(owner.id) : std::optional<qint64>(schoolId),
                                           school ? std::optional<QString>(owner.routeId()) : std::nullopt));
    SnackBar::show(this, editing ? QStringLiteral("Section mise à jour") : QStringLiteral("Section créée avec succès"));
}
