// What the fees and recovery tabs of a class's workspace share: the class installments that apply
// to the class (the recovery tab's choices, one of them chosen), the fees tab's figures per
// installment, and the recovery rows of the chosen installment with their filters. One per
// workspace, kept beside its state (of()). Every load drops the answers of a load it overtook.
//
// A failed payments read is said (paymentsError) and never shown as "nobody paid"; a list cut by
// the paging cap is said too (paymentsCapNote).
#pragma once

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/domain/recovery_rows.h"
#include "features/fees/data/models/class_installment_model.h"

#include "core/state/shared_load.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ClassWorkspaceState;
class StudentsRemoteDataSource;

class ClassFinanceState : public QObject {
    Q_OBJECT
public:
    // The one of `workspace` (made on first use, a child of it).
    static ClassFinanceState* of(ClassWorkspaceState* workspace);

    ClassWorkspaceState* workspace() const { return m_workspace; }

    // Installments (recovery choices).
    const QList<ClassInstallmentModel>& availableInstallments() const { return m_available; }
    const std::optional<ClassInstallmentModel>& selectedInstallment() const { return m_selected; }
    bool isLoadingInstallments() const { return m_loadingInstallments; }
    const std::optional<QString>& installmentsError() const { return m_installmentsError; }
    // A call made while a load runs returns when that load ends, so its caller finds the answer.
    QCoro::Task<> loadRecoveryInstallments();
    void setAvailableInstallments(const QList<ClassInstallmentModel>& list);
    // Chooses (none clears): the rows go at once and the new installment's rows load.
    void selectInstallment(std::optional<ClassInstallmentModel> installment);

    // Fees.
    const QList<ClassInstallmentModel>& feeInstallments() const { return m_feeInstallments; }
    const QHash<QString, ClassFeeInstallmentProgress>& feeProgress() const { return m_progress; }
    bool isLoadingFees() const { return m_loadingFees; }
    bool feesLoaded() const { return m_feesLoaded; }
    bool feesRequested() const { return m_feesRequested; }
    const std::optional<QString>& feesError() const { return m_feesError; }
    int feesStudentCount() const { return m_studentCount; }
    const std::optional<QString>& feesPaymentsError() const { return m_feesPaymentsError; }
    const std::optional<QString>& feesPaymentsCapNote() const { return m_feesCapNote; }
    // As the installments' load: one at a time, shared by every caller (the tab, its print).
    QCoro::Task<> loadClassFees();
    // Pull to refresh: the figures count as not loaded until the new load ends (a load already
    // running serves as the refresh).
    QCoro::Task<> refreshClassFees();

    // Recovery rows.
    const QList<RecoveryRow>& recoveryRows() const { return m_rows; }
    const QList<RecoveryRow>& filteredRecoveryRows() const { return m_filtered; }
    bool isLoadingRecoveryRows() const { return m_loadingRows; }
    const RecoveryFilters& recoveryFilters() const { return m_filters; }
    void setRecoveryFilters(RecoveryFilters filters);
    const std::optional<QString>& recoveryPaymentsError() const { return m_rowsPaymentsError; }
    const std::optional<QString>& recoveryPaymentsCapNote() const { return m_rowsCapNote; }
    const std::optional<QString>& recoveryStudentsWarning() const { return m_rowsStudentsWarning; }
    QCoro::Task<> loadRecoveryStudents();

    // The class's students for the current year: one unpaged query, else pages with the class,
    // else pages of the degree school filtered by registration, else the registration rows the
    // workspace holds. `failure` holds the last error when every server query failed.
    struct Students {
        QList<StudentModel> list;
        std::optional<QString> failure;
    };
    static QCoro::Task<Students> fetchClassStudents(StudentsRemoteDataSource source, ClassRoomModel classRoom,
                                                    std::optional<ClassRoomModel> detail,
                                                    std::optional<SchoolYearModel> year, DegreeSchoolModel degreeSchool,
                                                    QList<JsonObject> registrations);
    static bool studentBelongsToClassRoom(const StudentModel& student, const ClassRoomModel& classRoom);

signals:
    void installmentsChanged();
    void feesChanged();
    void recoveryChanged();

private:
    void dropRecoveryRows();
    explicit ClassFinanceState(ClassWorkspaceState* workspace);
    std::optional<DegreeSchoolModel> degreeSchool() const;
    const ClassRoomModel& classRoom() const;
    void applyFilters();

    ClassWorkspaceState* m_workspace;

    QList<ClassInstallmentModel> m_available;
    std::optional<ClassInstallmentModel> m_selected;
    bool m_loadingInstallments = false;
    std::optional<QString> m_installmentsError;
    SharedLoad m_installmentsLoad;
    QCoro::Task<> readRecoveryInstallments();

    QList<ClassInstallmentModel> m_feeInstallments;
    QHash<QString, ClassFeeInstallmentProgress> m_progress;
    bool m_loadingFees = false;
    bool m_feesLoaded = false;
    bool m_feesRequested = false;
    std::optional<QString> m_feesError;
    int m_studentCount = 0;
    std::optional<QString> m_feesPaymentsError;
    std::optional<QString> m_feesCapNote;
    SharedLoad m_feesLoad;
    QCoro::Task<> readClassFees();

    QList<RecoveryRow> m_rows;
    QList<RecoveryRow> m_filtered;
    bool m_loadingRows = false;
    RecoveryFilters m_filters;
    std::optional<QString> m_rowsPaymentsError;
    std::optional<QString> m_rowsCapNote;
    std::optional<QString> m_rowsStudentsWarning;
    int m_rowsRequest = 0;
};
