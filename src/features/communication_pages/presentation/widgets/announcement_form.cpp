/*
 * Builds the sheet's widget tree once, in the constructor, and afterwards changes only texts,
 * visibility and enabled states, apart from the recipient chips, which are rebuilt on each
 * setSelection. The save button's label depends on two flags, m_editing and m_saving, so
 * setEditMode passes through setSaving to keep the two in step. Clicks leave as signals and alter
 * nothing here: a chip or an error stays on screen until the owner calls the matching setter.
 */
#include "features/communication_pages/presentation/widgets/announcement_form.h"

#include "features/communication_pages/presentation/widgets/announcement_sheet_header.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/quill_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title line: label, ":" and field on one line when there is room (480 px), else stacked.
class TitleRow : public QWidget {
public:
    // The field arrives from outside and is reparented here, so this row deletes it. The layout
    // must exist before arrange is called, since arrange sets its direction.
    TitleRow(QLineEdit* field, QWidget* parent) : QWidget(parent) {
        m_label = PlainLabel::create(QStringLiteral("TITRE"), this, QString(), false);
        QFont bold = m_label->font();
        bold.setBold(true);
        m_label->setFont(bold);
        m_colon = PlainLabel::create(QStringLiteral(":"), this, QString(), false);
        m_colon->setFont(bold);
        field->setParent(this);
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(m_label);
        m_layout->addWidget(m_colon);
        m_layout->addWidget(field, 1);
        // Starts in the wide form; the first resize event then picks the form that fits the real
        // width.
        arrange(true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A row 480 px wide stays on one line; at 479 the label goes above the field and the colon
        // disappears.
        arrange(event->size().width() >= 480);
    }

private:
    // setFixedWidth sets both the minimum and the maximum. In the stacked form that alone would
    // force the label to QWIDGETSIZE_MAX, so the minimum is put back to 0 afterwards; the order of
    // the two calls matters. In the wide form this leaves 150 px as an upper limit.
    void arrange(bool wide) {
        m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_label->setFixedWidth(wide ? 150 : QWIDGETSIZE_MAX);
        m_label->setMinimumWidth(0);
        m_colon->setVisible(wide);
    }
    QLabel* m_label;
    QLabel* m_colon;
    QBoxLayout* m_layout;
};

}  // namespace

AnnouncementForm::AnnouncementForm(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("announcementForm"));
    const AppTheme& theme = AppTheme::current();
    // The id selector keeps the border and background on this frame; a bare rule would also reach
    // the child widgets.
    setStyleSheet(QStringLiteral("#announcementForm { border: 1px solid %1; border-radius: %2px; background: %3; }")
                      .arg(theme.divider.name())
                      .arg(AppTheme::kRadius)
                      .arg(theme.cardColour.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    const AnnouncementSheetHeader::Row top = AnnouncementSheetHeader::create(
        QString(), QStringLiteral("announcementFormTitle"), QStringLiteral("announcementFormClose"),
        QStringLiteral("Fermer"), this);
    m_heading = top.title;
    connect(top.close, &QToolButton::clicked, this, &AnnouncementForm::closeRequested);
    column->addLayout(top.layout);

    column->addWidget(AnnouncementSheetHeader::sectionTitle(QStringLiteral("Informations du communiqué"), this));
    // Created without a parent because TitleRow adopts it a few lines below; m_title stays valid
    // as long as the form does.
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("announcementTitleField"));
    m_title->setPlaceholderText(QStringLiteral("Entrez le titre du communiqué..."));
    column->addWidget(new TitleRow(m_title, this));

    auto* contentLabel = PlainLabel::create(QStringLiteral("CONTENU DU COMMUNIQUÉ"), this);
    QFont bold = contentLabel->font();
    bold.setBold(true);
    contentLabel->setFont(bold);
    column->addWidget(contentLabel);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("announcementEditorBox"));
    box->setStyleSheet(QStringLiteral("#announcementEditorBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(theme.divider.name()));
    auto* boxLayout = new QVBoxLayout(box);
    // The one pixel margin keeps the editor from painting over the box's border.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_editor = new QuillEditor(QuillEditor::Toolbar::full, box);
    m_editor->setObjectName(QStringLiteral("announcementEditor"));
    m_editor->setEditorHeight(200, 400);
    boxLayout->addWidget(m_editor);
    column->addWidget(box);

    column->addWidget(AnnouncementSheetHeader::sectionTitle(QStringLiteral("Destinataires"), this));
    m_addRecipients = new QPushButton(AppIcons::icon(QStringLiteral("person_add")),
                                      QStringLiteral("AJOUTER DES DESTINATAIRES"), this);
    m_addRecipients->setObjectName(QStringLiteral("announcementAddRecipients"));
    m_addRecipients->setProperty("variant", "outlined");
    connect(m_addRecipients, &QPushButton::clicked, this, &AnnouncementForm::addRecipientsRequested);
    // The alignment keeps the button at its natural width instead of stretching it across the
    // column.
    column->addWidget(m_addRecipients, 0, Qt::AlignLeft);
    // The chips and the read-only list are both built now and occupy the same place in the column;
    // setEditMode decides which one shows.
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("announcementRecipientChips"));
    m_chipsLayout = new FlowLayout(m_chips, 6);
    column->addWidget(m_chips);
    m_readOnly = new QWidget(this);
    m_readOnly->setObjectName(QStringLiteral("announcementRecipientsReadOnly"));
    auto* readOnly = new QVBoxLayout(m_readOnly);
    readOnly->setContentsMargins(0, 0, 0, 0);
    m_readOnlyList = PlainLabel::create(QString(), m_readOnly, QStringLiteral("announcementRecipientsList"));
    readOnly->addWidget(m_readOnlyList);
    auto* note = PlainLabel::create(
        QStringLiteral("Les destinataires d'un communiqué publié ne sont pas modifiés par cette modification."),
        m_readOnly, QStringLiteral("announcementRecipientsNote"));
    note->setStyleSheet(QStringLiteral("color: %1; font-style: italic;").arg(theme.secondaryText.name()));
    readOnly->addWidget(note);
    column->addWidget(m_readOnly);
    m_error = PlainLabel::create(QString(), this, QStringLiteral("announcementFormError"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    column->addWidget(m_error);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("ANNULER"), this);
    m_cancel->setObjectName(QStringLiteral("announcementCancel"));
    m_cancel->setProperty("variant", "outlined");
    connect(m_cancel, &QPushButton::clicked, this, &AnnouncementForm::closeRequested);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("announcementSave"));
    connect(m_save, &QPushButton::clicked, this, &AnnouncementForm::saveRequested);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);

    // Has to follow the creation of all the widgets, because it reaches the heading, the recipient
    // widgets and, through setSaving, the buttons. It also gives the save button its first label
    // and icon.
    setEditMode(false);
    setError({});
}

