#include "features/payroll/presentation/state/payroll_reference_lists.h"

#include "core/state/settle.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <exception>

// A read on its way: the loads that joined it hear `finished` once its outcome is known.
class PayrollReferenceListsRead : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr failure;
signals:
    void finished();
};

struct PayrollReferenceLists::Read {
    QString degreeSchoolId;
    int number = 0;
    std::unique_ptr<PayrollReferenceListsRead> state = std::make_unique<PayrollReferenceListsRead>();
};

PayrollReferenceLists::PayrollReferenceLists(QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                             QObject* parent)
    : QObject(parent), m_degreeSchoolId(std::move(degreeSchoolId)), m_dataSource(std::move(dataSource)) {}

PayrollReferenceLists::~PayrollReferenceLists() = default;

void PayrollReferenceLists::setDegreeSchoolId(const QString& degreeSchoolId) {
    if (degreeSchoolId == m_degreeSchoolId) return;
    m_degreeSchoolId = degreeSchoolId;
    emit degreeSchoolChanged();
}

QCoro::Task<> PayrollReferenceLists::load(bool afterWrite) {
    QPointer self(this);
    const QString school = m_degreeSchoolId;
    std::shared_ptr<Read> read = m_read;
    if (afterWrite || !read || read->state->done || read->degreeSchoolId != school) {
        read = std::make_shared<Read>();
        read->degreeSchoolId = school;
        read->number = ++m_reads;
        m_read = read;
        run(read);  // runs to its end on its own; the loads that share it await its signal
    }
    for (;;) {
        // The read holds its signal: it outlives this holder, and every read ends (each request
        // has a time-out).
        if (PayrollReferenceListsRead* state = read->state.get(); !state->done)
            co_await qCoro(state, &PayrollReferenceListsRead::finished);
        if (!self) break;
        // A newer read of the same school began meanwhile (after a write): its outcome is the one
        // that counts.
        if (m_read == read || m_read->degreeSchoolId != school) break;
        read = m_read;
    }
    if (read->state->failure) std::rethrow_exception(read->state->failure);
}

QCoro::Task<> PayrollReferenceLists::run(std::shared_ptr<Read> read) {
    QPointer self(this);
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString school = read->degreeSchoolId;
    auto gradesTask = remote.getGrades(school);
    auto functionsTask = remote.getFunctions(school);
    auto categoriesTask = remote.getStaffCategories(school);
    std::exception_ptr failure;
    QList<JsonObject> grades, functions, categories;
    co_await Settle::into(gradesTask, grades, failure);
    co_await Settle::into(functionsTask, functions, failure);
    co_await Settle::into(categoriesTask, categories, failure);
    // Newest wins: an older answer, or one for a school left since, never replaces what is held.
    if (self && !failure && school == m_degreeSchoolId && read->number > m_held) {
        m_held = read->number;
        m_grades = std::move(grades);
        m_functions = std::move(functions);
        m_staffCategories = std::move(categories);
        emit changed();
    }
    read->state->failure = failure;
    read->state->done = true;
    emit read->state->finished();
}

#include "payroll_reference_lists.moc"
