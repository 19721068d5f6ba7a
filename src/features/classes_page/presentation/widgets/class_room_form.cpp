/*
 * Runs the form that creates several classes at once or edits a single one. loadFormData fetches
 * the levels, options, teachers and classes of the school; the combos store each choice in a
 * line's fields or the edit fields, and refresh repaints from those. save goes on to saveBulk or
 * saveEdit, which check names and titulars against placedClasses before sending. m_saving is up
 * while a question or a request is pending and holds off a second save and the adding or removing
 * of lines. The form may be destroyed during a wait, so coroutines test a QPointer before they
 * touch members again.
 */
#include "features/classes_page/presentation/widgets/class_room_form.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes_page/presentation/utils/class_form_choices.h"
#include "features/classes_page/presentation/utils/class_room_codes.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/person_names.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/text_bounds.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// Width of the form itself, not of the window: at 719 the fields are stacked, at 720 they share a
// line.
constexpr int kCompactWidth = 720;

// A text that cannot be read and a blank one both come out as "", so callers need a single isEmpty
// test.
QString textOf(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

// With nothing selected the data is invalid and toLongLong would turn it into 0; nullopt keeps "no
// choice" apart from an id.
std::optional<qint64> comboId(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// French keeps the singular for zero: "0 classe", "1 classe", "2 classes".
QString classesLabel(int count) {
    return QString::number(count) + QStringLiteral(" classe") + (count >= 2 ? QStringLiteral("s") : QString());
}

// The upper-case input of the name fields.
void upperCaseInput(QLineEdit* edit) {
    // textEdited comes from typing only, so the setText below does not call this again. setText
    // also moves the cursor to the end, which is why its position is put back: without that, a
    // letter typed in the middle of a name would throw the cursor to its end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

}  // namespace

// One line of the bulk form: its widgets and what was chosen in them. The ids are stored apart
// from the combos because refreshRows empties and refills those; the name lives only in its
// QLineEdit. A Row does not own its widgets, so code that drops one must also hide its widget and
// delete it later.
struct ClassRoomForm::Row {
    QWidget* widget = nullptr;
    QComboBox* level = nullptr;
    QComboBox* option = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* titular = nullptr;
    QPushButton* remove = nullptr;
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    std::optional<QString> titularId;
    QString clientUuid;  // kept until this line's class is created

    ClassRoomFormRowValues values() const { return {levelId, optionId, titularId, name->text()}; }
    // Called when the level, the option or the name changes, since the line then describes another
    // class. A line left alone after a refused save goes out again under the same id, and saveBulk
    // finds the created lines by it.
    void renew() { clientUuid = UuidHelper::v4(); }
};

// Builds every page once and starts with one empty line. Nothing is fetched here: the level and
// option combos stay empty and disabled until loadFormData has filled the lists.
ClassRoomForm::ClassRoomForm(ClassRoomFormHost host, QWidget* parent) : QWidget(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("classRoomForm"));
    WriteInFlight::markForm(this);  // its close icon waits for a save on the wire
    // The user_id, level_id and option_id keys are the ones the describe callback in saveEdit
    // tests, so a key renamed here must be renamed there too.
    m_edit.setLabels({{QStringLiteral("code"), QStringLiteral("Code")},
                      {QStringLiteral("title"), QStringLiteral("Nom de la classe")},
                      {QStringLiteral("level_id"), QStringLiteral("Niveau")},
                      {QStringLiteral("option_id"), QStringLiteral("Option")},
                      {QStringLiteral("user_id"), QStringLiteral("Titulaire")}});
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("classRoomFormCard"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(frame);
    m_title->setObjectName(QStringLiteral("formTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto* close = new QPushButton(AppIcons::icon(QStringLiteral("close")), QString(), frame);
    close->setObjectName(QStringLiteral("closeFormButton"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { m_host.close(); });
    header->addWidget(m_title, 1);
    header->addWidget(close);
    column->addLayout(header);

    // The order of the pages counts: refresh shows loading as index 0 and the error as index 1,
    // while the bulk and edit bodies are found by pointer.
    m_body = new QStackedWidget(frame);
    column->addWidget(m_body);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("formLoading"));
    m_body->addWidget(loading);

    auto* errorPage = new QWidget(m_body);
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_error = new QLabel(errorPage);
    m_error->setObjectName(QStringLiteral("formError"));
    // Plain text, so that a message holding markup is shown as it is and not rendered.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color:#DC2626;"));
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("formRetryButton"));
    // A slot cannot await, so the coroutine is only started here. It runs on even when the form is
    // destroyed, hence the checks after each wait in loadFormData.
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(loadFormData(), this, [] {}); });
    errorColumn->addWidget(m_error);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_body->addWidget(errorPage);

    m_bulkBody = new QWidget(m_body);
    auto* bulk = new QVBoxLayout(m_bulkBody);
    bulk->setContentsMargins(0, 0, 0, 0);
    auto* guide = new QLabel(QStringLiteral("Choisissez le niveau, l'option, le nom de la classe et le titulaire pour "
                                            "chaque ligne. Le code est généré automatiquement. Les lignes incomplètes "
                                            "sont ignorées."),
                             m_bulkBody);
    guide->setWordWrap(true);
    guide->setStyleSheet(QStringLiteral("color:%1;font-size:small;").arg(WidgetTones::readableMutedCss()));
    bulk->addWidget(guide);
    m_rowsLayout = new QVBoxLayout;
    bulk->addLayout(m_rowsLayout);
    auto* addLine = new QHBoxLayout;
    m_addRow = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter une classe"), m_bulkBody);
    m_addRow->setObjectName(QStringLiteral("addRowButton"));
    m_addRow->setFlat(true);
    connect(m_addRow, &QPushButton::clicked, this, &ClassRoomForm::addRow);
    m_counter = new QLabel(m_bulkBody);
    m_counter->setObjectName(QStringLiteral("draftCounter"));
    m_counter->setStyleSheet(QStringLiteral("color:palette(highlight);"));
    m_counter->setWordWrap(true);  // on a phone it takes two lines rather than widening the form
    addLine->addWidget(m_addRow);
    addLine->addWidget(m_counter);
    addLine->addStretch();
    bulk->addLayout(addLine);
    m_body->addWidget(m_bulkBody);

    m_editBody = new QWidget(m_body);
    m_editLevelCombo = new QComboBox(m_editBody);
    m_editLevelCombo->setObjectName(QStringLiteral("editLevel"));
    m_editLevelCombo->setPlaceholderText(QStringLiteral("Niveau *"));
    m_editOptionCombo = new QComboBox(m_editBody);
    m_editOptionCombo->setObjectName(QStringLiteral("editOption"));
    m_editOptionCombo->setPlaceholderText(QStringLiteral("Option *"));
    m_editName = new QLineEdit(m_editBody);
    m_editName->setObjectName(QStringLiteral("editName"));
    m_editName->setPlaceholderText(QStringLiteral("Classe *"));
    TextBounds::apply(m_editName, TextBounds::kText);  // the class title's column
    upperCaseInput(m_editName);
    m_editTitularCombo = new QComboBox(m_editBody);
    m_editTitularCombo->setObjectName(QStringLiteral("editTitular"));
    m_editTitularCombo->setPlaceholderText(QStringLiteral("Titulaire (optionnel)"));
    // activated fires for a choice made by the user, not for the clear and setCurrentIndex calls
    // of a refill. A signal that also fired on those would let refresh overwrite the stored
    // choice.
    connect(m_editLevelCombo, &QComboBox::activated, this, [this] {
        m_editLevel = comboId(m_editLevelCombo);
        // The options on offer depend on the level, so the old option may not exist under the new
        // one.
        m_editOption.reset();
        refresh();
    });
    connect(m_editOptionCombo, &QComboBox::activated, this, [this] {
        m_editOption = comboId(m_editOptionCombo);
        refresh();
    });
    connect(m_editTitularCombo, &QComboBox::activated, this, [this] {
        // A choice made while a save or its question is pending is ignored; the next refresh puts
        // the stored titular back in the combo.
        if (m_saving) return;
        const QVariant data = m_editTitularCombo->currentData();
        // "Aucun enseignant" is added without data, so it arrives here as an invalid variant and
        // becomes nullopt.
        m_editTitular = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    });
    connect(m_editName, &QLineEdit::returnPressed, this, [this] { QCoro::connect(save(), this, [] {}); });
    m_body->addWidget(m_editBody);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Annuler"), frame);
    m_cancel->setObjectName(QStringLiteral("cancelFormButton"));
    m_cancel->setFlat(true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_host.close(); });
    m_save = new QPushButton(frame);
    m_save->setObjectName(QStringLiteral("saveFormButton"));
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);

    // Last, because relayout and refresh use the widgets built above, the save ring included.
    m_rows.push_back(std::unique_ptr<Row>(makeRow()));
    relayout();
    refresh();
}

