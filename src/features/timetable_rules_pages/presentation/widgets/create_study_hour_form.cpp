/*
 * Runs as one of two cards, fixed at construction: with an hour it edits that hour in labelled
 * fields, without one it creates several hours from a list of row widgets. Edits to the rows call
 * refresh(), which recounts the complete rows through collectBulkDrafts(), the same function that
 * supplies what is sent. save() validates, finds the selected section, raises m_saving and hands
 * over to saveEdit() or saveBulk(). While m_saving is up, rows cannot be added or removed and
 * times cannot be picked. Each coroutine checks a QPointer to the card after waiting, before it
 * touches members again.
 */
#include "features/timetable_rules_pages/presentation/widgets/create_study_hour_form.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/utils/api_id.h"
#include "core/network/api_exception.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"
#include "core/utils/time_format.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/time_picker.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QToolButton>

namespace {

// Compared with the width of the row itself, not of the window: at 719 px the fields are stacked,
// at 720 they share a line.
constexpr int kOneLineFrom = 720;

QLabel* smallLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* errorLine(const QString& name, QWidget* parent) {
    QLabel* label = smallLabel(QString(), parent, name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Passing no error empties and hides the line, so a validation pass also clears messages left by
// the previous one.
void showError(QLabel* label, const std::optional<QString>& error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

// A read-only field whose click opens the time picker.
class ClickFilter : public QObject {
public:
    // The field is the parent of the filter, so the filter lives exactly as long as the field it
    // watches.
    ClickFilter(QLineEdit* field, std::function<void()> onClick)
        : QObject(field), m_field(field), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A filter still receives mouse events for a disabled widget, so the enabled test is what
        // keeps the picker closed during a save. The handled release is swallowed; other events go
        // on to the field.
        if (event->type() == QEvent::MouseButtonRelease && m_field->isEnabled()) {
            m_onClick();
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_field;
    std::function<void()> m_onClick;
};

QLineEdit* timeField(const QString& name, QWidget* parent, std::function<void()> onClick) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // Text comes from the picker or from code, not from typing. The field therefore holds either
    // nothing or an hour that was set through setText().
    field->setReadOnly(true);
    field->setPlaceholderText(QStringLiteral("HH:MM"));
    field->installEventFilter(new ClickFilter(field, std::move(onClick)));
    return field;
}

constexpr StaticText kEndBeforeStart = u"L'heure de fin doit suivre l'heure de début.";

// Minutes since midnight, so two times compare as plain numbers: "08:30" gives 8 * 60 + 30 = 510.
// Text that does not parse gives no value rather than 0, which would mean midnight.
std::optional<int> minutesOf(const QString& text) {
    const std::optional<TimeOfDay> time = TimeFormat::parse(text);
    if (!time) return std::nullopt;
    return time->hour * 60 + time->minute;
}

}  // namespace

// One field of the edit card: from 480 px its label in a column 200 wide, a colon, then the
// field; narrower, the label above the field. A check's message stays under the field.
class LabeledFieldRow : public QWidget {
public:
    // The error label may be null for a field without a check. The label and the field are
    // required, since arrange() uses them without a test. All of them become children of this row.
    LabeledFieldRow(QLabel* label, QWidget* field, QLabel* error, QWidget* parent)
        : QWidget(parent), m_label(label), m_field(field), m_error(error) {
        m_colon = smallLabel(QStringLiteral(":"), this);
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 2, 0, 2);
        for (QWidget* w : std::initializer_list<QWidget*>{m_label, m_field, m_error})
            if (w) w->setParent(this);
        // Starts stacked so the grid is filled before the first resize event, which then picks the
        // layout for the real width.
        arrange(false);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange(event->size().width() >= kLabelColumnFrom);
    }

private:
    static constexpr int kLabelColumnFrom = 480;
    static constexpr int kLabelColumn = 200;

    void arrange(bool beside) {
        // Resize events come in streams while a window is dragged; the grid is rebuilt only when
        // the 480 px limit is crossed. m_arranged lets the first call through, when m_beside is
        // already false.
        if (m_arranged && beside == m_beside) return;
        m_arranged = true;
        m_beside = beside;
        for (QWidget* w : std::initializer_list<QWidget*>{m_label, m_colon, m_field, m_error})
            if (w) m_grid->removeWidget(w);
        // Stretch belongs to the column and survives the removal of its widgets. Without this
        // reset, the empty column 2 would still claim width after a switch to the stacked layout.
        m_grid->setColumnStretch(2, 0);
        m_grid->setColumnStretch(0, 0);
        if (beside) {
            m_label->setFixedWidth(kLabelColumn);
            m_colon->show();
            m_grid->addWidget(m_label, 0, 0);
            m_grid->addWidget(m_colon, 0, 1);
            m_grid->addWidget(m_field, 0, 2);
            // Second line of the field's own column, so the message lines up with the field and
            // not with the label.
            if (m_error) m_grid->addWidget(m_error, 1, 2);
            m_grid->setColumnStretch(2, 1);
        } else {
            // setFixedWidth() set both the minimum and the maximum, so both must be released or
            // the label would stay 200 wide above the field.
            m_label->setMinimumWidth(0);
            m_label->setMaximumWidth(QWIDGETSIZE_MAX);
            m_colon->hide();
            m_grid->addWidget(m_label, 0, 0);
            m_grid->addWidget(m_field, 1, 0);
            if (m_error) m_grid->addWidget(m_error, 2, 0);
            m_grid->setColumnStretch(0, 1);
        }
    }

    QLabel* m_label;
    QWidget* m_field;
    QLabel* m_error;
    QLabel* m_colon;
    QGridLayout* m_grid;
    bool m_arranged = false;
    bool m_beside = false;
};

// One bulk row: one line from 720 px, else the fields stacked under their labels.
class StudyHourRowWidget : public QWidget {
public:
    StudyHourRowWidget(std::function<void(QLineEdit*, QString)> pick, std::function<void()> changed,
                       std::function<void(StudyHourRowWidget*)> remove, QWidget* parent)
        : QWidget(parent) {
        title = new QLineEdit(this);
        title->setObjectName(QStringLiteral("rowTitle"));
        title->setPlaceholderText(QStringLiteral("Ex: Première heure"));
        abbreviation = new QLineEdit(this);
        abbreviation->setObjectName(QStringLiteral("rowAbbreviation"));
        abbreviation->setPlaceholderText(QStringLiteral("1H"));
        // The lambda reads the member when the click happens, so it may name start although the
        // assignment is still under way here.
        start = timeField(QStringLiteral("rowStart"), this,
                          [this, pick] { pick(start, QStringLiteral("Heure de début")); });
        end = timeField(QStringLiteral("rowEnd"), this, [this, pick] { pick(end, QStringLiteral("Heure de fin")); });
        kind = new QComboBox(this);
        kind->setObjectName(QStringLiteral("rowKind"));
        // The second argument is the value sent as the slot kind; the first is only the text
        // shown.
        kind->addItem(QStringLiteral("Cours"), QStringLiteral("instruction"));
        kind->addItem(QStringLiteral("Pause"), QStringLiteral("break"));
        removeButton = HomeIconButton::create(QStringLiteral("rowRemove"), QStringLiteral("close"),
                                              QStringLiteral("Retirer"), {}, this, QColor(), 20);
        QObject::connect(removeButton, &QToolButton::clicked, this, [this, remove] { remove(this); });
        for (QLineEdit* edit : {title, abbreviation, start, end})
            QObject::connect(edit, &QLineEdit::textChanged, this, [changed] { changed(); });
        // Connected after the items were added, because adding the first item to an empty combo
        // box changes its index and would call back while the row is still being built.
        QObject::connect(kind, &QComboBox::currentIndexChanged, this, [changed] { changed(); });
        heading = smallLabel(QString(), this);
        titleLabel = smallLabel(QString(), this);
        abbreviationLabel = smallLabel(QStringLiteral("ABRÉVIATION"), this);
        startLabel = smallLabel(QStringLiteral("DÉBUT *"), this);
        endLabel = smallLabel(QStringLiteral("FIN *"), this);
        kindLabel = smallLabel(QStringLiteral("TYPE"), this);
        for (QLabel* label : {heading, titleLabel, abbreviationLabel, startLabel, endLabel, kindLabel})
            label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 600;"));
        grid = new QGridLayout(this);
        grid->setContentsMargins(0, 4, 0, 4);
        arrange(false);
    }

    // Called again for every row after an add or a removal, so numbers and object names stay
    // without gaps: when row 2 of 3 goes, the old row 3 becomes "studyHourRow_2". The star marks
    // the title of the first row alone.
    void setNumber(int n, bool first) {
        setObjectName(QStringLiteral("studyHourRow_%1").arg(n));
        heading->setText(QString::number(n) + QStringLiteral(". HEURE"));
        titleLabel->setText(QString::number(n) + QStringLiteral(". TITRE") +
                            (first ? QStringLiteral(" *") : QString()));
    }
    void setRemovable(bool removable) {
        // A lone row keeps the button's room so the fields do not shift.
        removeButton->setVisible(true);
        QSizePolicy policy = removeButton->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        removeButton->setSizePolicy(policy);
        removeButton->setVisible(removable);
    }
    // Disabling the time fields also blocks the picker, whose click filter tests isEnabled().
    void setBusy(bool busy) {
        for (QWidget* w : std::initializer_list<QWidget*>{title, abbreviation, start, end, kind}) w->setEnabled(!busy);
        removeButton->setEnabled(!busy);
    }

    QLineEdit* title;
    QLineEdit* abbreviation;
    QLineEdit* start;
    QLineEdit* end;
    QComboBox* kind;
    QToolButton* removeButton;
    std::optional<QString> clientUuid;  // kept until this row is created

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange(event->size().width() >= kOneLineFrom);
    }

private:
    void arrange(bool oneLine) {
        // Same guard as in LabeledFieldRow: nothing is moved until the width crosses the limit,
        // except on the first call.
        if (m_arranged && oneLine == m_oneLine) return;
        m_arranged = true;
        m_oneLine = oneLine;
        for (QWidget* w :
             std::initializer_list<QWidget*>{heading, titleLabel, abbreviationLabel, startLabel, endLabel, kindLabel,
                                             title, abbreviation, start, end, kind, removeButton})
            grid->removeWidget(w);
        // Covers every column used by either layout, 0 to 6, so no stretch from the previous
        // arrangement remains.
        for (int c = 0; c < 8; ++c) grid->setColumnStretch(c, 0);
        if (oneLine) {
            heading->show();
            for (QLabel* l : {titleLabel, abbreviationLabel, startLabel, endLabel, kindLabel}) l->hide();
            grid->addWidget(heading, 0, 0);
            const QList<QWidget*> fields{title, abbreviation, start, end, kind};
            // Shares of the spare width, 12 in all: the title gets 4 of 12, a third, and each
            // other field a sixth. The heading and the remove button have no stretch.
            const int stretch[] = {4, 2, 2, 2, 2};
            for (int i = 0; i < fields.size(); ++i) {
                grid->addWidget(fields[i], 0, i + 1);
                grid->setColumnStretch(i + 1, stretch[i]);
            }
            grid->addWidget(removeButton, 0, 6);
        } else {
            heading->hide();
            const QList<QLabel*> labels{titleLabel, abbreviationLabel, startLabel, endLabel, kindLabel};
            const QList<QWidget*> fields{title, abbreviation, start, end, kind};
            for (int i = 0; i < fields.size(); ++i) {
                labels[i]->show();
                // Labels take the even grid rows and fields the odd ones: the third pair, the
                // start, sits in rows 4 and 5. Five pairs fill rows 0 to 9, which is why the
                // remove button below spans 10 rows. labels and fields must stay in the same
                // order.
                grid->addWidget(labels[i], i * 2, 0);
                grid->addWidget(fields[i], i * 2 + 1, 0);
            }
            grid->setColumnStretch(0, 1);
            grid->addWidget(removeButton, 0, 1, 10, 1, Qt::AlignTop);
        }
    }

    QLabel* heading;
    QLabel* titleLabel;
    QLabel* abbreviationLabel;
    QLabel* startLabel;
    QLabel* endLabel;
    QLabel* kindLabel;
    QGridLayout* grid;
    bool m_arranged = false;
    bool m_oneLine = false;
};

CreateStudyHourForm::CreateStudyHourForm(std::optional<StudyHourModel> hour, std::function<void()> onSaved,
                                         std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent), m_hour(std::move(hour)), m_onSaved(std::move(onSaved)), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("studyHourForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("studyHourForm"),
        m_hour ? QStringLiteral("Modifier l'heure d'étude") : QStringLiteral("Ajouter plusieurs heures d'étude"),
        [this] { m_onCancel(); }, this);