// May be called during a save: the stored m_saving is applied again, so the button keeps
// "Enregistrement…" and takes the wording of the new mode once saving ends.
void AnnouncementForm::setEditMode(bool editing) {
    m_editing = editing;
    m_heading->setText(editing ? QStringLiteral("FICHE DE MODIFICATION DU COMMUNIQUÉ")
                               : QStringLiteral("FICHE DE CRÉATION DU COMMUNIQUÉ"));
    m_addRecipients->setVisible(!editing);
    m_chips->setVisible(!editing);
    m_readOnly->setVisible(editing);
    setSaving(m_saving);
}

void AnnouncementForm::setSaving(bool saving) {
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_addRecipients->setEnabled(!saving);
    // An empty QIcon removes the check mark while the save runs.
    m_save->setIcon(saving ? QIcon() : AppIcons::icon(QStringLiteral("check")));
    m_save->setText(saving ? QStringLiteral("Enregistrement…")
                           : (m_editing ? QStringLiteral("MODIFIER") : QStringLiteral("ENREGISTRER")));
}

// The label is hidden when there is no error, so that it takes no height or spacing in the column.
void AnnouncementForm::setError(const QString& error) {
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

// Replaces the whole chip row rather than comparing old and new entries; an empty list leaves it
// empty. A chip's own remove click can lead back here while its button is still emitting, which is
// why the old chips go through deleteLater.
void AnnouncementForm::setSelection(const QList<RecipientEntry>& entries) {
    LayoutClearing::deleteLater(m_chipsLayout);
    const AppTheme& theme = AppTheme::current();
    for (const RecipientEntry& e : entries) {
        auto* chip = new QFrame(m_chips);
        chip->setObjectName(QStringLiteral("recipientChip"));
        // Type and id together identify the recipient, and they are kept on the chip so that it
        // can be found by them.
        chip->setProperty("recipientType", e.type);
        chip->setProperty("recipientId", e.id);
        chip->setStyleSheet(
            QStringLiteral("#recipientChip { border: 1px solid %1; border-radius: 14px; background: %2; }")
                .arg(theme.divider.name(), theme.inputFill.name()));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 2, 2, 2);
        row->setSpacing(4);
        auto* icon = new QLabel(chip);
        icon->setPixmap(AppIcons::pixmap(RecipientTypes::icon(e.type), 16, theme.icon));
        row->addWidget(icon);
        row->addWidget(PlainLabel::create(e.name.isEmpty() ? QStringLiteral("Destinataire") : e.name, chip,
                                          QStringLiteral("recipientChipName"), false));
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("recipientChipRemove"));
        remove->setIcon(AppIcons::icon(QStringLiteral("close")));
        remove->setIconSize(QSize(14, 14));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Retirer"));
        // Copied because the lambda runs long after the loop's reference to the entry has gone.
        const QString type = e.type;
        const QString id = e.id;
        // The chip does not delete itself; it disappears when setSelection is called with a list
        // that lacks this entry.
        connect(remove, &QToolButton::clicked, this, [this, type, id] { emit removeRecipient(type, id); });
        row->addWidget(remove);
        m_chipsLayout->addWidget(chip);
    }
}

// Two labels "A" and "B" read "A, B"; an empty list gives a sentence instead of a blank line.
void AnnouncementForm::setReadOnlyRecipients(const QStringList& labels) {
    m_readOnlyList->setText(labels.isEmpty() ? QStringLiteral("Destinataires non précisés")
                                             : labels.join(QStringLiteral(", ")));
}
