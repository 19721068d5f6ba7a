// The small form of the simple catalogue records (grades, functions, staff categories, component
// groups): one text field per field. "Enregistrer" hands the trimmed texts to the caller, which
// saves them while the dialog stays open with what was typed; the caller closes it on success.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

struct PayrollFieldSpec {
    QString key;
    QString label;
    int lines = 1;
};

class PayrollSimpleFormDialog : public QDialog {
    Q_OBJECT
public:
    PayrollSimpleFormDialog(const QString& title, const QList<PayrollFieldSpec>& fields,
                            const QMap<QString, QString>& initial, QWidget* parent = nullptr);

    QMap<QString, QString> values() const;
    // While a save runs the fields and buttons are off and the dialog cannot be dismissed.
    void setBusy(bool busy);
    void reject() override;

signals:
    // Only when "code" and "name" both hold a text.
    void submitted(const QMap<QString, QString>& values);

private:
    QList<std::pair<QString, QWidget*>> m_fields;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_busy = false;
};
