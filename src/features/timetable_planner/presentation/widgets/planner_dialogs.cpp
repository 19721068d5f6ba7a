/*
 * Puts the planner's questions to the user through coroutines that suspend until a window closes,
 * and answers "no" (false or nullopt) when the context widget is gone. The scope dialog keeps its
 * answer in m_allClasses and m_ticked: the radio and tick box handlers write them, refresh()
 * derives the enabled states from them, and result() reads them once the dialog was accepted.
 */
#include "features/timetable_planner/presentation/widgets/planner_dialogs.h"

#include "core/navigation/dialogs.h"
#include "core/theme/font_scale.h"
#include "core/utils/mnemonics.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/plain_label.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Beyond this height the class list scrolls, so a school with many classes does not stretch the
// dialog.
constexpr int kClassListMaxHeight = 240;

QLabel* subtitle(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    QFont small = label->font();
    FontScale::scale(small, 0.9);
    label->setFont(small);
    label->setContentsMargins(24, 0, 0, 4);
    return label;
}

}  // namespace

// m_context is a QPointer and turns null when the widget dies, so a late question counts as
// refused instead of opening without a parent.
QCoro::Task<bool> PlannerDialogPrompts::confirm(QString title, QString text, QString acceptLabel) {
    if (!m_context) co_return false;
    QWidget* context = m_context;
    const bool accepted = co_await Dialogs::confirm(context, title, text, acceptLabel);
    co_return accepted;
}

QCoro::Task<std::optional<PlannerProposalScope>> PlannerDialogPrompts::askProposalScope(
    QList<ClassRoomModel> classesWithoutTimetable) {
    if (!m_context) co_return std::nullopt;
    // The dialog is a child of the context and can be destroyed with it while this coroutine is
    // suspended; the QPointer makes that visible afterwards.
    QPointer dialog(new ProposalScopeChoiceDialog(std::move(classesWithoutTimetable), m_context));
    const int code = co_await Dialogs::open(dialog);
    // The null test comes first because result() reads members of the dialog. Nullopt means that
    // no choice was made, which differs from a scope that names certain classes.
    if (!dialog || code != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->result();
}

QCoro::Task<std::optional<TimetableGenerationSheetResult>> PlannerDialogPrompts::showGenerationProgress(
    SchedulesRemoteDataSource dataSource, TimetableGenerationStatus status) {
    if (!m_context) co_return std::nullopt;
    QWidget* context = m_context;
    auto result = co_await TimetableGenerationSheet::show(context, std::move(dataSource), std::move(status));
    co_return result;
}

// m_classes is declared before m_allClasses, so it is already filled when isEmpty() is asked; the
// parameter has been moved from by then. Without classes the dialog starts on "all", otherwise on
// the missing ones.
ProposalScopeChoiceDialog::ProposalScopeChoiceDialog(QList<ClassRoomModel> classesWithoutTimetable, QWidget* parent)
    : QDialog(parent), m_classes(std::move(classesWithoutTimetable)), m_allClasses(m_classes.isEmpty()) {
    setObjectName(QStringLiteral("proposalScopeChoiceDialog"));
    setWindowTitle(QStringLiteral("Autre proposition"));
    // Every class starts ticked, and a repeated id is stored once.
    for (const ClassRoomModel& room : m_classes)
        if (!m_ticked.contains(room.id)) m_ticked << room.id;

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Autre proposition"), this);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    column->addWidget(title);

    auto* group = new QButtonGroup(this);
    m_all = new QRadioButton(QStringLiteral("Toutes les classes"), this);
    m_all->setObjectName(QStringLiteral("otherProposalAll"));
    group->addButton(m_all);
    // Each choice is as wide as its text, so that a click beside it does not look like a miss.
    column->addWidget(m_all, 0, Qt::AlignLeft);
    column->addWidget(subtitle(QStringLiteral("Lance une recherche asynchrone et propose plusieurs grilles."), this));
    m_missing = new QRadioButton(QStringLiteral("Classes sans horaire"), this);
    m_missing->setObjectName(QStringLiteral("otherProposalMissing"));
    m_missing->setEnabled(!m_classes.isEmpty());
    group->addButton(m_missing);
    column->addWidget(m_missing, 0, Qt::AlignLeft);
    column->addWidget(subtitle(m_classes.isEmpty()
                                   ? QStringLiteral("Toutes les classes ont déjà un horaire.")
                                   : QStringLiteral("Générer seulement pour celles qui n’en ont pas encore."),
                               this));

    if (!m_classes.isEmpty()) {
        auto* heading = new QLabel(QStringLiteral("Classes sans horaire"), this);
        QFont headingFont = heading->font();
        headingFont.setBold(true);
        heading->setFont(headingFont);
        column->addWidget(heading);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("otherProposalClassList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(kClassListMaxHeight);
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const ClassRoomModel& room : m_classes) {
            const QString abbrev = room.displayClassAbbrevLabel();
            auto* box =
                new QCheckBox(Mnemonics::escaped(abbrev.trimmed().isEmpty() ? room.displayClassLabel() : abbrev), list);
            box->setObjectName(QStringLiteral("otherProposalClass"));
            box->setChecked(true);
            const qint64 id = room.id;
            // Keeps m_ticked free of duplicates, in order of ticking: from 3, 5, 8, clearing 5
            // leaves 3, 8 and ticking it again gives 3, 8, 5.
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on && !m_ticked.contains(id)) m_ticked << id;
                if (!on) m_ticked.removeAll(id);
                refresh();
            });
            rows->addWidget(box, 0, Qt::AlignLeft);
            m_boxes << box;
        }
        rows->addStretch();
        scroll->setWidget(list);
        column->addWidget(scroll);
    }

    auto* buttons = DialogButtons::rejectAndAccept(this, {QStringLiteral("Annuler"), QStringLiteral("otherProposalCancel")},
                                                   {QStringLiteral("Générer"), QStringLiteral("otherProposalGenerate")});
    // Found by the object name given just above, so the buttons must exist first; refresh()
    // dereferences this pointer.
    m_generate = findChild<QPushButton*>(QStringLiteral("otherProposalGenerate"));
    m_generate->setDefault(true);
    column->addWidget(buttons);

    // One connection covers both radios: the group is exclusive, so choosing m_missing switches
    // m_all off and arrives here as false.
    connect(m_all, &QRadioButton::toggled, this, [this](bool on) {
        m_allClasses = on;
        refresh();
    });
    refresh();
}

PlannerProposalScope ProposalScopeChoiceDialog::result() const { return {m_allClasses, m_ticked}; }

// Brings the widgets in line with the two answer fields. Checking a radio may call this again
// through toggled, but the second call finds it checked already and goes no deeper. Disabled boxes
// keep their ticks for a return to the class list.
void ProposalScopeChoiceDialog::refresh() {
    (m_allClasses ? m_all : m_missing)->setChecked(true);
    for (QCheckBox* box : m_boxes) box->setEnabled(!m_allClasses);
    m_generate->setEnabled(m_allClasses || !m_ticked.isEmpty());
}