    if (m_hour) {
        auto* fields = new QVBoxLayout;
        // Inside this branch the name means this local lambda and hides the member addRow(), which
        // does nothing when an hour is edited.
        const auto addRow = [&](int, const QString& label, QWidget* field, QLabel* error) {
            fields->addWidget(new LabeledFieldRow(smallLabel(label, this), field, error, this));
        };
        m_title = new QLineEdit(this);
        m_title->setObjectName(QStringLiteral("studyHourTitleField"));
        m_title->setPlaceholderText(QStringLiteral("Ex: Première heure"));
        m_titleError = errorLine(QStringLiteral("studyHourTitleFieldError"), this);
        m_abbreviation = new QLineEdit(this);
        m_abbreviation->setObjectName(QStringLiteral("studyHourAbbreviationField"));
        m_abbreviation->setPlaceholderText(QStringLiteral("1H"));
        m_start = timeField(QStringLiteral("studyHourStartField"), this,
                            [this] { pickTime(m_start, QStringLiteral("Heure de début")); });
        m_startError = errorLine(QStringLiteral("studyHourStartFieldError"), this);
        m_end = timeField(QStringLiteral("studyHourEndField"), this,
                          [this] { pickTime(m_end, QStringLiteral("Heure de fin")); });
        m_endError = errorLine(QStringLiteral("studyHourEndFieldError"), this);
        m_kind = new QComboBox(this);
        m_kind->setObjectName(QStringLiteral("studyHourKindCombo"));
        m_kind->addItem(QStringLiteral("Cours"), QStringLiteral("instruction"));
        m_kind->addItem(QStringLiteral("Pause / récré"), QStringLiteral("break"));
        addRow(0, QStringLiteral("TITRE *"), m_title, m_titleError);
        addRow(1, QStringLiteral("ABRÉVIATION"), m_abbreviation, nullptr);
        addRow(2, QStringLiteral("HEURE DÉBUT *"), m_start, m_startError);
        addRow(3, QStringLiteral("HEURE FIN *"), m_end, m_endError);
        addRow(4, QStringLiteral("TYPE"), m_kind, nullptr);
        column->addLayout(fields);

        m_title->setText(m_hour->title);
        m_abbreviation->setText(m_hour->abbreviation.value_or(QString()));
        // Relies on the order in which the two items were added: 0 is the lesson, 1 the break.
        m_kind->setCurrentIndex(m_hour->isBreak() ? 1 : 0);
        if (m_hour->startTime) m_start->setText(TimeFormat::formatHm(m_hour->startTime));
        if (m_hour->endTime) m_end->setText(TimeFormat::formatHm(m_hour->endTime));
        // What a save compares with: the hour as loaded, and as the fields give it back.
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("abreviation"), QStringLiteral("Abréviation")},
                          {QStringLiteral("start_datetime"), QStringLiteral("Heure de début")},
                          {QStringLiteral("end_datetime"), QStringLiteral("Heure de fin")},
                          {QStringLiteral("slot_kind"), QStringLiteral("Type")}});
        m_edit.load(bodyOf(*m_hour), m_hour->updatedAt);
        // Must come after the fields are filled, because editBodyNow() reads them. Recording this
        // second form lets a difference caused by the fields' own formatting be told from a change
        // by the user.
        m_edit.shown(editBodyNow());
    } else {
        QLabel* help = smallLabel(QStringLiteral("Renseignez titre, abréviation et plage horaire pour chaque heure. "
                                                 "Les lignes incomplètes sont ignorées."),
                                  this, QStringLiteral("studyHourFormHelp"));
        help->setWordWrap(true);
        column->addWidget(help);
        m_rowsLayout = new QVBoxLayout;
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_rowsLayout);
        m_rowsError = errorLine(QStringLiteral("studyHourRowsError"), this);
        column->addWidget(m_rowsError);
        // The count goes under the button when both do not fit on a phone's line (it was cut there).
        auto* addLine = new FlowLayout(nullptr, 8);
        m_addRow = new QPushButton(QStringLiteral("Ajouter une heure"), this);
        m_addRow->setObjectName(QStringLiteral("studyHourAddRow"));
        connect(m_addRow, &QPushButton::clicked, this, [this] { addRow(); });
        addLine->addWidget(m_addRow);
        m_counter = smallLabel(QString(), this, QStringLiteral("studyHourCounter"));
        // Gives the text the height of the button next to it, so both are centred on the same
        // line.
        m_counter->setMinimumHeight(m_addRow->sizeHint().height());
        addLine->addWidget(m_counter);
        column->addLayout(addLine);
    }

    const SaveCancelRow row = addSaveCancelRow(
        column, this, {QStringLiteral("studyHourFormCancel"), QStringLiteral("studyHourFormSave"), QString()});
    m_cancel = row.cancel;
    m_save = row.save;
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_ring = new BusyButtonRing(m_save);

    // Comes after the buttons and the ring are created: addRow() calls refresh(), which uses them
    // together with the counter. It gives the bulk card its first row.
    if (!m_hour) addRow();
    refresh();
}

