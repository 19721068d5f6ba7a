// The working degree school of one RH page and its grades, functions and staff categories, held
// once for all the page's tabs: the personnel tab and the catalogue both show them, and loads of
// theirs that overlap (the page opening, a section change) share one read. An answer newer than
// the one held replaces it and tells every tab (changed()), so a grade created in the catalogue
// reaches the personnel tab without a read of its own.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class PayrollReferenceLists : public QObject {
    Q_OBJECT
public:
    PayrollReferenceLists(QString degreeSchoolId, PayrollRemoteDataSource dataSource, QObject* parent = nullptr);
    ~PayrollReferenceLists() override;

    const QString& degreeSchoolId() const { return m_degreeSchoolId; }
    const PayrollRemoteDataSource& dataSource() const { return m_dataSource; }
    // Another degree school: degreeSchoolChanged() has the tabs load it; the same one changes nothing.
    void setDegreeSchoolId(const QString& degreeSchoolId);

    // Brings the lists of the degree school up to date: joins the read of that school on its way,
    // else asks the server. `afterWrite` never joins a read sent before (its answer may not hold
    // the write). Throws when the read fails; what is held then stays.
    QCoro::Task<> load(bool afterWrite = false);

    // The newest answer (empty before the first one).
    const QList<JsonObject>& grades() const { return m_grades; }
    const QList<JsonObject>& functions() const { return m_functions; }
    const QList<JsonObject>& staffCategories() const { return m_staffCategories; }

signals:
    void degreeSchoolChanged();
    // A newer answer is held.
    void changed();

private:
    struct Read;
    QCoro::Task<> run(std::shared_ptr<Read> read);

    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    QList<JsonObject> m_grades;
    QList<JsonObject> m_functions;
    QList<JsonObject> m_staffCategories;
    std::shared_ptr<Read> m_read;  // the newest read
    int m_reads = 0;
    int m_held = 0;  // the number of the read whose answer is held
};
