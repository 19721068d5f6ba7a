/*
 * Builds the form that creates or edits one evaluation of a course, tied to a period or to an
 * exam, and sends it to the server. The constructor picks the starting kind, period or exam and
 * class from the input, then lays out the fields; later choices go straight into m_periodId,
 * m_examId and m_classRoom, which validate() and save() read. Changing the kind rebuilds the
 * choice box alone. save() is a coroutine: it validates, finds the course's maximum record for the
 * period or exam, then posts a new evaluation or hands the edit to m_edit, which was loaded at
 * construction. It emits saved() and closes on success, and stays open on failure.
 */
#include "features/course_workspace_tabs/presentation/widgets/evaluation_form_dialog.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"

#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include "core/utils/quill_delta.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/quill_editor.h"
#include "core/widgets/save_cancel_row.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CourseWorkspaceLookups;

namespace {

// A named empty weight with static storage: the constructor binds a reference to one of three
// lvalues, and this one stands for a new evaluation.
constexpr std::optional<double> kNoWeight;

// Plain text is forced so that a caption containing markup characters is shown as written.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setWeight(QFont::Medium);
    l->setFont(f);
    return l;
}

// Starts hidden and takes no room until setError() gives it a text. The name becomes the object
// name, by which the label can be found.
QLabel* errorLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: #c62828; font-size: 11px;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// One call both shows and clears: an empty text hides the label, so validate() can run it for a
// field that is right as well as for one that is wrong.
void setError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The maximum of an evaluation (above 0, 1 000 at the most) and its weight (0 to 100 %), read as
// every number of the app: "12.5" and "12,5" alike.
NumericSpec maxSpec() { return NumericSpec::score(1000).withMin(0, true); }
NumericSpec weightSpec() { return NumericSpec::decimal(0, 100, 2); }

}  // namespace