CreateStudyHourForm::~CreateStudyHourForm() = default;

QString CreateStudyHourForm::keyFor(const std::optional<StudyHourModel>& hour) {
    return hour ? hour->apiRouteId() : QStringLiteral("new");
}

// Gives "1 h 30 min" for 08:00 to 09:30 (90 minutes), "2 h" for exactly 120 minutes, "45 min"
// below an hour and "0 min" for equal times. A missing or unreadable time, or an end before the
// start, gives "N/A"; a range over midnight is not wrapped.
QString CreateStudyHourForm::duration(const std::optional<QString>& start, const std::optional<QString>& end) {
    const std::optional<TimeOfDay> from = TimeFormat::parse(start);
    const std::optional<TimeOfDay> to = TimeFormat::parse(end);
    if (!from || !to) return QStringLiteral("N/A");
    const int length = to->hour * 60 + to->minute - (from->hour * 60 + from->minute);
    if (length < 0) return QStringLiteral("N/A");
    const int h = length / 60, m = length % 60;
    if (h == 0) return QString::number(m) + QStringLiteral(" min");
    QString text = QString::number(h) + QStringLiteral(" h");
    if (m > 0) text += QLatin1Char(' ') + QString::number(m) + QStringLiteral(" min");
    return text;
}

void CreateStudyHourForm::addRow() {
    if (m_hour || m_saving) return;
    // The row knows nothing of the card but these three callbacks: open the picker for a field,
    // recount after a change, and remove the row.
    auto* row = new StudyHourRowWidget([this](QLineEdit* field, QString label) { pickTime(field, std::move(label)); },
                                       [this] { refresh(); }, [this](StudyHourRowWidget* r) { removeRow(r); }, this);
    m_rows << row;
    m_rowsLayout->addWidget(row);
    refresh();
}