ClassRoomForm::~ClassRoomForm() = default;

bool ClassRoomForm::isCompact() const { return width() < kCompactWidth; }

void ClassRoomForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // relayout rebuilds every layout, so it runs only when the width crosses the limit: from 800
    // to 700 it does, from 800 to 760 it does not.
    if (isCompact() != m_compact) relayout();
}

// Returns a bare pointer that the caller must put in a unique_ptr at once. The handlers capture
// this pointer, not an index: the Row keeps its address when m_rows grows or shifts. The new line
// has no layout, no object names and empty combos until relayout and refresh have run.
ClassRoomForm::Row* ClassRoomForm::makeRow() {
    auto* row = new Row;
    row->widget = new QWidget(m_bulkBody);
    row->level = new QComboBox(row->widget);
    row->option = new QComboBox(row->widget);
    row->name = new QLineEdit(row->widget);
    row->titular = new QComboBox(row->widget);
    row->remove = new QPushButton(QStringLiteral("⊖"), row->widget);
    row->remove->setToolTip(QStringLiteral("Retirer"));
    row->remove->setFlat(true);
    row->titular->setPlaceholderText(QStringLiteral("Titulaire (optionnel)"));
    TextBounds::apply(row->name, TextBounds::kText);
    upperCaseInput(row->name);
    row->renew();
    connect(row->level, &QComboBox::activated, this, [this, row] {
        row->levelId = comboId(row->level);
        row->optionId.reset();
        row->renew();
        // All the lines are refilled because the option combo needs the list of the new level; a
        // change of option or name touches no list and only moves the counter.
        refreshRows();
    });
    connect(row->option, &QComboBox::activated, this, [this, row] {
        row->optionId = comboId(row->option);
        row->renew();
        refreshCounter();
    });
    // textChanged, unlike textEdited, also follows the rewriting done by upperCaseInput, so the
    // counter and the client id keep up with the final text.
    connect(row->name, &QLineEdit::textChanged, this, [this, row] {
        row->renew();
        refreshCounter();
    });
    connect(row->titular, &QComboBox::activated, this, [this, row] {
        if (m_saving) return;
        const QVariant data = row->titular->currentData();
        row->titularId = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    });
    connect(row->remove, &QPushButton::clicked, this, [this, row] {
        // The line's place is looked up at the click, since earlier removals may have shifted it.
        for (int i = 0; i < int(m_rows.size()); ++i)
            if (m_rows[i].get() == row) return removeRow(i);
    });
    return row;
}