// The client uuid is drawn once per dialog, not per attempt, so pressing the button again after a
// failed creation sends the same uuid.
EvaluationFormDialog::EvaluationFormDialog(EvaluationFormInput input, ApiClient api, QWidget* parent)
    : QDialog(parent), m_input(std::move(input)), m_api(std::move(api)), m_clientUuid(UuidHelper::v4()) {
    setObjectName(QStringLiteral("evaluationFormDialog"));
    m_editMode = m_input.periodEval || m_input.examEval;
    // An edited evaluation fixes the kind, the period one winning if both are given. A new one
    // starts on period, or on exam when there are no periods, even if there are no exams either;
    // buildChoice() then shows its notice.
    if (m_input.periodEval)
        m_kind = Kind::period;
    else if (m_input.examEval)
        m_kind = Kind::exam;
    else
        m_kind = m_input.allPeriods.isEmpty() ? Kind::exam : Kind::period;

    // The nested period is preferred to the bare id, and an id of 0 counts as none. Without a
    // period but with periodId 7, for example, m_periodId becomes 7; with 0 it stays empty.
    if (m_input.periodEval && m_input.periodEval->maxRecord) {
        const MaxPeriodModel& max = *m_input.periodEval->maxRecord;
        if (max.period)
            m_periodId = max.period->id;
        else if (max.periodId != 0)
            m_periodId = max.periodId;
    }
    // The first period is a default for a form that does not edit a period evaluation. An edited
    // one with no known period keeps an empty id, so the combo does not show a period the
    // evaluation was not given.
    if (!m_periodId && !m_input.periodEval && !m_input.allPeriods.isEmpty()) m_periodId = m_input.allPeriods.first().id;
    // Same order for the exam: the nested record, then a non-zero id, then the first exam unless
    // an exam evaluation is being edited.
    if (m_input.examEval && m_input.examEval->maxRecord) {
        const MaxExamModel& max = *m_input.examEval->maxRecord;
        if (max.exam)
            m_examId = max.exam->id;
        else if (max.examId != 0)
            m_examId = max.examId;
    }
    if (!m_examId && !m_input.examEval && !m_input.allExams.isEmpty()) m_examId = m_input.allExams.first().id;
    m_classRoom = m_input.context.resolvedSelectedClassRoom();
    // The context's own selection comes first; the first class of the course is only a fallback,
    // and with no classes m_classRoom stays empty.
    if (!m_classRoom && !m_input.context.classRooms.isEmpty()) m_classRoom = m_input.context.classRooms.first();

    const int windowWidth = parent ? parent->window()->width() : 800;
    switch (ResponsiveHelper::getDeviceType(parent)) {
        case DeviceType::mobile:
            // The product is cut down to whole pixels: a window 410 wide gives 377.2, so the
            // dialog is 377 wide.
            setFixedWidth(int(windowWidth * 0.92));
            break;
        case DeviceType::tablet:
            setFixedWidth(420);
            break;
        default:
            setFixedWidth(460);
            break;
    }

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(8);
    scroll->setWidget(body);
    // Only the fields scroll. The save and cancel row is added to the outer layout further down,
    // so it stays in view however long the form gets.
    outer->addWidget(scroll, 1);

    // Heading
    auto* heading = new QHBoxLayout;
    auto* title =
        new QLabel(m_editMode ? QStringLiteral("Modifier l'évaluation") : QStringLiteral("Nouvelle évaluation"), body);
    title->setObjectName(QStringLiteral("evaluationFormTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    FontScale::scale(tf, 1.2);
    title->setFont(tf);
    auto* close = new QToolButton(body);
    close->setObjectName(QStringLiteral("evaluationFormClose"));
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    heading->addWidget(title, 1);
    heading->addWidget(close);
    column->addLayout(heading);

    // Kind
    if (!m_editMode) {
        column->addWidget(caption(QStringLiteral("Type"), body));
        auto* kinds = new QHBoxLayout;
        kinds->setSpacing(0);
        m_kindPeriod =
            new QPushButton(AppIcons::icon(QStringLiteral("calendar_today")), QStringLiteral("Période"), body);
        m_kindPeriod->setObjectName(QStringLiteral("evaluationKindPeriod"));
        m_kindExam = new QPushButton(AppIcons::icon(QStringLiteral("school")), QStringLiteral("Examen"), body);
        m_kindExam->setObjectName(QStringLiteral("evaluationKindExam"));
        // The group makes the two segments exclusive, so checking one unchecks the other without
        // any code here.
        auto* group = new QButtonGroup(this);
        for (QPushButton* b : {m_kindPeriod, m_kindExam}) {
            b->setCheckable(true);
            b->setProperty("variant", QStringLiteral("segment"));
            group->addButton(b);
            kinds->addWidget(b, 1);
        }
        group->setExclusive(true);
        (m_kind == Kind::period ? m_kindPeriod : m_kindExam)->setChecked(true);
        // Connected to clicked, not toggled: a switch toggles both buttons, which would call
        // setKind() twice, once for the kind being left.
        connect(m_kindPeriod, &QPushButton::clicked, this, [this] { setKind(Kind::period); });
        connect(m_kindExam, &QPushButton::clicked, this, [this] { setKind(Kind::exam); });
        column->addLayout(kinds);
    }

    // Period or exam
    m_choiceBox = new QVBoxLayout;
    m_choiceBox->setSpacing(4);
    column->addLayout(m_choiceBox);
    // The box must already sit in the column: buildChoice() asks it for its parent widget, which a
    // layout has only once it belongs to a widget's layout tree.
    buildChoice();

    // Class
    auto* classBox = new QVBoxLayout;
    classBox->setSpacing(4);
    const CourseWorkspaceContext& ctx = m_input.context;
    // The indicator stands in only while no class is selected. If one is already known, the form
    // shows it without waiting for the rest of the list.
    if (ctx.isLoadingClassRooms && !ctx.selectedClassRoom) {
        classBox->addWidget(new LoadingIndicator(body));
    } else if (!ctx.classRooms.isEmpty() || ctx.selectedClassRoom) {
        classBox->addWidget(caption(QStringLiteral("Classe"), body));
        const auto resolved = ctx.resolvedSelectedClassRoom();
        // A locked class is shown in a read-only field and no combo is built. A locked context
        // whose class does not resolve falls through to the combo, so that one can still be
        // picked.
        if (ctx.classRoomLocked && resolved) {
            auto* field = new QLineEdit(formatClassRoomDisplay(*resolved), body);
            field->setObjectName(QStringLiteral("evaluationClassField"));
            field->setReadOnly(true);
            classBox->addWidget(field);
        } else {
            m_classCombo = new QComboBox(body);
            m_classCombo->setObjectName(QStringLiteral("evaluationClassCombo"));
            // Stays -1 when the current class is not in the list. Qt selects the first item added
            // to an empty combo by itself, so the index is set after the loop, and -1 leaves the
            // combo blank instead of showing a class that was not chosen.
            int current = -1;
            for (int i = 0; i < ctx.classRooms.size(); ++i) {
                m_classCombo->addItem(formatClassRoomDisplay(ctx.classRooms[i]));
                if (m_classRoom && ctx.classRooms[i].routeId() == m_classRoom->routeId()) current = i;
            }
            m_classCombo->setCurrentIndex(current);
            // activated fires for the user's choice only, so setting the index above does not
            // announce a class. The member is updated before the signal, so a listener sees the
            // form already on the new class.
            connect(m_classCombo, &QComboBox::activated, this, [this](int index) {
                if (index < 0 || index >= m_input.context.classRooms.size()) return;
                m_classRoom = m_input.context.classRooms[index];
                emit classRoomChosen(*m_classRoom);
            });
            classBox->addWidget(m_classCombo);
            m_classError = errorLabel("evaluationClassError", body);
            classBox->addWidget(m_classError);
        }
    } else {
        auto* note = new QLabel(QStringLiteral("Aucune classe disponible pour ce cours."), body);
        note->setObjectName(QStringLiteral("evaluationNoClass"));
        note->setFrameShape(QFrame::StyledPanel);
        note->setWordWrap(true);
        note->setMargin(8);
        classBox->addWidget(note);
    }
    column->addLayout(classBox);

    // Title
    const QString existingTitle = m_input.periodEval ? m_input.periodEval->title
                                  : m_input.examEval ? m_input.examEval->title
                                                     : QString();
    column->addWidget(caption(QStringLiteral("Titre"), body));
    m_title = new QLineEdit(existingTitle, body);
    m_title->setObjectName(QStringLiteral("evaluationTitleField"));
    m_title->setPlaceholderText(QStringLiteral("Ex: Contrôle de Mathématiques"));
    column->addWidget(m_title);
    m_titleError = errorLabel("evaluationTitleError", body);
    column->addWidget(m_titleError);

    // Statement
    column->addWidget(caption(QStringLiteral("Description (optionnel)"), body));
    auto* frame = new QFrame(body);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_statement = new QuillEditor(frame);
    m_statement->setObjectName(QStringLiteral("evaluationStatementEditor"));
    m_statement->setEditorHeight(72, 120);
    const std::optional<QString> question = m_input.periodEval ? m_input.periodEval->question
                                            : m_input.examEval ? m_input.examEval->question
                                                               : std::nullopt;
    m_statement->setDelta(question.value_or(QString()));
    frameLayout->addWidget(m_statement);
    column->addWidget(frame);

    // Maximum and weight
    auto* numbers = new QHBoxLayout;
    auto* maxColumn = new QVBoxLayout;
    maxColumn->addWidget(caption(QStringLiteral("Score max"), body));
    const std::optional<double> existingMax = m_input.periodEval ? std::optional(m_input.periodEval->max)
                                              : m_input.examEval ? std::optional(m_input.examEval->max)
                                                                 : std::nullopt;
    // A new evaluation leaves the field empty. The 20 shown in it is a placeholder, not a value:
    // saving without typing anything is refused as required.
    m_max = new QLineEdit(existingMax ? formatDecimal(*existingMax) : QString(), body);
    m_max->setObjectName(QStringLiteral("evaluationMaxField"));
    m_max->setPlaceholderText(QStringLiteral("20"));
    // The spec stays with the field: later reads and error checks pass only the line edit and get
    // these same limits.
    NumericField::attach(m_max, maxSpec());
    maxColumn->addWidget(m_max);
    m_maxError = errorLabel("evaluationMaxError", body);
    maxColumn->addWidget(m_maxError);
    // A maximum that does not read is said on its own line as it is typed.
    NumericField::showMessagesWith(m_max, [this](const QString& message) { setError(m_maxError, message); });
    auto* weightColumn = new QVBoxLayout;
    weightColumn->addWidget(caption(QStringLiteral("Poids %"), body));
    // The weight the evaluation holds is shown, so that saving it again keeps it.
    const std::optional<double>& weight = m_input.periodEval ? m_input.periodEval->weight
                                          : m_input.examEval ? m_input.examEval->weight
                                                             : kNoWeight;
    const QString existingWeight = weight.has_value() ? formatDecimal(weight.value()) : QString();
    m_weight = new QLineEdit(existingWeight, body);
    m_weight->setObjectName(QStringLiteral("evaluationWeightField"));
    m_weight->setPlaceholderText(QStringLiteral("Optionnel"));
    NumericField::attach(m_weight, weightSpec());
    weightColumn->addWidget(m_weight);
    // Takes up the height the maximum's error label adds to the column beside it, so both captions
    // and fields stay level when that label appears.
    weightColumn->addStretch(1);
    numbers->addLayout(maxColumn, 1);
    numbers->addLayout(weightColumn, 1);
    column->addLayout(numbers);
    column->addStretch(1);

    // Buttons
    const SaveCancelRow buttons =
        addSaveCancelRow(outer, this,
                         {QStringLiteral("evaluationFormCancel"), QStringLiteral("evaluationFormSave"),
                          m_editMode ? QStringLiteral("Modifier") : QStringLiteral("Créer")});
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = buttons.save;
    m_saveRing = new BusyButtonRing(m_save, 16, 2);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // save() returns here at its first wait, so the button can be pressed again while a
        // request runs. Without this guard a second press would start a second request.
        if (m_saving) return;
        save();
    });
    if (m_editMode) {
        // What a save compares with: the evaluation as loaded, and as the fields give it back.
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("question"), QStringLiteral("Description")},
                          {QStringLiteral("max"), QStringLiteral("Score max")},
                          {QStringLiteral("weight"), QStringLiteral("Poids %")}});
        // A question is held as an editor delta, which is not readable as it stands. It is turned
        // into its plain text, and one with no text becomes "(vide)". An empty result for the
        // other keys means there is no special wording for them.
        m_edit.setDescribe([](const QString& key, const Json& value) {
            if (key != QLatin1String("question") || !value.is_string()) return QString();
            const QString text = QuillDelta::plainText(JsonValue::toQString(value.get_string())).trimmed();
            return text.isEmpty() ? QStringLiteral("(vide)") : text;
        });
        if (m_input.periodEval) m_edit.load(bodyOf(*m_input.periodEval), m_input.periodEval->updatedAt);
        if (m_input.examEval) m_edit.load(bodyOf(*m_input.examEval), m_input.examEval->updatedAt);
        // Must come after the fields are filled and the record is loaded. The editor may write
        // back the same text as a different delta, so the form's own first output is recorded too;
        // otherwise an untouched question could look changed.
        m_edit.shown(payloadNow());
    }
}