void CreateStudyHourForm::removeRow(StudyHourRowWidget* row) {
    // The last row cannot be removed, so the bulk card keeps at least one row to type in.
    if (m_saving || m_rows.size() < 2) return;
    // Taken out of the list before it is discarded, so the refresh() that follows renumbers only
    // the rows that remain.
    m_rows.removeOne(row);
    LayoutClearing::discard(row);
    refresh();
}

// Reads the rows in order and keeps those with a title, a start and an end. Order of the times is
// not checked here; saveBulk() does that, so a reversed row still counts on the button.
QList<CreateStudyHourForm::Draft> CreateStudyHourForm::collectBulkDrafts() const {
    QList<Draft> drafts;
    QSet<QString> titles;
    for (int i = 0; i < m_rows.size(); ++i) {
        const StudyHourRowWidget* row = m_rows[i];
        const QString title = row->title->text().trimmed();
        const QString start = row->start->text().trimmed();
        const QString end = row->end->text().trimmed();
        if (title.isEmpty() || start.isEmpty() || end.isEmpty()) continue;
        // The comparison ignores case: after a complete "Pause", a later "pause" is left out of
        // the count and of the save. An incomplete row never reaches the insert, so it does not
        // reserve its title.
        if (titles.contains(title.toLower())) continue;  // the first row with a title wins
        titles.insert(title.toLower());
        const QString abbreviation = row->abbreviation->text().trimmed();
        // row is the position in m_rows at this moment and holds only until the list changes. A
        // time that does not parse is kept as it is, so that saveBulk() can report it with its
        // title.
        drafts.append({.row = i,
                       .title = title,
                       .abbreviation = abbreviation.isEmpty() ? std::nullopt : std::optional(abbreviation),
                       .start = TimeFormat::parse(start) ? TimeFormat::formatHms(start) : start,
                       .end = TimeFormat::parse(end) ? TimeFormat::formatHms(end) : end,
                       .slotKind = row->kind->currentData().toString()});
    }
    return drafts;
}

