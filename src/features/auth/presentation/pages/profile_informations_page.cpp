/*
 * Lays a user model out as sections of label and value rows, and lets an editor replace that user.
 * Small helpers read text and nested maps from loosely typed JSON, so that a missing level becomes
 * a missing value and, in the end, the placeholder text. rebuild() recreates the rows from m_user,
 * once at construction and again after each save made through openEdit(). The flag m_edited
 * decides whether pop() and editedUser() hand a user back.
 */
#include "features/auth/presentation/pages/profile_informations_page.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/responsive_padding_builder.h"
#include "features/auth/presentation/widgets/account_app_bar.h"
#include "features/auth/presentation/widgets/edit_profile_sheet.h"
#include "features/auth/presentation/widgets/profile_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kNotGiven = u"Non renseigné";

std::optional<QString> textOf(const std::optional<JsonObject>& map, std::string_view key) {
    // Absence is passed on, so callers can chain reads without testing each level: with no person
    // at all, each identity field simply reads as not given.
    if (!map) return std::nullopt;
    return JsonParse::asText(*map, key);
}

// A date as the app shows dates; none stays none.
std::optional<QString> dateOf(const std::optional<QString>& text) {
    // Blank text stops here rather than in the formatter, and orDash() then shows the placeholder.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return DateTimeFormat::formatDate(text);
}

// A map under `key` of a map; anything else counts as absent.
std::optional<JsonObject> mapOf(const std::optional<JsonObject>& map, std::string_view key) {
    if (!map) return std::nullopt;
    // The helper only lends a pointer into the outer map; returning a copy lets the result be kept
    // independently of that map.
    if (const JsonObject* inner = JsonParse::asObjectMapOrNull(JsonParse::field(*map, key))) return *inner;
    return std::nullopt;
}

QWidget* infoRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    // rowValue() finds a row by this name, so a label has to be unique on the page.
    row->setObjectName(QStringLiteral("row_") + label);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    auto* title = new QLabel(label, row);
    title->setObjectName(QStringLiteral("infoRowLabel"));
    title->setProperty("role", "bodyLarge");
    title->setWordWrap(true);
    auto* subtitle = new QLabel(value, row);
    subtitle->setObjectName(QStringLiteral("infoRowValue"));
    subtitle->setProperty("role", "bodyMedium");
    subtitle->setProperty("tone", "secondary");
    // By default QLabel guesses the format and would render a value that looks like markup; plain
    // text shows it exactly as stored.
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    return row;
}

}  // namespace

QString ProfileInformationsPage::orDash(const std::optional<QString>& value) {
    // Absent, empty and blank values all end up as an empty string here, so one test covers the
    // three. " Marie " is shown as "Marie".
    const QString t = value.value_or(QString()).trimmed();
    return t.isEmpty() ? kNotGiven : t;
}

QString ProfileInformationsPage::genderLabel(const std::optional<QString>& value) {
    // Only the case is folded: "F" matches "f". A missing value, or one outside the five words
    // below, falls through to the placeholder.
    const QString v = value.value_or(QString()).toLower();
    if (v == QLatin1String("male") || v == QLatin1String("m")) return QStringLiteral("Masculin");
    if (v == QLatin1String("female") || v == QLatin1String("f")) return QStringLiteral("Féminin");
    if (v == QLatin1String("other")) return QStringLiteral("Autre");
    return kNotGiven;
}

QString ProfileInformationsPage::formatAddress(const std::optional<JsonObject>& address) {
    if (!address) return kNotGiven;
    // Only the parts that are present are collected, so no separator is left for a missing one.
    // Number "12", avenue "du Lac", no commune and a city named "Goma" give "N° 12, du Lac, Goma".
    QStringList pieces;
    const QString number = textOf(address, "number").value_or(QString()).trimmed();
    if (!number.isEmpty()) pieces << QStringLiteral("N° ") + number;
    for (const auto key : {"avenue", "commune"}) {
        const QString part = textOf(address, key).value_or(QString()).trimmed();
        if (!part.isEmpty()) pieces << part;
    }
    // Place names are kept as the server wrote them, even empty.
    for (const auto key : {"city", "province", "country"}) {
        // City, province and country are nested maps whose text sits under "name", unlike the
        // avenue and commune above. An entry that is not a map is skipped.
        if (const auto place = mapOf(address, key)) {
            if (const auto name = JsonParse::asText(*place, "name")) pieces << *name;
        }
    }
    // An address map without any usable part reads the same as no address.
    return pieces.isEmpty() ? kNotGiven : pieces.join(QStringLiteral(", "));
}