// Reads the form under the same four keys as bodyOf(), so the two can be compared key by key. A
// maximum or weight that does not read is left out, not sent as null or 0.
JsonObject EvaluationFormDialog::payloadNow() const {
    JsonObject payload;
    payload["title"] = JsonValue::fromQString(m_title->text());
    payload["question"] = JsonValue::fromQString(m_statement->delta());
    if (const NumberRead max = NumericField::read(m_max); max.ok()) payload["max"] = *max.value;
    if (const NumberRead weight = NumericField::read(m_weight); weight.ok()) payload["weight"] = *weight.value;
    return payload;
}

// Works for period and exam evaluations alike, as both have these four fields. It serves the
// record loaded at construction and the one read again before an edit is sent, so both snapshots
// have the same shape. A missing question becomes an empty string, while a missing weight leaves
// its key out: a weight of 25 gives "weight": 25, no weight gives no "weight" at all.
template <typename Record>
JsonObject EvaluationFormDialog::bodyOf(const Record& evaluation) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(evaluation.title);
    body["question"] = JsonValue::fromQString(evaluation.question.value_or(QString()));
    body["max"] = evaluation.max;
    if (evaluation.weight) body["weight"] = *evaluation.weight;
    return body;
}

// Fills the choice box for the current kind, at construction and at each switch. It reads
// m_periodId and m_examId to select the entry, so setKind() sets them first.
void EvaluationFormDialog::buildChoice() {
    QWidget* body = m_choiceBox->parentWidget();
    LayoutClearing::deleteLater(m_choiceBox);
    // The old widgets are on their way to deletion, so their pointers are dropped at once. At most
    // one of the three is set again below, and validate() relies on that to know whether there is
    // a combo to choose from.
    m_periodCombo = nullptr;
    m_examCombo = nullptr;
    m_noChoice = nullptr;
    const bool period = m_kind == Kind::period;
    if (period ? m_input.allPeriods.isEmpty() : m_input.allExams.isEmpty()) {
        m_noChoice = new QLabel(
            period ? QStringLiteral("Aucune période disponible.") : QStringLiteral("Aucun examen disponible."), body);
        m_noChoice->setObjectName(QStringLiteral("evaluationNoChoice"));
        m_noChoice->setStyleSheet(QStringLiteral("color: #ef6c00;"));
        m_choiceBox->addWidget(m_noChoice);
    } else {
        m_choiceBox->addWidget(caption(period ? QStringLiteral("Période") : QStringLiteral("Examen"), body));
        auto* combo = new QComboBox(body);
        // An id that matches no entry leaves -1, hence a blank combo. With ids 4, 7 and 9 and a
        // current id of 7, the index becomes 1.
        int current = -1;
        if (period) {
            combo->setObjectName(QStringLiteral("evaluationPeriodCombo"));
            for (int i = 0; i < m_input.allPeriods.size(); ++i) {
                combo->addItem(AppIcons::icon(QStringLiteral("calendar_today")),
                               periodOrExamLabel(m_input.allPeriods[i]));
                if (m_periodId && m_input.allPeriods[i].id == *m_periodId) current = i;
            }
            connect(combo, &QComboBox::activated, this, [this](int i) {
                if (i >= 0 && i < m_input.allPeriods.size()) m_periodId = m_input.allPeriods[i].id;
            });
            m_periodCombo = combo;
        } else {
            combo->setObjectName(QStringLiteral("evaluationExamCombo"));
            for (int i = 0; i < m_input.allExams.size(); ++i) {
                combo->addItem(AppIcons::icon(QStringLiteral("school")), examLabel(m_input.allExams[i]));
                if (m_examId && m_input.allExams[i].id == *m_examId) current = i;
            }
            connect(combo, &QComboBox::activated, this, [this](int i) {
                if (i >= 0 && i < m_input.allExams.size()) m_examId = m_input.allExams[i].id;
            });
            m_examCombo = combo;
        }
        combo->setCurrentIndex(current);
        combo->setEnabled(!m_editMode);  // the period or exam of an evaluation never changes
        m_choiceBox->addWidget(combo);
    }
    // The error label lives in the box and was cleared with the rest, so it is made anew in both
    // cases; validate() writes to it even when there is nothing to choose.
    m_choiceError = errorLabel("evaluationChoiceError", body);
    m_choiceBox->addWidget(m_choiceError);
}