void ClassRoomForm::relayout() {
    m_compact = isCompact();
    for (const auto& row : m_rows) {
        // A widget keeps the layout it has and refuses a second one, so the old one goes first.
        // Deleting a layout leaves its widgets alive: they are children of the line's widget. A
        // new line has none yet, and deleting null does nothing.
        delete row->widget->layout();
        if (m_compact) {
            auto* stack = new QVBoxLayout(row->widget);
            stack->setContentsMargins(0, 4, 0, 4);
            for (QWidget* w : {static_cast<QWidget*>(row->level), static_cast<QWidget*>(row->option),
                               static_cast<QWidget*>(row->name), static_cast<QWidget*>(row->titular)})
                stack->addWidget(w);
            stack->addWidget(row->remove, 0, Qt::AlignRight);
        } else {
            auto* line = new QHBoxLayout(row->widget);
            line->setContentsMargins(0, 2, 0, 2);
            line->addWidget(row->level, 3);
            line->addWidget(row->option, 3);
            line->addWidget(row->name, 2);
            line->addWidget(row->titular, 3);
            line->addWidget(row->remove, 0);
        }
    }
    // The same exchange for the edit page, whose four fields survive as children of m_editBody.
    delete m_editBody->layout();
    auto* grid = new QGridLayout(m_editBody);
    grid->setContentsMargins(0, 0, 0, 0);
    if (m_compact) {
        grid->addWidget(m_editLevelCombo, 0, 0);
        grid->addWidget(m_editOptionCombo, 1, 0);
        grid->addWidget(m_editName, 2, 0);
        grid->addWidget(m_editTitularCombo, 3, 0);
    } else {
        grid->addWidget(m_editLevelCombo, 0, 0);
        grid->addWidget(m_editOptionCombo, 0, 1);
        grid->addWidget(m_editName, 0, 2);
        grid->addWidget(m_editTitularCombo, 1, 0, 1, 2);
        // Level, option and name in equal shares whatever their texts ask; the titular takes two.
        for (int column = 0; column < 3; ++column) {
            grid->setColumnStretch(column, 1);
            grid->setColumnMinimumWidth(column, 0);
        }
        for (QWidget* field : {static_cast<QWidget*>(m_editLevelCombo), static_cast<QWidget*>(m_editOptionCombo),
                               static_cast<QWidget*>(m_editName)}) {
            QSizePolicy policy = field->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            field->setSizePolicy(policy);
        }
    }
}

int ClassRoomForm::rowCount() const { return int(m_rows.size()); }

void ClassRoomForm::addRow() {
    if (m_saving) return;
    m_rows.push_back(std::unique_ptr<Row>(makeRow()));
    // Gives the new line its layout; refresh then fills its combos and puts it under the others.
    relayout();
    refresh();
}

void ClassRoomForm::removeRow(int index) {
    // The form keeps at least one line, so the last one cannot be removed.
    if (m_saving || m_rows.size() <= 1 || index < 0 || index >= int(m_rows.size())) return;
    // Deleted later, not now: this can run inside the clicked signal of a button that belongs to
    // this very widget.
    m_rows[index]->widget->deleteLater();
    // Deferred deletion waits for the event loop; hiding takes the line off the screen at once.
    m_rows[index]->widget->hide();
    m_rows.erase(m_rows.begin() + index);
    refresh();
}

// Goes back to add mode with one empty line and no error. The levels, options, teachers and codes
// already fetched stay, so the form can be used again without a new load.
void ClassRoomForm::clear() {
    for (const auto& row : m_rows) {
        row->widget->hide();
        row->widget->deleteLater();
    }
    m_rows.clear();
    m_rows.push_back(std::unique_ptr<Row>(makeRow()));
    m_editMode = false;
    m_editing.reset();
    m_editCode.clear();
    m_editName->clear();
    m_editLevel.reset();
    m_editOption.reset();
    m_editTitular.reset();
    m_formError.reset();
    relayout();
    refresh();
}

// Tries the nested teacher's uuid, then its id, then the reference, then the numeric user id. The
// first two steps follow the order of teachersFrom, so that the result can be found among the
// combo's entries: a teacher with uuid "t-1" and id 7 is "t-1" in both, while a class with only
// userId 7 gives "7".
std::optional<QString> ClassRoomForm::teacherRouteIdFromClassRoom(const ClassRoomModel& room) {
    if (room.teacher) {
        if (QString uuid = textOf(*room.teacher, "uuid"); !uuid.isEmpty()) return uuid;
        if (QString id = textOf(*room.teacher, "id"); !id.isEmpty()) return id;
    }
    if (room.userRef && !room.userRef->isEmpty()) return room.userRef;
    if (room.userId) return QString::number(*room.userId);
    return std::nullopt;
}

// May be called before the lists have arrived: the raw ids stored here are then replaced by
// reconcileEditSelections at the end of the load.
void ClassRoomForm::editClassRoom(const ClassRoomModel& room) {
    m_editing = room;
    m_editMode = true;
    m_editCode = room.code;
    // Setting the text does not emit textEdited, so the title appears as stored, lower case
    // included, until someone types in it.
    m_editName->setText(room.title);
    // An id of 0 counts as no level, and likewise no option, so the combo is left without a
    // selection.
    m_editLevel = room.levelId == 0 ? std::nullopt : std::optional<qint64>(room.levelId);
    m_editOption = room.optionId == 0 ? std::nullopt : std::optional<qint64>(room.optionId);
    m_editTitular = teacherRouteIdFromClassRoom(room);
    // Has no effect while the levels are empty; reconcileEditSelections calls it again once they
    // are in.
    loadEdited();
    refresh();
}

