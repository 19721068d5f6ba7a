/*
 * Shows the possible recipients in one scrolling dialog: the whole programme, then sections,
 * classes, teachers and students, each kind with its own list model. A tap is emitted as toggled
 * and does not touch the selection here; a queued refreshMarks then reads the selection again and
 * redraws the marks. Searches, filters and sorting are written to the shared RecipientPickerState
 * and passed to the models, after which refreshSections fits the lists to the rows left. The
 * dialog keeps a plain pointer to that state, which must therefore outlive it.
 */
#include "features/communication_pages/presentation/widgets/announcement_recipient_picker.h"

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shared by the delegate's size hint and by fitList, which must agree or the lists would cut a row
// or leave a gap.
constexpr int kLineHeight = 44;
// Longer lists keep this height and scroll inside themselves.
constexpr int kVisibleLines = 6;

// One dense line: the kind's icon, the name, an optional second line and the selection mark.
class RecipientLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kLineHeight}; }
    // Lays a row out from fixed offsets. In a row 400 px wide starting at 0, the icon starts at 8,
    // the text runs from 38 to 363 and the mark starts at 371, so a long name never runs under the
    // mark.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::current();
        // The view uses one painter for all its rows, so the font and pen set below must not leak
        // into the next one.
        painter->save();
        if (option.state & QStyle::State_MouseOver) painter->fillRect(option.rect, theme.inputFill);
        const QRect r = option.rect.adjusted(8, 0, -8, 0);
        const QPixmap icon = AppIcons::pixmap(index.data(RecipientListModel::IconRole).toString(), 20, theme.icon);
        painter->drawPixmap(r.left(), r.center().y() - 10, icon);
        const bool selected = index.data(RecipientListModel::SelectedRole).toBool();
        const QPixmap mark =
            AppIcons::pixmap(selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), 20,
                             selected ? QColor(0x2E, 0x7D, 0x32) : theme.secondaryText);
        painter->drawPixmap(r.right() - 20, r.center().y() - 10, mark);
        const QRect text = r.adjusted(30, 0, -28, 0);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(RecipientListModel::SubtitleRole).toString();
        QFont font = option.font;
        painter->setFont(font);
        painter->setPen(theme.bodyText);
        const QFontMetrics metrics(font);
        // Without a subtitle the name may use the whole height, on one or two lines; with one, the
        // name is held to a single elided line.
        if (subtitle.isEmpty()) {
            const QStringList lines = AnnouncementRecipientPicker::nameLines(title, metrics, text.width());
            if (lines.size() == 1) {
                painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, lines.first());
            } else {
                const int lineHeight = metrics.height();
                // The two lines meet at the row's vertical centre: the first ends there and the
                // second is the same rectangle moved down by one line height.
                QRect first(text.left(), text.center().y() - lineHeight, text.width(), lineHeight);
                painter->drawText(first, Qt::AlignVCenter | Qt::AlignLeft, lines[0]);
                painter->drawText(first.translated(0, lineHeight), Qt::AlignVCenter | Qt::AlignLeft, lines[1]);
            }
        } else {
            // The name sits at the bottom of the upper half and the subtitle at the top of the
            // lower half, so they stay close together. In a 44 px row these are pixels 4 to 21 and
            // 22 to 39.
            painter->drawText(text.adjusted(0, 4, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
                              metrics.elidedText(title, Qt::ElideRight, text.width()));
            QFont small = font;
            FontScale::scale(small, 0.85, 8);
            painter->setFont(small);
            painter->setPen(theme.secondaryText);
            painter->drawText(text.adjusted(0, text.height() / 2, 0, -4), Qt::AlignTop | Qt::AlignLeft,
                              QFontMetrics(small).elidedText(subtitle, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = PlainLabel::create(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // With the border switched off by the style sheet, the visible line is this one pixel of
    // background.
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::current().divider.name()));
    return line;
}

QToolButton* iconButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// The "Tout le programme" line: a tap toggles it.
class WholeProgrammeLine : public QFrame {
public:
    WholeProgrammeLine(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only if the pointer is still inside, so a press can be abandoned by
    // dragging away, as with a button.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// Returns one line if the name fits, otherwise tries the spaces from right to left, so the first
// line takes as many whole words as fit. For "Anne Marie Dupont", if "Anne Marie" fits, the result
// is "Anne Marie" and "Dupont". The second line is elided in the middle when too long, which keeps
// the beginning and the end readable.
QStringList AnnouncementRecipientPicker::nameLines(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) return {name};
    // Stopping at 0 rules out an empty first line and also keeps at - 1 from becoming -1, which
    // lastIndexOf would take as the last character, starting the search over.
    for (qsizetype at = name.lastIndexOf(u' '); at > 0; at = name.lastIndexOf(u' ', at - 1)) {
        const QString first = name.left(at);
        if (metrics.horizontalAdvance(first) <= width)
            return {first, metrics.elidedText(name.mid(at + 1), Qt::ElideMiddle, width)};
    }
    // Reached when there is no space to break at or even the first word is too wide.
    return {metrics.elidedText(name, Qt::ElideMiddle, width)};
}

// Takes 58 % of the window's height within 340 to 520: 700 gives 406, 500 would give 290 and
// becomes 340, 1000 would give 580 and becomes 520.
int AnnouncementRecipientPicker::heightFor(int windowHeight) {
    return std::clamp(int(std::lround(windowHeight * 0.58)), 340, 520);
}

AnnouncementRecipientPicker::AnnouncementRecipientPicker(RecipientPickerState* state, QWidget* parent)
    : QDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("recipientPickerDialog"));
    setWindowTitle(QStringLiteral("Destinataires"));
    // Without a parent the size is worked out as for a window of 800 by 900, which gives 420 by
    // 520.
    const QWidget* window = parent ? parent->window() : nullptr;
    const int windowWidth = window ? window->width() : 800;
    const int windowHeight = window ? window->height() : 900;
    // The 48 px margin wins over the minimum height: in a window 400 by 360 the dialog becomes 352
    // by 312, although heightFor returns 340.
    resize(std::min(420, windowWidth - 48), std::min(heightFor(windowHeight), windowHeight - 48));

    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = heading(QStringLiteral("Destinataires"), this);
    header->addWidget(title, 1);
    auto* close =
        iconButton(QStringLiteral("close"), QStringLiteral("Fermer"), QStringLiteral("recipientPickerClose"), this);
    // Closing and "Valider" both accept. Taps have already been reported one by one, so there is
    // nothing left to commit or undo at this point.
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(divider(this));

    m_stack = new QStackedWidget(this);
    // Must be added first: setLoading addresses the pages by index, 0 for loading and 1 for the
    // content. As the first page it is also the one shown until setLoading(false).
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("recipientPickerLoading")));

    auto* scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; the scroll area takes ownership in setWidget once the sections are in
    // place.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 8, 4);

    // Tout le programme
    m_whole = new WholeProgrammeLine(
        [this] { emit toggled(RecipientTypes::degreeSchool, m_state->degreeSchoolId, m_state->degreeSchoolTitle); },
        content);
    m_whole->setObjectName(QStringLiteral("recipientWholeProgramme"));
    auto* wholeRow = new QHBoxLayout(m_whole);
    wholeRow->setContentsMargins(8, 4, 8, 4);
    auto* wholeIcon = new QLabel(m_whole);
    wholeIcon->setPixmap(AppIcons::pixmap(QStringLiteral("business"), 20, AppTheme::current().icon));
    wholeRow->addWidget(wholeIcon);
    auto* wholeTexts = new QVBoxLayout;
    wholeTexts->setSpacing(0);
    wholeTexts->addWidget(PlainLabel::create(QStringLiteral("Tout le programme"), m_whole));
    // The title is read once, so the state must hold it before the dialog is built. The id and
    // title sent on a tap are read at that moment.
    wholeTexts->addWidget(
        PlainLabel::create(m_state->degreeSchoolTitle, m_whole, QStringLiteral("recipientWholeProgrammeTitle")));
    wholeRow->addLayout(wholeTexts, 1);
    m_wholeMark = new QLabel(m_whole);
    m_wholeMark->setObjectName(QStringLiteral("recipientWholeProgrammeMark"));
    wholeRow->addWidget(m_wholeMark);
    column->addWidget(m_whole);
    column->addWidget(divider(content));

    // Sections
    m_optionsSection = new QWidget(content);
    // Each kind has a container of its own, so its heading, tools, list and divider can be hidden
    // together in refreshSections.
    auto* options = new QVBoxLayout(m_optionsSection);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(heading(QStringLiteral("Sections"), m_optionsSection));
    m_optionsList = listFor(m_state->options, QStringLiteral("recipientOptionsList"), m_optionsSection);
    options->addWidget(m_optionsList);
    options->addWidget(divider(m_optionsSection));
    column->addWidget(m_optionsSection);

    // Classes
    m_classSection = new QWidget(content);
    auto* classes = new QVBoxLayout(m_classSection);
    classes->setContentsMargins(0, 0, 0, 0);
    auto* classHeader = new QHBoxLayout;
    classHeader->addWidget(heading(QStringLiteral("Classes"), m_classSection), 1);
    auto* classFilter = iconButton(QStringLiteral("filter_list"), QStringLiteral("Filtrer"),
                                   QStringLiteral("recipientClassFilter"), m_classSection);
    // The returned task is dropped: a QCoro task starts at once and finishes without being
    // awaited. The argument picks the wording of the dialog, not what is filtered.
    connect(classFilter, &QToolButton::clicked, this, [this] { showFilterDialog(false); });
    classHeader->addWidget(classFilter);
    classes->addLayout(classHeader);
    m_classSearch = searchField(&m_state->classSearch, m_state->classRooms, QStringLiteral("recipientClassSearch"),
                                QStringLiteral("Rechercher une classe..."), m_classSection);
    m_classSearch->addAction(AppIcons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    classes->addWidget(m_classSearch);
    m_classList = listFor(m_state->classRooms, QStringLiteral("recipientClassList"), m_classSection);
    classes->addWidget(m_classList);
    m_classEmpty = PlainLabel::create(QStringLiteral("Aucune classe trouvée"), m_classSection,
                                      QStringLiteral("recipientClassEmpty"));
    classes->addWidget(m_classEmpty);
    classes->addWidget(divider(m_classSection));
    column->addWidget(m_classSection);

    // Professeurs
    m_userSection = new QWidget(content);
    auto* users = new QVBoxLayout(m_userSection);
    users->setContentsMargins(0, 0, 0, 0);
    users->addWidget(heading(QStringLiteral("Professeurs"), m_userSection));
    // The field receives the address of the state's search text, so what is typed survives this
    // dialog and is there again at the next opening.
    m_userSearch = searchField(&m_state->userSearch, m_state->users, QStringLiteral("recipientUserSearch"),
                               QStringLiteral("Rechercher..."), m_userSection);
    users->addWidget(m_userSearch);
    m_userList = listFor(m_state->users, QStringLiteral("recipientUserList"), m_userSection);
    users->addWidget(m_userList);
    users->addWidget(divider(m_userSection));
    column->addWidget(m_userSection);

    // Élèves
    m_studentSection = new QWidget(content);
    auto* students = new QVBoxLayout(m_studentSection);
    students->setContentsMargins(0, 0, 0, 0);
    auto* studentHeader = new QHBoxLayout;
    studentHeader->addWidget(heading(QStringLiteral("Élèves"), m_studentSection), 1);
    auto* sort = iconButton(QStringLiteral("sort"), QStringLiteral("Trier"), QStringLiteral("recipientStudentSort"),
                            m_studentSection);
    auto* filter = iconButton(QStringLiteral("filter_list"), QStringLiteral("Filtrer"),
                              QStringLiteral("recipientStudentFilter"), m_studentSection);
    connect(sort, &QToolButton::clicked, this, [this] { showSortDialog(); });
    connect(filter, &QToolButton::clicked, this, [this] { showFilterDialog(true); });
    studentHeader->addWidget(sort);
    studentHeader->addWidget(filter);
    students->addLayout(studentHeader);
    m_studentSearch = searchField(&m_state->studentSearch, m_state->students, QStringLiteral("recipientStudentSearch"),
                                  QStringLiteral("Rechercher un élève..."), m_studentSection);
    students->addWidget(m_studentSearch);
    m_studentList = listFor(m_state->students, QStringLiteral("recipientStudentList"), m_studentSection);
    students->addWidget(m_studentList);
    m_studentEmpty = PlainLabel::create(QStringLiteral("Aucun élève trouvé"), m_studentSection,
                                        QStringLiteral("recipientStudentEmpty"));
    students->addWidget(m_studentEmpty);
    column->addWidget(m_studentSection);
    // Keeps the sections at the top when few of them are visible.
    column->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    root->addWidget(divider(this));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* validate = new QPushButton(QStringLiteral("Valider"), this);
    validate->setObjectName(QStringLiteral("recipientPickerValidate"));
    // Enter in a search field triggers this button and so closes the dialog.
    validate->setDefault(true);
    connect(validate, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(validate);
    root->addLayout(actions);

    // This slot is connected first and so runs before those the owner connects later, when the
    // selection has not changed yet. Queuing the refresh lets them all finish first; without it
    // the marks would lag one tap behind.
    connect(this, &AnnouncementRecipientPicker::toggled, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { refreshMarks(); }, Qt::QueuedConnection);
    });
    // Sets the first visibility and heights from what the models already contain.
    refreshSections();
}