// Brings the widgets in line with m_saving and the rows. It runs after row changes and on both
// sides of a save, so it must be cheap and free of side effects on the data.
void CreateStudyHourForm::refresh() {
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_ring->setBusy(m_saving);
    if (m_hour) {
        m_save->setText(QStringLiteral("Modifier"));
        for (QWidget* w : std::initializer_list<QWidget*>{m_title, m_abbreviation, m_start, m_end, m_kind})
            w->setEnabled(!m_saving);
        // The counter, the add button and the rows exist only in the bulk card, so the edit card
        // must stop here.
        return;
    }
    const int count = int(collectBulkDrafts().size());
    // French plural from 2 up: "1 heure", "2 heures". With 0 the button has its general text and
    // the counter is hidden.
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    if (!m_saving)
        m_save->setText(count == 0 ? QStringLiteral("Enregistrer les heures")
                                   : QStringLiteral("Enregistrer %1 heure%2").arg(count).arg(s));
    m_counter->setText(QStringLiteral("%1 heure%2 à enregistrer").arg(count).arg(s));
    m_counter->setVisible(count > 0);
    m_addRow->setEnabled(!m_saving);
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setNumber(i + 1, i == 0);
        m_rows[i]->setRemovable(m_rows.size() >= 2);
        m_rows[i]->setBusy(m_saving);
    }
}

