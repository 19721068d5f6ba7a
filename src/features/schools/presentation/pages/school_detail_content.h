// The super administrator's detail of one school, shown by the schools page in place of its list:
// identity, address, owner, regime (assignable), school-server settings with their QR code, the
// test-school flag and, for a test school, its definitive erasure confirmed by typing its name.
//
// Children: "backButton", "refreshButton", "regimeCombo", "regimeWarning", "configureServerButton",
// "showQrButton", "testSchoolSwitch", "purgeButton"; value labels "value_<label>".
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/regime_model.h"
#include "features/auth/data/models/school_model.h"
#include "features/schools/presentation/widgets/school_server_dialog.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QWidget>

#include <functional>

class SchoolDetailContent : public QWidget {
    Q_OBJECT
public:
    SchoolDetailContent(SchoolModel school, std::function<void()> onBack, std::function<void()> onPurged,
                        QWidget* parent = nullptr);

    const SchoolModel& school() const { return m_school; }
    const QList<RegimeModel>& regimes() const { return m_regimes; }
    bool isRefreshing() const { return m_refreshing; }
    bool isPurging() const { return m_purging; }
    // The regime selector's value for the school's regime; none when it names no loaded regime.
    std::optional<QString> selectedRegimeValue() const;

    QCoro::Task<> refreshSchool();
    QCoro::Task<> assignRegime(std::optional<QString> value);
    QCoro::Task<> toggleTestSchool(bool value);
    QCoro::Task<> confirmPurge();
    QCoro::Task<> editLocalMode();

    // "dd/MM/yyyy HH:mm" in local time; "—" when absent; an unreadable text as it came.
    static QString fmtDate(const std::optional<QString>& text);
    static QString addressText(const SchoolModel& school);
    static QString cityText(const SchoolModel& school);
    static QString provinceText(const SchoolModel& school);
    static QString countryText(const SchoolModel& school);

private:
    static SchoolServerSettings serverSettingsOf(const SchoolModel& school);
    // The fields the page's actions write, as `school` holds them.
    static JsonObject bodyOf(const SchoolModel& school);
    QCoro::Task<> loadRegimes();
    QCoro::Task<> purgeSchool();
    QCoro::Task<> putAndRefresh(JsonObject body, QString successText);
    void refresh();
    void refreshRegimeCombo();
    QLabel* addRow(QGridLayout* grid, const QString& label);

    SchoolModel m_school;
    std::function<void()> m_onBack;
    std::function<void()> m_onPurged;
    QList<RegimeModel> m_regimes;
    bool m_refreshing = false;
    bool m_superAdmin = false;
    bool m_purging = false;
    int m_refreshCounter = 0;
    bool m_updatingCombo = false;

    QLabel* m_title;
    QLabel* m_testChip;
    QToolButton* m_refreshButton;
    QMap<QString, QLabel*> m_values;
    QLabel* m_cancelReasonLabel;
    QLabel* m_notesLabel;
    QComboBox* m_regimeCombo;
    QLabel* m_regimeWarning;
    QPushButton* m_configureServer;
    QPushButton* m_showQr;
    QWidget* m_testSection;
    QCheckBox* m_testSwitch;
    QPushButton* m_purge;
};
