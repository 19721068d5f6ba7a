/*
 * Edits a copy of a level, option and class selection, in which each choice clears those that
 * depend on it. The pickers are redrawn from m_selection by fill(), so handlers change the state
 * first and redraw after. Classes are fetched asynchronously once level and option are both set,
 * and a request counter makes sure that only the answer to the latest choice is used.
 */
#include "features/fees/presentation/widgets/payment_filter_dialog.h"

#include "features/fees/presentation/widgets/payment_filter_combos.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <qcoro/qcorotask.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PaymentFilterDialog::PaymentFilterDialog(QString title, const PaymentsPageScope& scope,
                                         PaymentFilterSelection selection, QWidget* parent)
    : QDialog(parent), m_scope(scope), m_selection(selection) {
    setObjectName(QStringLiteral("paymentFilterDialog"));
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("paymentFilterLevel"));
    m_option = new QComboBox(this);
    m_option->setObjectName(QStringLiteral("paymentFilterOption"));
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("paymentFilterClass"));
    form->addRow(QStringLiteral("Niveau"), m_level);
    form->addRow(QStringLiteral("Option"), m_option);
    form->addRow(QStringLiteral("Classe"), m_class);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), this);
    reset->setObjectName(QStringLiteral("paymentFilterReset"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), this);
    apply->setObjectName(QStringLiteral("paymentFilterApply"));
    apply->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    column->addLayout(buttons);

    // `activated` is sent for the user's choices only, so the refill below does not call this
    // handler again. Raising the counter discards a class request still under way for the old
    // level.
    connect(m_level, &QComboBox::activated, this, [this](int index) {
        m_selection = {PaymentFilterCombos::valueAt(m_level, index), std::nullopt, std::nullopt};
        m_classItems.clear();
        ++m_classRequest;
        fill();
    });
    connect(m_option, &QComboBox::activated, this, [this](int index) {
        m_selection.optionId = PaymentFilterCombos::valueAt(m_option, index);
        m_selection.classRoomId.reset();
        m_classItems.clear();
        ++m_classRequest;
        fill();
        if (m_selection.optionId && m_selection.levelId) loadClasses();
    });
    // Nothing depends on the class, so no refill is needed.
    connect(m_class, &QComboBox::activated, this,
            [this](int index) { m_selection.classRoomId = PaymentFilterCombos::valueAt(m_class, index); });
    // Clearing counts as a choice: the dialog is accepted with an empty selection, not rejected.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_selection = {};
        accept();
    });
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);

    fill();
    // The class passed in stays in m_selection while its list loads; the picker shows "all" until
    // the answer lets fill() select it.
    if (m_selection.levelId && m_selection.optionId) loadClasses();
}

PaymentFilterDialog::~PaymentFilterDialog() = default;

void PaymentFilterDialog::fill() {
    PaymentFilterCombos::fill(m_level, m_option, m_class, m_scope.filters, m_classItems, m_selection);
}

void PaymentFilterDialog::loadClasses() {
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolQueryId();
    if (!degreeSchool || !m_selection.levelId || !m_selection.optionId) return;
    // If request 3 is under way and the level changes, the counter becomes 4 and answer 3 is
    // ignored on arrival.
    const int request = ++m_classRequest;
    const QString level = m_scope.filters.apiLevelId(*m_selection.levelId);
    const QString option = m_scope.filters.apiOptionId(*m_selection.optionId);
    QCoro::Task<QList<PaymentFilterItem>> loading = PaymentFilterRequests::classRooms(*degreeSchool, level, option);
    // A later level or option choice makes this answer stale.
    QCoro::connect(
        [](QCoro::Task<QList<PaymentFilterItem>> task) -> QCoro::Task<std::optional<QList<PaymentFilterItem>>> {
            // The task comes in as a parameter, not a capture, so it lives in the coroutine's
            // frame after the temporary lambda is gone. A failure is logged and turned into no
            // value.
            try {
                co_return co_await std::move(task);
            } catch (...) {
                Log::error(QStringLiteral("Erreur lors du chargement des classes: ") +
                           UserFacingError::message(std::current_exception()));
            }
            co_return std::nullopt;
        }(std::move(loading)),
        this,
        [this, request](std::optional<QList<PaymentFilterItem>> items) {
            if (request != m_classRequest) return;
            // A failed load leaves an empty list, the same as a level and option without classes.
            m_classItems = items.value_or(QList<PaymentFilterItem>());
            // Drops a class that the new list does not offer, so that the selection does not keep
            // a value the picker cannot show.
            if (!PaymentFilterData::safeValue(m_selection.classRoomId, m_classItems)) m_selection.classRoomId.reset();
            fill();
        });
}