QCoro::Task<> CreateStudyHourForm::pickTime(QLineEdit* field, QString label) {
    if (m_saving) co_return;
    // The card, or the row that owns the field, may be gone by the time the picker closes; both
    // pointers then read null and nothing is written.
    QPointer self(this);
    QPointer<QLineEdit> target(field);
    std::optional<QTime> initial;
    // The picker opens on the time already in the field, or without an initial time when the field
    // is empty. Dismissing it leaves the field as it was.
    if (const std::optional<TimeOfDay> time = TimeFormat::parse(field->text()))
        initial = QTime(time->hour, time->minute);
    const std::optional<QTime> picked = co_await TimePicker::pick(this, label, initial);
    if (!self || !target || !picked) co_return;
    // Shown as the rest of the app writes hours ("08:00"); the save sends the seconds.
    target->setText(TimeFormat::formatHm(TimeFormat::formatHmsFromParts(picked->hour(), picked->minute())));
}

// Takes the section from the cubit in scope, preferring its uuid and falling back to the route id
// when that is empty. No cubit, no selected section or a blank id all give no value, which save()
// reports to the user.
std::optional<QString> CreateStudyHourForm::selectedDegreeSchoolId() const {
    const auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (!degreeSchools || !degreeSchools->state()) return std::nullopt;
    QString id = degreeSchools->state()->apiUuid().value_or(QString());
    if (id.isEmpty()) id = degreeSchools->state()->routeId();
    if (id.trimmed().isEmpty()) return std::nullopt;
    return id;
}

bool CreateStudyHourForm::validateEdit() {
    const auto timeError = [](const QString& text, const QString& label) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return label + QStringLiteral(" requis");
        if (!TimeFormat::parse(text.trimmed())) return QStringLiteral("Format invalide (HH:MM)");
        return std::nullopt;
    };
    const std::optional<QString> title =
        m_title->text().trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
    const std::optional<QString> start = timeError(m_start->text(), QStringLiteral("Heure de début"));
    std::optional<QString> end = timeError(m_end->text(), QStringLiteral("Heure de fin"));
    // Compared only when both times are valid, so both sides hold a value. Equal times are refused
    // too, and 23:00 to 00:30 fails because 30 <= 1380. The message goes under the end field.
    if (!start && !end && minutesOf(m_end->text().trimmed()) <= minutesOf(m_start->text().trimmed())) end = kEndBeforeStart;
    // All three lines are updated, including those without an error, so a corrected field loses
    // its old message.
    showError(m_titleError, title);
    showError(m_startError, start);
    showError(m_endError, end);
    return !title && !start && !end;
}

