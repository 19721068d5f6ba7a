// The set-up of the sections a school organises, in one step: the user ticks the degrees, one
// degree school per ticked degree is created in a single request (each with the school's name
// and address), the first becomes the working degree school and the home's school flow starts
// again. The page closes with the created degree schools.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/models/address_model.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class SetupDegreeSchoolsPage : public QWidget {
    Q_OBJECT
public:
    // `schoolRef`: the school's apiRouteId.
    SetupDegreeSchoolsPage(QString schoolRef, SchoolModel school, QWidget* parent = nullptr);

    const QList<DegreeModel>& degrees() const { return m_degrees; }
    const QSet<QString>& selectedKeys() const { return m_selectedKeys; }

    // One item of the bulk request for a degree.
    JsonObject buildItemPayload(const DegreeModel& degree) const;

private:
    QCoro::Task<> loadData();
    QCoro::Task<> createAndContinue();
    void toggleDegree(const DegreeModel& degree, bool ticked);
    QList<DegreeModel> selectedDegrees() const;
    QString defaultTitle() const;
    void refresh();

    QString m_schoolRef;
    SchoolModel m_school;
    std::optional<AddressModel> m_schoolAddress;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    QList<DegreeModel> m_degrees;
    QSet<QString> m_selectedKeys;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};