// If the new kind has no entries, neither id changes: going to exam with no exams leaves m_examId
// empty, the box shows its notice and save() stops with a message.
void EvaluationFormDialog::setKind(Kind kind) {
    m_kind = kind;
    // A switch always starts again on the first entry of the new kind.
    if (kind == Kind::period && !m_input.allPeriods.isEmpty()) {
        m_periodId = m_input.allPeriods.first().id;
        m_examId.reset();
    }
    if (kind == Kind::exam && !m_input.allExams.isEmpty()) {
        m_examId = m_input.allExams.first().id;
        m_periodId.reset();
    }
    // Comes last, since the new combo selects its entry from the ids just set.
    buildChoice();
}

// Sets the flag that blocks a second press and the ring together, so the button's look and its
// behaviour cannot differ.
void EvaluationFormDialog::setSaving(bool saving) {
    m_saving = saving;
    // While saving, a small ring stands in place of the button's text.
    m_saveRing->setBusy(saving);
}

// Goes through every field without stopping at the first mistake, so all the inline messages
// appear together and those of corrected fields are cleared. The result is true only if nothing
// was wrong.
bool EvaluationFormDialog::validate() {
    bool ok = true;
    const bool period = m_kind == Kind::period;
    // Reported here only when a combo exists. With an empty list the box already shows its notice,
    // and save() makes the final check on the id.
    if ((period && m_periodCombo && !m_periodId) || (!period && m_examCombo && !m_examId)) {
        setError(m_choiceError, period ? QStringLiteral("Veuillez sélectionner une période")
                                       : QStringLiteral("Veuillez sélectionner un examen"));
        ok = false;
    } else {
        setError(m_choiceError, {});
    }
    // Only the combo can be left without a class here. When none was built, a creation checks
    // m_classRoom again before it sends anything.
    if (m_classCombo) {
        const bool missing = !m_classRoom;
        setError(m_classError, missing ? QStringLiteral("Veuillez sélectionner une classe") : QString());
        ok = ok && !missing;
    }
    const bool noTitle = m_title->text().isEmpty();
    setError(m_titleError, noTitle ? QStringLiteral("Veuillez entrer un titre") : QString());
    ok = ok && !noTitle;
    // An empty maximum is told apart from a wrong one: the first is "Requis", while a value such
    // as 0, which must be exceeded, gets the number field's own message.
    if (m_max->text().trimmed().isEmpty()) {
        setError(m_maxError, QStringLiteral("Requis"));
        ok = false;
    } else if (const QString error = NumericField::error(m_max); !error.isEmpty()) {
        setError(m_maxError, error);
        ok = false;
    } else {
        setError(m_maxError, {});
    }
    // The weight has no error label of its own, so its message goes to a snack bar, and only once
    // the other fields are right: one problem is announced at a time, after the inline ones.
    if (const QString error = NumericField::error(m_weight); ok && !error.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("« Poids % » : ") + error);
        ok = false;
    }
    return ok;
}