// Makes one entry per teacher out of assignment rows, in the order they come. A teacher with two
// assignments appears once, with the name and address of the first row.
QList<ClassRoomTeacher> ClassRoomForm::teachersFrom(const QList<JsonObject>& assignments) {
    QList<ClassRoomTeacher> out;
    QSet<QString> seen;
    for (const JsonObject& row : assignments) {
        const JsonObject* userMap = JsonParse::field(row, "user").if_object();
        const JsonObject user = userMap ? *userMap : JsonObject();
        QString routeId = textOf(user, "uuid");
        if (routeId.isEmpty()) routeId = textOf(user, "id");
        // Without a route id the teacher could neither be told apart nor sent, so a row with no
        // user, or a user with neither uuid nor id, is left out.
        if (routeId.isEmpty() || seen.contains(routeId)) continue;
        seen.insert(routeId);
        const std::optional<QString> email = JsonParse::asText(user, "email");
        const QString name = PersonNames::userDisplayName(user);
        out << ClassRoomTeacher{routeId, name.isEmpty() ? QStringLiteral("N/A") : name, email};
    }
    return out;
}

QCoro::Task<> ClassRoomForm::loadFormData() {
    QPointer self(this);
    // Without a school the form stays as it is: this comes before the generation is raised, so a
    // load under way is not cut off.
    if (!m_host.degreeSchool()) co_return;
    // Each load takes a number and drops its answer when a later one has started. If load 2 begins
    // while load 1 waits, load 1 finds 2 in m_dataGeneration and returns without touching
    // anything, m_loadingData included, which now belongs to load 2.
    const int generation = ++m_dataGeneration;
    m_loadingData = true;
    m_formError.reset();
    refresh();
    try {
        const std::optional<QString> uuid = co_await m_host.degreeSchoolUuid();
        if (!self || generation != m_dataGeneration) co_return;
        if (!uuid) {
            m_loadingData = false;
            m_formError = QStringLiteral("Impossible de charger les données pour cette section.");
            refresh();
            co_return;
        }
        const QString degreeSchoolId = *uuid;
        const AcademicStructureRemoteDataSource academic;
        const FiltersContextModel context = co_await academic.getFiltersContext(degreeSchoolId);
        if (!self || generation != m_dataGeneration) co_return;
        const UserDegreeAssignmentsRemoteDataSource assignments;
        const QList<JsonObject> teacherRows = co_await assignments.getTeacherAssignmentsByDegreeSchool(degreeSchoolId);
        if (!self || generation != m_dataGeneration) co_return;
        // Codes must be unique in the whole degree school, not only on the listed page.
        const ClassRoomsRemoteDataSource classRooms;
        const QList<ClassRoomModel> schoolClasses = co_await classRooms.getClassRoomsByDegreeSchool(degreeSchoolId);
        if (!self || generation != m_dataGeneration) co_return;
        // Nothing is stored before all the answers are in, so a request that fails leaves the
        // earlier lists whole instead of mixing old and new ones.
        m_levels = context.levels;
        m_options = context.resolvedOptions();
        // When the context yields no option, the page's own filter options are used instead.
        if (m_options.isEmpty()) m_options = m_host.filterOptions();
        m_combinations = context.classCombinations;
        m_teachers = teachersFrom(teacherRows);
        // Codes are kept in sanitized form to be comparable with generated ones: a stored "1re-a"
        // becomes "1REA" and blocks that code.
        m_schoolCodes.clear();
        m_schoolClasses = schoolClasses;
        for (const ClassRoomModel& room : schoolClasses)
            if (QString code = ClassRoomCodes::sanitizeCodePart(room.code); !code.isEmpty()) m_schoolCodes.insert(code);
        m_loadingData = false;
        // Needs m_levels and m_options from above, since it looks the edited class up in them.
        reconcileEditSelections();
    } catch (const std::exception& e) {
        // The late error of an older load must not cover the page of a newer one.
        if (!self || generation != m_dataGeneration) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement des données du formulaire: ") + QString::fromUtf8(e.what()));
        m_formError = UserFacingError::message(e);
        m_loadingData = false;
    }
    refresh();
}

std::optional<std::pair<LevelModel, OptionModel>> ClassRoomForm::classOptionFromClassRoom(
    const ClassRoomModel& room) const {
    return classOptionIn(room, m_levels, m_options);
}

// Both records or nothing: callers do not have to deal with a level without its option.
std::optional<std::pair<LevelModel, OptionModel>> ClassRoomForm::classOptionIn(const ClassRoomModel& room,
                                                                               const QList<LevelModel>& levels,
                                                                               const QList<OptionModel>& options) {
    // The nested record, else the one its reference names, else the one of its id.
    const auto find = [](const auto& nested, const std::optional<QString>& ref, qint64 id,
                         const auto& list) -> std::optional<std::remove_cvref_t<decltype(list.first())>> {
        // A nested record wins even when the lists do not hold it.
        if (nested) return *nested;
        if (ref && !ref->isEmpty()) {
            // A reference can be written in several ways, so each item is tried as its apiUuid,
            // else routeId, and then as its uuid, else its number: "12" finds an item with id 12
            // and no uuid. When nothing matches, the search goes on with the numeric id.
            for (const auto& item : list)
                if (item.apiUuid().value_or(item.routeId()) == *ref ||
                    item.uuid.value_or(QString::number(item.id)) == *ref)
                    return item;
        }
        // 0 stands for no id and is not searched for.
        if (id != 0)
            for (const auto& item : list)
                if (item.id == id) return item;
        return std::nullopt;
    };
    const auto level = find(room.level, room.levelRef, room.levelId, levels);
    const auto option = find(room.option, room.optionRef, room.optionId, options);
    if (!level || !option) return std::nullopt;
    return std::pair{*level, *option};
}

