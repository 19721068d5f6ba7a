// The creation and edit sheet of an announcement at the top of the announcements page: the title,
// the rich-text body with the full toolbar, the recipients and the actions. The page owns the
// state and drives the sheet; the sheet reports what the user asks.
//
// Children: "announcementFormTitle" (the sheet's heading), "announcementFormClose",
// "announcementTitleField", "announcementEditor" (a QuillEditor), "announcementAddRecipients",
// "announcementRecipientChips" (a "recipientChip" per entry, each with "recipientChipRemove"),
// "announcementRecipientsReadOnly" (edit mode: the announcement's own recipients) with
// "announcementRecipientsNote", "announcementFormError", "announcementCancel", "announcementSave".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/communication_pages/presentation/widgets/announcement_recipients.h"

#include <QFrame>
#include <QStringList>

class QuillEditor;
class FlowLayout;

class AnnouncementForm : public QFrame {
    Q_OBJECT
public:
    explicit AnnouncementForm(QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    QuillEditor* editor() const { return m_editor; }

    void setEditMode(bool editing);
    void setSaving(bool saving);
    void setError(const QString& error);  // empty: none
    // Creation: the chosen entries as removable chips.
    void setSelection(const QList<RecipientEntry>& entries);
    // Edit mode: the announcement's own recipients, not changed by the edit.
    void setReadOnlyRecipients(const QStringList& labels);

signals:
    void closeRequested();
    void saveRequested();
    void addRecipientsRequested();
    void removeRecipient(QString type, QString id);

private:
    QLabel* m_heading;
    QLineEdit* m_title;
    QuillEditor* m_editor;
    QPushButton* m_addRecipients;
    QWidget* m_chips;
    FlowLayout* m_chipsLayout;
    QWidget* m_readOnly;
    QLabel* m_readOnlyList;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
    bool m_editing = false;
    bool m_saving = false;
};
