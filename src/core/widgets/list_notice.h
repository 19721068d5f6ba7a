// What an empty list says: its own "Aucun … trouvé" once its read answered and held nothing, and
// that the list is not on this device when the read could not reach our server and nothing of it
// was kept here. A list keeps one notice for its last read.
//
//     m_notice.answered();                       // the read answered
//     m_notice.failed(e);                        // in its catch
//     m_empty->setText(m_notice.text(QStringLiteral("Aucun étudiant trouvé")));
#pragma once

#include <QString>

#include <exception>

class ListNotice {
public:
    void answered() { m_notOnDevice = false; }
    void failed(const std::exception& error) { m_notOnDevice = isNotOnDevice(error); }
    void failed(const std::exception_ptr& error) { m_notOnDevice = isNotOnDevice(error); }

    bool notOnDevice() const { return m_notOnDevice; }
    // `emptyText` after a read that answered; the offline notice after one that could not.
    QString text(const QString& emptyText) const;

    // Whether a read failed because our server could not be reached (ApiException::isOffline, or
    // its text passed on by a data source).
    static bool isNotOnDevice(const std::exception& error);
    static bool isNotOnDevice(const std::exception_ptr& error);

private:
    bool m_notOnDevice = false;
};