// Puts a class from the server into the shape that saveEdit builds from the fields. Both must
// treat values alike (trimmed title, upper-case code, apiUuid else routeId), or a field nobody
// touched would look changed when the two are compared.
JsonObject ClassRoomForm::bodyOf(const ClassRoomModel& room, const QList<LevelModel>& levels,
                                 const QList<OptionModel>& options) {
    ClassRoomUpdate update;
    update.code = room.code.trimmed().toUpper();
    update.title = room.title.trimmed();
    // When the pair cannot be found, the level and the option are left unset in the update.
    if (const auto pair = classOptionIn(room, levels, options)) {
        update.levelId = pair->first.apiUuid().value_or(pair->first.routeId());
        update.optionId = pair->second.apiUuid().value_or(pair->second.routeId());
    }
    update.userRouteId = teacherRouteIdFromClassRoom(room);
    // Having no titular is stated explicitly, the same way saveEdit does it.
    update.clearUserId = !update.userRouteId;
    return ClassRoomsRemoteDataSource::updateBody(room.uuid.value_or(QString()), update);
}

void ClassRoomForm::loadEdited() {
    // The class as the form shows it, once the lists that name its level and option are in.
    if (m_editMode && m_editing && !m_levels.isEmpty())
        m_edit.load(bodyOf(*m_editing, m_levels, m_options), m_editing->updatedAt);
}

// Swaps the ids set by editClassRoom for those of the records found after a load. If either record
// is missing both choices are emptied, and saveEdit then asks for them; the name and the titular
// are left alone.
void ClassRoomForm::reconcileEditSelections() {
    if (!m_editMode || !m_editing) return;
    const auto pair = classOptionFromClassRoom(*m_editing);
    m_editLevel = pair ? std::optional<qint64>(pair->first.id) : std::nullopt;
    m_editOption = pair ? std::optional<qint64>(pair->second.id) : std::nullopt;
    loadEdited();
}

QList<LevelModel> ClassRoomForm::levelsForForm() const {
    return ClassFormChoices::offeredLevels(m_combinations, m_levels);
}

QList<OptionModel> ClassRoomForm::optionsForFormLevel(std::optional<qint64> levelId) const {
    return ClassFormChoices::offeredOptions(m_combinations, m_levels, m_options, levelId);
}

// Joins the codes of the last load with those of the page's list. The list is reloaded after a
// bulk save while m_schoolCodes is not, so the classes just created are known only through the
// list when refused lines are sent again.
QSet<QString> ClassRoomForm::takenCodes() const {
    QSet<QString> taken = m_schoolCodes;
    for (const ClassRoomModel& room : m_host.listedClasses())
        if (QString code = ClassRoomCodes::sanitizeCodePart(room.code); !code.isEmpty()) taken.insert(code);
    return taken;
}

// Worked out afresh from the lines at each call. The counter and saveBulk both use it, so the
// number on the button is the number of classes that would be sent.
QList<ClassRoomDraft> ClassRoomForm::drafts() const {
    QList<ClassRoomFormRowValues> values;
    for (const auto& row : m_rows) values << row->values();
    return ClassRoomDrafts::collect(values, m_levels, m_options, takenCodes());
}

int ClassRoomForm::draftCount() const { return int(drafts().size()); }

// Describes the known classes for the checks. The key is built like the path in saveEdit, which is
// what lets an edited class be left out of its own checks.
QList<ClassRoomChecks::Placed> ClassRoomForm::placedClasses() const {
    QList<ClassRoomChecks::Placed> out;
    QSet<QString> seen;
    for (const QList<ClassRoomModel>& list : {m_schoolClasses, m_host.listedClasses()})
        for (const ClassRoomModel& room : list) {
            const QString key = room.apiUuid().value_or(room.routeId());
            // A class in both lists is taken once, from the school's list, which comes first.
            if (seen.contains(key)) continue;
            seen.insert(key);
            const auto pair = classOptionFromClassRoom(room);
            // If the level and option cannot be found, the class still counts under its own
            // numeric ids.
            out << ClassRoomChecks::Placed{key, pair ? pair->first.id : room.levelId,
                                           pair ? pair->second.id : room.optionId, room.title,
                                           teacherRouteIdFromClassRoom(room)};
        }
    return out;
}

// Takes (title, teacher route id) pairs and gathers every question into one dialog. With nothing
// to ask it answers true without opening it. The arguments are taken by value because a coroutine
// may outlive references to its caller's objects.
QCoro::Task<bool> ClassRoomForm::confirmTitulars(QList<std::pair<QString, QString>> titled, QString selfKey) {
    QList<ClassRoomChecks::Placed> placed = placedClasses();
    QStringList questions;
    for (const auto& [title, teacher] : titled) {
        // Two lines "A" and "B" for a teacher with no class yet: "A" raises no question and then
        // joins placed, so "B" asks about "A". The "draft:" key of such an entry keeps it apart
        // from an empty selfKey.
        const QStringList elsewhere = ClassRoomChecks::titularOf(placed, teacher, selfKey);
        if (!elsewhere.isEmpty()) {
            // The route id is shown when the teacher is not among those loaded.
            QString name = teacher;
            for (const ClassRoomTeacher& t : std::as_const(m_teachers))
                if (t.routeId == teacher) name = t.name;
            questions << ClassRoomChecks::titularQuestion(name, elsewhere, title);
        }
        // the next lines of one save see this one's titular too
        placed << ClassRoomChecks::Placed{QStringLiteral("draft:") + title, 0, 0, title, teacher};
    }
    if (questions.isEmpty()) co_return true;
    const QString heading = QStringLiteral("Titulaire d'une autre classe");
    const QString text = questions.join(QStringLiteral("\n\n"));
    const QString confirmLabel = QStringLiteral("Confirmer");
    QCoro::Task<bool> answer = Dialogs::confirm(this, heading, text, confirmLabel);
    co_return co_await std::move(answer);
}