ProfileInformationsPage::ProfileInformationsPage(UserModel user, QWidget* parent)
    : QWidget(parent), m_user(std::move(user)) {
    setObjectName(QStringLiteral("profileInformationsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto [appBar, bar] = AccountAppBar::addTo(layout, this, {8, 8, 8, 8});
    auto* back = new QToolButton(appBar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    back->setIconSize({24, 24});
    back->setToolTip(QStringLiteral("Retour"));
    connect(back, &QToolButton::clicked, this, &ProfileInformationsPage::pop);
    auto* title = new QLabel(QStringLiteral("Informations"), appBar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    auto* edit = new QPushButton(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"), appBar);
    edit->setObjectName(QStringLiteral("editAction"));
    edit->setProperty("variant", "text");
    connect(edit, &QPushButton::clicked, this, [this] { openEdit(); });
    bar->addWidget(back);
    // The stretch gives the title the spare width, which pushes the edit button to the far end of
    // the bar.
    bar->addWidget(title, 1);
    bar->addWidget(edit);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("informationsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(20);
    // The sections have a container of their own, so rebuild() can empty it without deleting the
    // edit button placed below it.
    auto* sections = new QWidget(m_body);
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(20);
    body->addWidget(sections);
    auto* editButton = new CustomButton(QStringLiteral("Modifier les informations"), [this] { openEdit(); },
                                        ButtonVariant::filled, QStringLiteral("edit"), CustomButton::kFullWidth);
    editButton->setObjectName(QStringLiteral("editInformationsButton"));
    body->addWidget(editButton);
    body->addStretch();
    scroll->setWidget(new ResponsivePaddingBuilder(m_body));
    layout->addWidget(scroll, 1);

    // The system's back request closes through pop(), so an edit is never lost on the way out.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits the shortcut to the time the focus is in this page or one of its children, so that it
    // does not take Escape from other widgets of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ProfileInformationsPage::pop);
    // Qt reports the Android back button as Key_Back, so it needs its own shortcut beside Escape.
    auto* backKey = new QShortcut(QKeySequence(Qt::Key_Back), this);
    backKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(backKey, &QShortcut::activated, this, &ProfileInformationsPage::pop);

    // Needs m_sections, which is created above.
    rebuild();
}

std::optional<UserModel> ProfileInformationsPage::editedUser() const {
    // Tells "nothing saved" apart from "saved", which m_user alone cannot do since it holds a user
    // in both cases.
    if (!m_edited) return std::nullopt;
    return m_user;
}

void ProfileInformationsPage::rebuild() {
    // The old rows have to be gone before new ones with the same object names are added:
    // rowValue() takes the first match and could otherwise read an old value.
    LayoutClearing::deleteNow(m_sections);
    const std::optional<JsonObject>& person = m_user.person;
    const auto section = [this](const QString& title, const QList<std::pair<QString, QString>>& rows) {
        auto* s = new ProfileSection(title);
        s->setObjectName(QStringLiteral("infoSection"));
        for (const auto& [label, value] : rows) s->addRow(infoRow(label, value));
        m_sections->addWidget(s);
    };

    // An absent address becomes the placeholder while an empty one is shown as it is; orDash() on
    // the next row replaces both.
    section(QStringLiteral("Compte"), {{QStringLiteral("Email"), m_user.email.value_or(kNotGiven)},
                                       {QStringLiteral("Téléphone"), orDash(m_user.phone)}});
    section(QStringLiteral("Identité"), {{QStringLiteral("Nom"), orDash(textOf(person, "last_name"))},
                                         {QStringLiteral("Post-nom"), orDash(textOf(person, "middle_name"))},
                                         {QStringLiteral("Prénom"), orDash(textOf(person, "first_name"))},
                                         {QStringLiteral("Sexe"), genderLabel(textOf(person, "gender"))}});
    // Without a birth map the two rows below show the placeholder and the age row is left out.
    const std::optional<JsonObject> birth = mapOf(person, "birth");
    QList<std::pair<QString, QString>> birthRows{
        {QStringLiteral("Date de naissance"), orDash(dateOf(textOf(birth, "date_of_birth")))},
        {QStringLiteral("Lieu de naissance"), orDash(textOf(birth, "place_of_birth"))}};
    // The age has no placeholder: its row exists only when the server gave a value. An age of 12
    // reads "12 ans".
    if (const auto age = textOf(birth, "age")) birthRows.append({QStringLiteral("Âge"), *age + QStringLiteral(" ans")});
    section(QStringLiteral("Naissance"), birthRows);
    section(QStringLiteral("Adresse"), {{QStringLiteral("Adresse"), formatAddress(mapOf(person, "address"))}});

    // The section appears when a school or a degree school is known; a degree alone does not open
    // it, though it adds a row once the section is there.
    if (m_user.primarySchool || m_user.primaryDegreeSchool) {
        QList<std::pair<QString, QString>> rows;
        if (m_user.primarySchool) {
            std::optional<QString> name = textOf(m_user.primarySchool, "title");
            // The title is preferred, and a blank one counts as missing. If the name is missing
            // too, orDash() supplies the placeholder.
            if (!name || name->trimmed().isEmpty()) name = textOf(m_user.primarySchool, "name");
            rows.append({QStringLiteral("École"), orDash(name)});
        }
        if (m_user.primaryDegreeSchool)
            rows.append({QStringLiteral("Section"), orDash(textOf(m_user.primaryDegreeSchool, "title"))});
        if (m_user.primaryDegree) rows.append({QStringLiteral("Cycle"), orDash(textOf(m_user.primaryDegree, "title"))});
        section(QStringLiteral("Affectation"), rows);
    }
}

std::optional<QString> ProfileInformationsPage::rowValue(const QString& label) const {
    // Reads the widgets rather than the model, so the answer is what the last rebuild() put on the
    // page.
    auto* row = findChild<QWidget*>(QStringLiteral("row_") + label);
    if (!row) return std::nullopt;
    auto* value = row->findChild<QLabel*>(QStringLiteral("infoRowValue"));
    return value ? std::optional<QString>(value->text()) : std::nullopt;
}

QCoro::Task<> ProfileInformationsPage::openEdit() {
    QPointer<ProfileInformationsPage> self(this);
    std::optional<UserModel> saved = co_await showEditProfileSheet(this, m_user);
    // The page is tested before the result because it may have been destroyed while the sheet was
    // open. No user means nothing to apply, and m_edited keeps its value from earlier edits.
    if (!self || !saved) co_return;
    m_user = std::move(*saved);
    m_edited = true;
    rebuild();
    SnackBar::show(this, QStringLiteral("Profil mis à jour"));
}

void ProfileInformationsPage::pop() {
    // Stays an invalid QVariant when nothing was saved. The profile page tests whether the result
    // converts to a UserModel, so a plain close changes nothing there.
    QVariant result;
    if (m_edited) result = QVariant::fromValue(m_user);
    Navigator::of(this)->popRoute(this, result);
}
