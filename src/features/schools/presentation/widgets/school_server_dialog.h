// The school-server settings of a school (super administrator): whether the school may work
// against its own server, on the school's network ("lan") or on a hosted domain ("hosted"), its
// API and web addresses and notes. Every user of the school is switched to that API address with
// their session token, so the addresses are checked before anything is sent: http(s) with a host,
// https for a hosted server, plain http only for private or loopback hosts on the school network.
//
// Children: "localModeSwitch", "kindLan", "kindHosted", "apiUrlField", "webUrlField",
// "notesField", "dialogQrButton", "serverError", "cancelButton", "saveButton".
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QDialog>
#include <QString>

#include <optional>

struct SchoolServerSettings {
    bool enabled = false;
    QString kind = QStringLiteral("lan");  // "lan" or "hosted"
    QString apiUrl;
    QString webUrl;
    QString notes;

    // The French reason the settings cannot be saved; none when they can.
    std::optional<QString> validationError() const;
    // The PUT body: the kind is "lan" and both addresses null when disabled; notes null when blank.
    JsonObject toBody() const;
};

class SchoolServerDialog : public QDialog {
    Q_OBJECT
public:
    SchoolServerDialog(QString schoolName, std::optional<QString> schoolRouteId, SchoolServerSettings initial,
                       QWidget* parent = nullptr);
    SchoolServerSettings settings() const;

private:
    void refresh();
    void trySave();

    QString m_schoolName;
    std::optional<QString> m_schoolRouteId;
    bool m_enabled;
    QString m_kind;
    QCheckBox* m_switch;
    QToolButton* m_lan;
    QToolButton* m_hosted;
    QLabel* m_note;
    QLabel* m_apiLabel;
    QLabel* m_webLabel;
    QLineEdit* m_api;
    QLineEdit* m_web;
    QPlainTextEdit* m_notes;
    QPushButton* m_qr;
    QLabel* m_error;
};