QCoro::Task<> ClassRoomForm::save() {
    // The button is disabled during a save, but the Return key in the name field still leads here,
    // so the flag is tested as well.
    if (!m_host.mayManage() || m_saving) co_return;
    if (m_editMode)
        co_await saveEdit();
    else
        co_await saveBulk();
}

// Checks all the lines, asks about titulars, then creates the classes one after another. Full
// success closes the form; otherwise the refused lines stay in it.
QCoro::Task<> ClassRoomForm::saveBulk() {
    QPointer self(this);
    const std::optional<DegreeSchoolModel> degreeSchool = m_host.degreeSchool();
    if (!degreeSchool) {
        SnackBar::error(this, QStringLiteral("Aucun degré scolaire sélectionné"));
        co_return;
    }
    const QList<ClassRoomDraft> list = drafts();
    if (list.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Ajoutez au moins une classe (niveau, option et nom)"));
        co_return;
    }
    const QList<ClassRoomChecks::Placed> placed = placedClasses();
    QList<std::pair<QString, QString>> titled;
    for (const ClassRoomDraft& draft : list) {
        // One name already in use stops the whole batch before anything is sent. Repeats within
        // the form need no check, as drafts() has dropped them.
        if (ClassRoomChecks::namesake(placed, draft.level.id, draft.option.id, draft.title)) {
            SnackBar::error(this, ClassRoomChecks::namesakeMessage(draft.title));
            co_return;
        }
        if (draft.titular) titled.append({draft.title, *draft.titular});
    }
    m_saving = true;  // the question is open: a second click waits for its answer
    QCoro::Task<bool> asking = confirmTitulars(titled, QString());
    const bool go = co_await std::move(asking);
    if (!self) co_return;
    // Lowered so that a refusal leaves the form usable. After a yes it goes up again below with no
    // wait in between, so no click can slip through.
    m_saving = false;
    if (!go) co_return;
    // Each line's client id, taken now: a line edited during the save keeps what was sent.
    QStringList clientUuids;
    // rowIndex was taken before the question, so it relies on the lines being where they were;
    // addRow and removeRow do nothing while m_saving is up.
    for (const ClassRoomDraft& draft : list) clientUuids << m_rows[draft.rowIndex]->clientUuid;
    const QString degreeSchoolId = degreeSchool->apiUuid().value_or(degreeSchool->routeId());
    // A copy held by the coroutine, so the list can still be reloaded if the form is destroyed
    // during the requests.
    const ClassRoomFormHost host = m_host;
    m_saving = true;
    refresh();
    int created = 0;
    int failed = 0;
    QString lastError;
    QStringList createdUuids;
    const ClassRoomsRemoteDataSource source;
    // One request at a time, and a refusal does not stop the lines after it. The loop works on
    // local copies only, so it finishes even when the form is gone.
    for (int i = 0; i < list.size(); ++i) {
        const ClassRoomDraft& draft = list[i];
        const QString code = draft.code.toUpper();
        const QString levelId = draft.level.apiUuid().value_or(draft.level.routeId());
        const QString optionId = draft.option.apiUuid().value_or(draft.option.routeId());
        const QString title = draft.title;
        const std::optional<QString> titular = draft.titular;
        const std::optional<QString> uuid = clientUuids[i];
        try {
            co_await source.createClassRoom(code, degreeSchoolId, levelId, optionId, title, titular, uuid);
            ++created;
            createdUuids << clientUuids[i];
        } catch (const std::exception& e) {
            ++failed;
            // Only the last message is kept; it is shown when no class at all was created.
            lastError = UserFacingError::message(e, QStringLiteral("Une erreur est survenue"));
            Log::error(QStringLiteral("Erreur lors de l'enregistrement de la classe ") + code + QStringLiteral(": ") +
                       QString::fromUtf8(e.what()));
        }
    }
    // Comes before the test of self: the page should list the new classes even without the form.
    co_await host.reloadList();
    if (!self) co_return;
    // Three lines with one refusal give "2 classe(s) enregistrée(s), 1 erreur(s)".
    if (failed == 0)
        SnackBar::success(this, created == 1 ? QStringLiteral("1 classe créée avec succès")
                                             : QString::number(created) + QStringLiteral(" classes créées avec succès"));
    else if (created == 0)
        SnackBar::error(this, QStringLiteral("Erreur lors de l'enregistrement: ") + lastError);
    else
        SnackBar::validation(this, QString::number(created) + QStringLiteral(" classe(s) enregistrée(s), ") +
                                       QString::number(failed) + QStringLiteral(" erreur(s)"));
    m_saving = false;
    if (failed == 0) {
        m_host.close();
        co_return;
    }
    // The created lines leave the form; the refused ones stay to be corrected and sent again.
    if (created > 0) {
        // From the end, so that erasing a line does not shift those still to be visited.
        for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
            // Matched by client id and not by index: a line whose level, option or name changed
            // during the save has a new id and stays in the form.
            if (!createdUuids.contains(m_rows[i]->clientUuid)) continue;
            m_rows[i]->widget->hide();
            m_rows[i]->widget->deleteLater();
            m_rows.erase(m_rows.begin() + i);
        }
        if (m_rows.empty()) m_rows.push_back(std::unique_ptr<Row>(makeRow()));
        // A line made just above has no layout before this.
        relayout();
    }
    refresh();
}