QCoro::Task<> CreateStudyHourForm::save() {
    if (m_saving) co_return;
    if (m_hour) {
        if (!validateEdit()) co_return;
    } else {
        const bool none = collectBulkDrafts().isEmpty();
        // The line under the rows is for an untouched first row. If its title is filled but no row
        // is complete, the save goes on and saveBulk() answers with its own message.
        const bool firstBlank = !m_rows.isEmpty() && m_rows.first()->title->text().trimmed().isEmpty();
        showError(m_rowsError,
                  none && firstBlank ? std::optional(QStringLiteral("Au moins une heure est requise")) : std::nullopt);
        if (none && firstBlank) co_return;
    }
    const std::optional<QString> degreeSchoolId = selectedDegreeSchoolId();
    // Needed for an edit as well, because the hour is read again from the list of its section.
    if (!degreeSchoolId) {
        SnackBar::error(this, QStringLiteral("Aucune section scolaire sélectionnée"));
        co_return;
    }
    QPointer self(this);
    // Raised before the first wait, so a second click on the button returns at the top of save().
    m_saving = true;
    refresh();
    if (m_hour)
        co_await saveEdit(*degreeSchoolId);
    else
        co_await saveBulk(*degreeSchoolId);
    // The saved callback may have closed the card during the wait; m_saving and the widgets are
    // then gone. If the card is still there, whether after success or failure, it is unlocked
    // here.
    if (!self) co_return;
    m_saving = false;
    refresh();
}

// Times pass through the hour and minute form the fields use before the seconds are added, so a
// stored time is compared in the same shape as an edited one. An abbreviation that is blank counts
// as none.
JsonObject CreateStudyHourForm::bodyOf(const StudyHourModel& hour) {
    const QString abbreviation = hour.abbreviation.value_or(QString()).trimmed();
    return StudyHoursRemoteDataSource::studyHourBody(
        hour.title.trimmed(), TimeFormat::formatHms(TimeFormat::formatHm(hour.startTime)),
        TimeFormat::formatHms(TimeFormat::formatHm(hour.endTime)), hour.slotKind,
        abbreviation.isEmpty() ? std::nullopt : std::optional<QString>(abbreviation));
}

JsonObject CreateStudyHourForm::editBodyNow() const {
    const QString typed = m_abbreviation->text().trimmed();
    std::optional<QString> abbreviation;
    // An abbreviation the user cleared is sent empty, so the server drops the old one.
    if (!typed.isEmpty() || m_hour->abbreviation.value_or(QString()).trimmed().size() > 0) abbreviation = typed;
    return StudyHoursRemoteDataSource::studyHourBody(m_title->text().trimmed(), TimeFormat::formatHms(m_start->text().trimmed()),
                                                     TimeFormat::formatHms(m_end->text().trimmed()),
                                                     m_kind->currentData().toString(), abbreviation);
}