// Starts from the kept text and writes each change back to it. The text is set before the
// connection, so opening the dialog does not call setSearch; the model must already carry the same
// search. The string and the model are used for as long as the field exists.
QLineEdit* AnnouncementRecipientPicker::searchField(QString* kept, RecipientListModel* model, const QString& objectName,
                                                    const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(*kept, parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    connect(field, &QLineEdit::textChanged, this, [this, kept, model](const QString& text) {
        *kept = text;
        model->setSearch(text);
        // A search changes the number of rows, so the list height and the empty message have to be
        // worked out again.
        refreshSections();
    });
    return field;
}

QListView* AnnouncementRecipientPicker::listFor(RecipientListModel* model, const QString& objectName, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(objectName);
    list->setModel(model);
    // A view does not own its delegate, so the list is made its parent to have it deleted along
    // with it.
    list->setItemDelegate(new RecipientLineDelegate(list));
    list->setUniformItemSizes(true);
    // Makes the hover state reach paint while no mouse button is held.
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own selection is off because the mark comes from the model's SelectedRole;
    // otherwise two kinds of selection would show.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list knows its model's type, so one handler serves the four lists. It reports the tapped
    // candidate and leaves the mark to the queued refresh.
    connect(list, &QListView::clicked, this, [this, model](const QModelIndex& index) {
        const RecipientCandidate& c = model->candidateAt(index.row());
        emit toggled(model->type(), c.id, c.name);
    });
    return list;
}

// Gives the list the height of its rows, up to six, plus 2 px: 3 rows make 134, 10 rows make 266.
// The page around it does most of the scrolling. A list without rows is hidden rather than shown
// as an empty strip.
void AnnouncementRecipientPicker::fitList(QListView* list) {
    const int rows = list->model() ? list->model()->rowCount() : 0;
    list->setFixedHeight(std::min(rows, kVisibleLines) * kLineHeight + 2);
    list->setVisible(rows > 0);
}

// Switches the page and nothing more; the sections stay as refreshSections last left them.
void AnnouncementRecipientPicker::setLoading(bool loading) { m_stack->setCurrentIndex(loading ? 0 : 1); }

// Run this after any change to the models' contents. Sections depend on totalCount while the lists
// and messages depend on rowCount, so a search without a match can leave its section, and the
// field needed to correct it, on screen.
void AnnouncementRecipientPicker::refreshSections() {
    m_optionsSection->setVisible(m_state->options->totalCount() > 0);
    m_classSection->setVisible(m_state->classRooms->totalCount() > 0);
    m_userSection->setVisible(m_state->users->totalCount() > 0);
    m_studentSection->setVisible(m_state->students->totalCount() > 0);
    for (QListView* list : {m_optionsList, m_classList, m_userList, m_studentList}) fitList(list);
    // The message needs both an empty list and some text in the search field.
    m_classEmpty->setVisible(m_state->classRooms->rowCount() == 0 && !m_classSearch->text().isEmpty());
    m_studentEmpty->setVisible(m_state->students->rowCount() == 0 && !m_studentSearch->text().isEmpty());
    refreshMarks();
}

// Reads the selection afresh instead of tracking taps, so it is right whoever changed it. The
// whole programme is matched by type and id, like an ordinary recipient.
void AnnouncementRecipientPicker::refreshMarks() {
    const bool whole = m_state->selection->contains(RecipientTypes::degreeSchool, m_state->degreeSchoolId);
    m_wholeMark->setPixmap(
        AppIcons::pixmap(whole ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), 20,
                         whole ? QColor(0x2E, 0x7D, 0x32) : AppTheme::current().secondaryText));
    m_wholeMark->setProperty("selected", whole);
    // The row marks are painted by the delegate, so the models are told that the selection may
    // have changed.
    for (RecipientListModel* model : {m_state->options, m_state->classRooms, m_state->users, m_state->students})
        model->selectionChanged();
}