// Checks the fields, asks about a new titular, then lets m_edit compare the entries with the class
// as loaded and as reread, and sends the body that comes out.
QCoro::Task<> ClassRoomForm::saveEdit() {
    QPointer self(this);
    if (!m_host.degreeSchool()) {
        SnackBar::error(this, QStringLiteral("Aucun degré scolaire sélectionné"));
        co_return;
    }
    const QString title = m_editName->text().trimmed();
    if (title.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Veuillez saisir le nom de la classe"));
        co_return;
    }
    // These point into m_levels and m_options, which a load may replace during a wait, so they are
    // read into update before the first co_await.
    const LevelModel* level = ClassFormChoices::findLevelById(m_editLevel, m_levels);
    const OptionModel* option = ClassFormChoices::findOptionById(m_editOption, m_options);
    // A level or option that the lists do not hold cannot be sent: the same request to choose.
    if (!m_editLevel || !m_editOption || !level || !option || !m_editing) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner le niveau et l'option"));
        co_return;
    }
    // A copy, since m_editing can be reset or replaced while this waits.
    const ClassRoomModel room = *m_editing;
    // Serves as the address of the class and as its key in the checks, so that saving it under its
    // own name is not refused.
    const QString path = room.apiUuid().value_or(room.routeId());
    if (ClassRoomChecks::namesake(placedClasses(), level->id, option->id, title, path)) {
        SnackBar::error(this, ClassRoomChecks::namesakeMessage(title));
        co_return;
    }
    const QString uuid = room.uuid.value_or(QString());
    ClassRoomUpdate update;
    update.code = m_editCode.trimmed().toUpper();
    update.title = title;
    update.levelId = level->apiUuid().value_or(level->routeId());
    update.optionId = option->apiUuid().value_or(option->routeId());
    update.userRouteId = m_editTitular;
    // "Aucun enseignant" removes the titular the class had.
    update.clearUserId = !m_editTitular;
    // Asked only for a titular the class did not have: keeping "t-1" raises no question, changing
    // to "t-2" does if "t-2" already has another class.
    if (m_editTitular && m_editTitular != teacherRouteIdFromClassRoom(room)) {
        m_saving = true;  // the question is open: a second click waits for its answer
        const QList<std::pair<QString, QString>> titled{{title, *m_editTitular}};
        QCoro::Task<bool> asking = confirmTitulars(titled, path);
        const bool go = co_await std::move(asking);
        if (!self) co_return;
        m_saving = false;
        if (!go) co_return;
    }
    const ClassRoomFormHost host = m_host;
    m_saving = true;
    refresh();
    try {
        const ClassRoomsRemoteDataSource source;
        // Only what the person changed goes, checked against the class as the server holds it now.
        const EditedRecord::Reread reread = [source, path, levels = m_levels,
                                             options = m_options]() -> QCoro::Task<EditedRecord::Snapshot> {
            // bodyOf reads the nested level, option and teacher first, so the reread asks for them
            // along with the class.
            const QString relations = QStringLiteral("level,option,teacher");
            const ClassRoomModel now = co_await source.getClassRoomById(path, relations);
            co_return EditedRecord::snapshot(bodyOf(now, levels, options), now.updatedAt);
        };
        const QString url = ApiEndpoints::classRoomDetail(ApiId::normalize(path));
        const JsonObject mine = ClassRoomsRemoteDataSource::updateBody(uuid, update);
        // A conflict names the level, the option and the titular as the lists do.
        m_edit.setDescribe([levels = m_levels, options = m_options, teachers = m_teachers](const QString& key,
                                                                                          const Json& value) {
            const QString id = value.is_string() ? JsonValue::toQString(value.get_string()) : QString();
            // An empty value means something for the titular only: the class has none. For the
            // other fields there is no text to give.
            if (id.isEmpty()) return key == QLatin1String("user_id") ? QStringLiteral("Aucun enseignant") : QString();
            if (key == QLatin1String("user_id")) {
                for (const ClassRoomTeacher& t : teachers)
                    if (t.routeId == id) return t.name;
            } else if (key == QLatin1String("level_id")) {
                for (const LevelModel& l : levels)
                    if (l.apiUuid().value_or(l.routeId()) == id) return l.title;
            } else if (key == QLatin1String("option_id")) {
                for (const OptionModel& o : options)
                    if (o.apiUuid().value_or(o.routeId()) == id) return o.title;
            }
            // Reached for an id that the lists do not hold and for fields other than these three.
            return QString();
        });
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return;
        // Without a body nothing is sent, and the form stays open with what was entered.
        if (!body) {
            m_saving = false;
            refresh();
            co_return;
        }
        // Sends what the check returned, not the full set of fields in mine.
        co_await source.updateClassRoom(path, *body);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Classe modifiée avec succès"));
        // m_saving stays up during the reload, so the button is not given back before the list is
        // up to date.
        co_await host.reloadList();
        if (!self) co_return;
        m_saving = false;
        m_host.close();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors de l'enregistrement de la classe: ") + QString::fromUtf8(e.what()));
        SnackBar::error(this, QStringLiteral("Erreur lors de l'enregistrement: ") + UserFacingError::message(e));
    }
    // Only a caught error leads here, the other ways out having returned; the entries stay for
    // another try.
    m_saving = false;
    refresh();
}