// Everything up to setSaving(true) runs without waiting, so a refused form returns at once and the
// button never turns busy.
QCoro::Task<> EvaluationFormDialog::save() {
    if (!validate()) co_return;
    const bool period = m_kind == Kind::period;
    // Reached without a period when the list is empty, since validate() has no combo to complain
    // about then. It also guards the dereference of the id below.
    if (period && !m_periodId) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner une période"));
        co_return;
    }
    if (!period && !m_examId) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner un examen"));
        co_return;
    }

    // The maximum record must exist for an edit as well as for a creation, but only a creation
    // sends its reference.
    QString maxRef;
    if (period) {
        const auto max = findMaxPeriodForPeriodId(*m_periodId, m_input.allPeriods, m_input.maxPeriods);
        if (!max) {
            // The advice depends on what the course has: no maximum for any period means they must
            // be added first, while some maxima without this period means only this one is to be
            // linked. Nothing has been sent at this point.
            SnackBar::validation(
                this, QStringLiteral("Cette période n'est pas configurée pour ce cours. ") +
                          (m_input.maxPeriods.isEmpty()
                               ? QStringLiteral("Ajoutez d'abord les notes maximales dans l'onglet « Pondération ».")
                               : QStringLiteral("Associez cette période au cours dans l'onglet « Pondération ».")));
            co_return;
        }
        // The uuid is preferred as the reference, with the route id when the record has none.
        maxRef = max->apiUuid().value_or(max->routeId());
    } else {
        const auto max = findMaxExamForExamId(*m_examId, m_input.allExams, m_input.maxExams);
        if (!max) {
            SnackBar::validation(
                this, QStringLiteral("Cet examen n'est pas configuré pour ce cours. ") +
                          (m_input.maxExams.isEmpty()
                               ? QStringLiteral("Ajoutez d'abord les notes maximales dans l'onglet « Pondération ».")
                               : QStringLiteral("Associez cet examen au cours dans l'onglet « Pondération ».")));
            co_return;
        }
        maxRef = max->apiUuid().value_or(max->routeId());
    }

    // The dialog can be closed and destroyed while a request is awaited. After a wait, this
    // pointer is tested before any member is touched.
    QPointer self(this);
    setSaving(true);
    try {
        JsonObject payload;
        payload["title"] = JsonValue::fromQString(m_title->text());
        payload["question"] = JsonValue::fromQString(m_statement->delta());
        // Dereferenced without a test because validate() has just accepted the field, and nothing
        // has been awaited since, so the text cannot have changed in between.
        payload["max"] = *NumericField::read(m_max).value;
        if (const NumberRead weight = NumericField::read(m_weight); weight.ok()) payload["weight"] = *weight.value;

        // A copy held by the coroutine itself, so the requests do not depend on the dialog's
        // member while they are awaited.
        const ApiClient api = m_api;
        if (m_editMode) {
            const QString reference = m_input.periodEval
                                          ? m_input.periodEval->apiUuid().value_or(m_input.periodEval->routeId())
                                          : m_input.examEval->apiUuid().value_or(m_input.examEval->routeId());
            // Only what the person changed goes, checked against the evaluation as the server holds it now.
            const auto refOf = [](const std::optional<QString>& ref, qint64 id) { return ref.value_or(QString::number(id)); };
            // Taken from the evaluation itself, not from the class chosen in the form, so the
            // reread looks in the list where the evaluation is kept. Without a reference the
            // number is used: a classRoomId of 12 gives "12".
            QString room, course, year;
            const auto refsOf = [&](const auto& e) {
                room = refOf(e.classRoomRef, e.classRoomId);
                course = refOf(e.courseRef, e.courseId);
                year = refOf(e.schoolYearRef, e.schoolYearId);
            };
            if (m_input.periodEval) refsOf(*m_input.periodEval);
            else refsOf(*m_input.examEval);
            EditedRecord::Reread reread;
            EditedRecord::Put put;
            QString url;
            if (period) {
                const PeriodEvaluationsRemoteDataSource remote(api);
                // Everything is captured by value: the data source is local to this block, which
                // ends before the two functions are handed to m_edit.
                reread = [remote, room, course, year, reference]() -> QCoro::Task<EditedRecord::Snapshot> {
                    // The current version is found by listing the evaluations of that class,
                    // course and year. The match must build its reference as the one above was
                    // built, uuid first and then route id, or an existing evaluation would pass
                    // for a deleted one.
                    const QList<PeriodEvaluationModel> all = co_await remote.list(room, course, year);
                    for (const PeriodEvaluationModel& now : all)
                        if (now.apiUuid().value_or(now.routeId()) == reference)
                            co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
                    throw ApiException(QStringLiteral("Cette évaluation n'existe plus"));
                };
                put = [remote, reference](JsonObject body) -> QCoro::Task<> {
                    co_await remote.updatePeriodEvaluation(reference, std::move(body));
                };
                url = ApiEndpoints::updatePeriodEvaluation(ApiId::normalize(reference));
            } else {
                // The exam branch mirrors the period one with its own data source and endpoint; a
                // change to how one rereads or sends belongs in the other too.
                const ExamEvaluationsRemoteDataSource remote(api);
                reread = [remote, room, course, year, reference]() -> QCoro::Task<EditedRecord::Snapshot> {
                    const QList<ExamEvaluationModel> all = co_await remote.list(room, course, year);
                    for (const ExamEvaluationModel& now : all)
                        if (now.apiUuid().value_or(now.routeId()) == reference)
                            co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
                    throw ApiException(QStringLiteral("Cette évaluation n'existe plus"));
                };
                put = [remote, reference](JsonObject body) -> QCoro::Task<> {
                    co_await remote.updateExamEvaluation(reference, std::move(body));
                };
                url = ApiEndpoints::updateExamEvaluation(ApiId::normalize(reference));
            }
            const bool sent = co_await m_edit.save(this, url, payload, reread, put);
            if (!self) co_return;
            // A save that reports nothing sent is not an error: the ring goes away and the form
            // stays open with its fields as they are, without saved() being emitted.
            if (!sent) {
                setSaving(false);
                co_return;
            }
        } else {
            const CourseWorkspaceContext& ctx = m_input.context;
            // These missing pieces are thrown, not returned on, so they leave through the catch
            // below, which takes the ring away and shows the message.
            if (!ctx.degreeSchool)
                throw ApiException(QStringLiteral("Section scolaire (degree school) non disponible"));
            if (!ctx.currentSchoolYear) throw ApiException(QStringLiteral("Année scolaire en cours non disponible"));
            // Can happen when no class combo was built, for instance while the classes are still
            // loading, because validate() checks the class only through the combo.
            if (!m_classRoom)
                throw ApiException(QStringLiteral("Veuillez sélectionner une classe pour cette évaluation"));
            payload["course_id"] = JsonValue::fromQString(ctx.courseIdForApi());
            payload["degree_school_id"] = JsonValue::fromQString(ctx.degreeSchoolIdForApi());
            payload["class_room_id"] = JsonValue::fromQString(m_classRoom->apiUuid().value_or(m_classRoom->routeId()));
            payload["school_year_id"] = JsonValue::fromQString(ctx.currentSchoolYear->routeId());
            // The key follows the kind, so the payload names either the maximum period or the
            // maximum exam, never both.
            payload[period ? "max_period_id" : "max_exam_id"] = JsonValue::fromQString(ApiId::normalize(maxRef));
            payload["uuid"] = JsonValue::fromQString(m_clientUuid);
            const JsonObject body = ApiId::normalizePayload(payload);
            if (period)
                co_await PeriodEvaluationsRemoteDataSource(api).createPeriodEvaluation(body);
            else
                co_await ExamEvaluationsRemoteDataSource(api).createExamEvaluation(body);
        }
        if (!self) co_return;
        setSaving(false);
        // Emitted before the dialog closes, with true for a creation and false for an edit.
        emit saved(!m_editMode);
        accept();
    } catch (const std::exception& e) {
        // Tested first because the exception may arrive after the dialog is gone, when there is no
        // button to reset and nowhere to show a message.
        if (!self) co_return;
        Log::warning(QStringLiteral("[EvaluationForm] Échec de l'enregistrement de l'évaluation: %1")
                         .arg(QString::fromUtf8(e.what())));
        // The button is freed before the message appears, so the person can correct the form and
        // try again; the fields keep what was typed.
        setSaving(false);
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
}