// Level and option are one shared filter for classes and students: setting it from either
// section's button narrows both lists.
void AnnouncementRecipientPicker::applyFilters() {
    m_state->classRooms->setLevelAndOption(m_state->levelId, m_state->optionId);
    m_state->students->setLevelAndOption(m_state->levelId, m_state->optionId);
    refreshSections();
}

QCoro::Task<> AnnouncementRecipientPicker::showFilterDialog(bool students) {
    // The dialog can be closed and deleted while the request is running; this pointer becomes null
    // in that case.
    QPointer self(this);
    const QString degreeSchoolId = m_state->degreeSchoolId;
    // Stays empty if the request fails. The filter dialog still opens then, offering just the
    // "Tous" and "Toutes" entries.
    FiltersContextModel context;
    try {
        const AcademicStructureRemoteDataSource remote;
        context = co_await remote.getFiltersContext(degreeSchoolId);
    } catch (...) {
        Log::error((students ? QStringLiteral("Erreur lors du chargement des filtres étudiants: ")
                             : QStringLiteral("Erreur lors du chargement des filtres: ")) +
                   Log::describe(std::current_exception()));
    }
    // Must come before any use of a member, since the code resumes here after the wait.
    if (!self) co_return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("recipientFilterDialog"));
    dialog->setWindowTitle(students ? QStringLiteral("Filtrer les étudiants") : QStringLiteral("Filtrer les classes"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(heading(dialog->windowTitle(), dialog));
    column->addWidget(PlainLabel::create(QStringLiteral("Niveau"), dialog));
    auto* level = new QComboBox(dialog);
    level->setObjectName(QStringLiteral("recipientFilterLevel"));
    // The first entry carries no data, which read turns into "no filter".
    level->addItem(QStringLiteral("Tous les niveaux"));
    // Ids are stored as qint64, the type used again by findData and read, so that the comparison
    // is between like values.
    for (const LevelModel& l : context.levels) level->addItem(l.title, QVariant::fromValue<qint64>(l.id));
    column->addWidget(level);
    column->addWidget(PlainLabel::create(QStringLiteral("Option"), dialog));
    auto* option = new QComboBox(dialog);
    option->setObjectName(QStringLiteral("recipientFilterOption"));
    option->addItem(QStringLiteral("Toutes les options"));
    for (const OptionModel& o : context.options)
        option->addItem(o.title.isEmpty() ? QStringLiteral("N/A") : o.title, QVariant::fromValue<qint64>(o.id));
    column->addWidget(option);
    // Restored before the signals are connected, so showing the current filter does not apply it
    // again. findData returns -1 for an id that is not in the list, and max turns this into 0, the
    // first entry.
    if (m_state->levelId)
        level->setCurrentIndex(std::max(0, level->findData(QVariant::fromValue<qint64>(*m_state->levelId))));
    if (m_state->optionId)
        option->setCurrentIndex(std::max(0, option->findData(QVariant::fromValue<qint64>(*m_state->optionId))));
    const auto read = [](QComboBox* box) -> std::optional<qint64> {
        const QVariant v = box->currentData();
        return v.isValid() ? std::optional<qint64>(v.value<qint64>()) : std::nullopt;
    };
    // A choice takes effect immediately in the lists behind; closing the dialog confirms nothing
    // further.
    connect(level, &QComboBox::currentIndexChanged, this, [this, level, read] {
        m_state->levelId = read(level);
        applyFilters();
    });
    connect(option, &QComboBox::currentIndexChanged, this, [this, option, read] {
        m_state->optionId = read(option);
        applyFilters();
    });
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), dialog);
    reset->setObjectName(QStringLiteral("recipientFilterReset"));
    auto* closeButton = new QPushButton(QStringLiteral("Fermer"), dialog);
    closeButton->setObjectName(QStringLiteral("recipientFilterClose"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    // Clears both criteria and closes, so the two combo boxes need no resetting.
    connect(reset, &QPushButton::clicked, dialog, [this, dialog] {
        m_state->levelId.reset();
        m_state->optionId.reset();
        applyFilters();
        dialog->accept();
    });
    connect(closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
    // Nothing after this wait touches the picker, so no second check of the pointer is needed.
    co_await Dialogs::open(dialog);
}

// Builds its dialog without waiting for anything first, hence no guard like the one in
// showFilterDialog.
QCoro::Task<> AnnouncementRecipientPicker::showSortDialog() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("recipientSortDialog"));
    dialog->setWindowTitle(QStringLiteral("Trier les étudiants"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(heading(dialog->windowTitle(), dialog));
    auto* byName = new QRadioButton(QStringLiteral("Nom"), dialog);
    byName->setObjectName(QStringLiteral("recipientSortName"));
    auto* byNumber = new QRadioButton(QStringLiteral("Numéro d'inscription"), dialog);
    byNumber->setObjectName(QStringLiteral("recipientSortNumber"));
    // Radio buttons with the same parent exclude one another by default. The two groups separate
    // key from direction; without them, choosing "Décroissant" would uncheck "Nom".
    auto* keys = new QButtonGroup(dialog);
    keys->addButton(byName);
    keys->addButton(byNumber);
    // With Sort::none neither key is checked, and the group allows that until the first choice.
    byName->setChecked(m_state->studentSort == RecipientListModel::Sort::name);
    byNumber->setChecked(m_state->studentSort == RecipientListModel::Sort::registrationNumber);
    column->addWidget(byName);
    column->addWidget(byNumber);
    column->addWidget(divider(dialog));
    auto* ascending = new QRadioButton(QStringLiteral("Croissant"), dialog);
    ascending->setObjectName(QStringLiteral("recipientSortAscending"));
    auto* descending = new QRadioButton(QStringLiteral("Décroissant"), dialog);
    descending->setObjectName(QStringLiteral("recipientSortDescending"));
    auto* directions = new QButtonGroup(dialog);
    directions->addButton(ascending);
    directions->addButton(descending);
    (m_state->studentAscending ? ascending : descending)->setChecked(true);
    column->addWidget(ascending);
    column->addWidget(descending);
    // Reads the buttons themselves instead of the signal's argument. Changing the direction before
    // choosing a key keeps Sort::none and stores the direction for later.
    const auto apply = [this, byName, byNumber, ascending] {
        m_state->studentSort = byName->isChecked()     ? RecipientListModel::Sort::name
                               : byNumber->isChecked() ? RecipientListModel::Sort::registrationNumber
                                                       : RecipientListModel::Sort::none;
        m_state->studentAscending = ascending->isChecked();
        m_state->students->setSort(m_state->studentSort, m_state->studentAscending);
        refreshSections();
    };
    // Connected after the initial checks, so opening the dialog does not sort. Moving from one
    // button to another emits toggled for both, so apply runs twice, and the last run leaves the
    // final choice in place.
    for (QRadioButton* b : {byName, byNumber, ascending, descending}) connect(b, &QRadioButton::toggled, this, apply);
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), dialog);
    reset->setObjectName(QStringLiteral("recipientSortReset"));
    auto* closeButton = new QPushButton(QStringLiteral("Fermer"), dialog);
    closeButton->setObjectName(QStringLiteral("recipientSortClose"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    // Writes the defaults, no key and ascending, straight to the state and the model. The radio
    // buttons are left alone because touching them would run apply, and the dialog closes anyway.
    connect(reset, &QPushButton::clicked, dialog, [this, dialog] {
        m_state->studentSort = RecipientListModel::Sort::none;
        m_state->studentAscending = true;
        m_state->students->setSort(m_state->studentSort, true);
        refreshSections();
        dialog->accept();
    });
    connect(closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
    co_await Dialogs::open(dialog);
}