void ClassRoomForm::fillLevelCombo(QComboBox* combo, std::optional<qint64> selected) const {
    combo->clear();
    const QList<LevelModel> levels = levelsForForm();
    for (const LevelModel& level : levels) combo->addItem(level.title, QVariant::fromValue(level.id));
    // A level that is not on offer is not found, which gives -1: the combo then shows its
    // placeholder while the stored id is left alone. The ids are wrapped as the same type in
    // addItem and findData, so that they compare equal.
    combo->setCurrentIndex(selected ? combo->findData(QVariant::fromValue(*selected)) : -1);
    combo->setEnabled(!levels.isEmpty());
}

void ClassRoomForm::fillOptionCombo(QComboBox* combo, std::optional<qint64> levelId,
                                    std::optional<qint64> selected) const {
    combo->clear();
    const QList<OptionModel> options = optionsForFormLevel(levelId);
    for (const OptionModel& option : options) combo->addItem(option.title, QVariant::fromValue(option.id));
    combo->setCurrentIndex(selected ? combo->findData(QVariant::fromValue(*selected)) : -1);
    // Without a level there is no option to pick, so the combo stays disabled until one is chosen.
    combo->setEnabled(levelId.has_value() && !options.isEmpty());
}

void ClassRoomForm::fillTeacherCombo(QComboBox* combo, const std::optional<QString>& selected) const {
    combo->clear();
    // Has no data on purpose: that is how the activated handlers tell it from a teacher. It also
    // makes 0 the index for no titular, where the other combos use -1.
    combo->addItem(QStringLiteral("Aucun enseignant"));
    for (const ClassRoomTeacher& teacher : m_teachers) combo->addItem(teacher.name, teacher.routeId);
    const int index = selected ? combo->findData(*selected) : 0;
    combo->setCurrentIndex(index < 0 ? 0 : index);
    combo->setEnabled(!m_saving);
}

void ClassRoomForm::refreshRows() {
    const bool several = m_rows.size() >= 2;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row& row = *m_rows[i];
        const bool first = i == 0;
        row.level->setObjectName(QStringLiteral("rowLevel_%1").arg(i));
        row.option->setObjectName(QStringLiteral("rowOption_%1").arg(i));
        row.name->setObjectName(QStringLiteral("rowName_%1").arg(i));
        row.titular->setObjectName(QStringLiteral("rowTitular_%1").arg(i));
        row.remove->setObjectName(QStringLiteral("rowRemove_%1").arg(i));
        row.level->setPlaceholderText(first ? QStringLiteral("Niveau *") : QStringLiteral("Niveau"));
        row.option->setPlaceholderText(first ? QStringLiteral("Option *") : QStringLiteral("Option"));
        row.name->setPlaceholderText(first ? QStringLiteral("Classe *") : QStringLiteral("Classe"));
        fillLevelCombo(row.level, row.levelId);
        fillOptionCombo(row.option, row.levelId, row.optionId);
        fillTeacherCombo(row.titular, row.titularId);
        row.name->setEnabled(!m_saving);
        // The button keeps its place on a single line, so the fields do not move.
        QSizePolicy keep = row.remove->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        row.remove->setSizePolicy(keep);
        row.remove->setVisible(several);
        row.remove->setEnabled(!m_saving);
        // Only a line not yet shown is added. New lines go to the end of m_rows, so the layout
        // keeps the same order.
        if (m_rowsLayout->indexOf(row.widget) < 0) m_rowsLayout->addWidget(row.widget);
        // A child widget created once its parent is visible stays hidden until it is shown
        // explicitly.
        row.widget->show();
    }
    refreshCounter();
}

// Recounts the complete lines and leaves the fields alone, so it can run at each keystroke without
// disturbing the combos.
void ClassRoomForm::refreshCounter() {
    const int count = draftCount();
    m_counter->setVisible(count >= 1);
    m_counter->setText(classesLabel(count) + QStringLiteral(" à enregistrer"));
    // While saving the ring holds the button's place; its label comes back from refresh().
    if (!m_editMode && !m_saving)
        m_save->setText(count == 0 ? QStringLiteral("Enregistrer les classes")
                                   : QStringLiteral("Enregistrer ") + classesLabel(count));
}

// Repaints the form from its fields and must follow any change of mode, lists, error or m_saving.
// It does not read the combos, so a choice has to be stored before this runs or it is lost.
void ClassRoomForm::refresh() {
    // First, so that a save that ended gives the button back before its label is set again.
    m_saveRing->setBusy(m_saving);
    m_title->setText(m_editMode ? QStringLiteral("Modifier la classe") : QStringLiteral("Ajouter plusieurs classes"));
    // Loading comes before an error, and an error before the fields: m_formError hides them until
    // a new load or clear() resets it.
    if (m_loadingData)
        m_body->setCurrentIndex(0);
    else if (m_formError) {
        m_error->setText(*m_formError);
        m_body->setCurrentIndex(1);
    } else
        m_body->setCurrentWidget(m_editMode ? m_editBody : m_bulkBody);
    if (m_editMode) {
        fillLevelCombo(m_editLevelCombo, m_editLevel);
        fillOptionCombo(m_editOptionCombo, m_editLevel, m_editOption);
        fillTeacherCombo(m_editTitularCombo, m_editTitular);
        if (!m_saving) m_save->setText(QStringLiteral("Modifier"));
    } else {
        // Also sets the save button's label, through refreshCounter.
        refreshRows();
    }
    m_addRow->setEnabled(!m_saving);
    // Stays enabled with no complete line: saveBulk then says what is needed.
    m_save->setEnabled(!m_saving);
}