QCoro::Task<> CreateStudyHourForm::saveEdit(QString degreeSchoolId) {
    QPointer self(this);
    const QString start = TimeFormat::formatHms(m_start->text().trimmed());
    const QString end = TimeFormat::formatHms(m_end->text().trimmed());
    if (!TimeFormat::parse(start) || !TimeFormat::parse(end)) {
        SnackBar::error(this, QStringLiteral("Format horaire invalide"));
        co_return;
    }
    const QString id = m_hour->apiRouteId();
    try {
        const StudyHoursRemoteDataSource remote;
        // Only what the person changed goes, checked against the hour as the server holds it now.
        const EditedRecord::Reread reread = [remote, degreeSchoolId, id]() -> QCoro::Task<EditedRecord::Snapshot> {
            const QList<StudyHourModel> all = co_await remote.getStudyHoursByDegreeSchool(degreeSchoolId);
            const std::optional<StudyHourModel> now = EditedRecord::findIn(all, id);
            // The hour is searched by id in the whole list of the section. Not finding it means it
            // was deleted in the meantime, so the reread ends with an error rather than a
            // snapshot.
            if (!now) throw ApiException(QStringLiteral("Cette heure d'étude n'existe plus"));
            co_return EditedRecord::snapshot(bodyOf(*now), now->updatedAt);
        };
        const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
            co_await remote.updateStudyHour(id, std::move(body));
        };
        const QString url = ApiEndpoints::updateStudyHour(ApiId::normalize(id));
        const JsonObject mine = editBodyNow();
        const bool sent = co_await m_edit.save(this, url, mine, reread, put);
        // A result of false ends here with no message from this function, and the card keeps what
        // was typed.
        if (!self || !sent) co_return;
        SnackBar::success(this, QStringLiteral("Heure d'étude mise à jour avec succès"));
        // Lowered before the callback, so that the card no longer counts as saving when the page
        // reacts to the save.
        m_saving = false;
        m_onSaved();
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> CreateStudyHourForm::saveBulk(QString degreeSchoolId) {
    QPointer self(this);
    const QList<Draft> drafts = collectBulkDrafts();
    if (drafts.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Ajoutez au moins une heure d'étude complète"));
        co_return;
    }
    // The rows to send, held by pointer: a row created leaves the card.
    QList<QPointer<StudyHourRowWidget>> rows;
    for (const Draft& draft : drafts) {
        StudyHourRowWidget* row = m_rows[draft.row];
        // Created once per row and kept on the widget, so a row that failed is sent again with the
        // same id at the next save.
        if (!row->clientUuid) row->clientUuid = UuidHelper::v4();
        // Draft positions are turned into pointers before the first wait; later, the removal of
        // rows would shift the positions.
        rows << QPointer(row);
    }
    int created = 0, failed = 0;
    QString lastError;
    QList<QPointer<StudyHourRowWidget>> done;
    const StudyHoursRemoteDataSource remote;
    // Rows are sent one after the other, and a failure does not stop the next ones. The loop works
    // on local copies and guarded pointers, not on members, so it can finish even if the card is
    // closed meanwhile.
    for (int i = 0; i < drafts.size(); ++i) {
        const Draft& draft = drafts[i];
        const std::optional<int> from = minutesOf(draft.start);
        const std::optional<int> to = minutesOf(draft.end);
        if (!from || !to) {
            ++failed;
            lastError = QStringLiteral("Format horaire invalide pour « ") + draft.title + QStringLiteral(" »");
            continue;
        }
        // A reversed or empty range would break the break detection of the rules: say so.
        if (*to <= *from) {
            ++failed;
            lastError = kEndBeforeStart;
            continue;
        }
        // The row widget may have disappeared during an earlier request, so its pointer is tested
        // before the id is read.
        const std::optional<QString> uuid = rows[i] ? rows[i]->clientUuid : std::nullopt;
        try {
            co_await remote.createStudyHour(draft.title, draft.start, draft.end, degreeSchoolId, draft.abbreviation,
                                            draft.slotKind, uuid);
            ++created;
            done << rows[i];
        } catch (...) {
            ++failed;
            lastError = UserFacingError::message(std::current_exception());
        }
    }
    if (!self) co_return;
    // Reached with at least one draft, so no failure means that every draft was created. As in
    // saveEdit(), the flag goes down before the callback.
    if (failed == 0) {
        SnackBar::success(this, created == 1 ? QStringLiteral("1 heure d'étude créée avec succès")
                                             : QStringLiteral("%1 heures d'étude créées avec succès").arg(created));
        m_saving = false;
        m_onSaved();
        co_return;
    }
    // With nothing created the rows stay untouched and the text of the last failure is shown. A
    // partly successful save shows only the two counts.
    if (created == 0) {
        SnackBar::error(this, QStringLiteral("Erreur lors de l'enregistrement: ") + lastError);
        co_return;
    }
    // Created rows leave the card; the failed ones stay with what was typed.
    for (const QPointer<StudyHourRowWidget>& row : done) {
        if (!row) continue;
        // Removed by pointer, since positions shift with each removal. With rows A, B and C where
        // only B failed, A and C go and B stays as the only row, renumbered by the refresh() at
        // the end of save().
        m_rows.removeOne(row.data());
        LayoutClearing::discard(row);
    }
    if (m_rows.isEmpty()) addRow();
    // A separate callback from m_onSaved, because the card still holds failed rows here: the
    // caller learns that hours were added without being told that the save is complete. It is
    // optional, hence the test.
    if (m_onSomeCreated) m_onSomeCreated();
    SnackBar::validation(this, QStringLiteral("%1 heure(s) enregistrée(s), %2 erreur(s)").arg(created).arg(failed));
}
