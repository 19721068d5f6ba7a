#include "features/courses/presentation/widgets/course_bulk_rows.h"
#include "features/courses/presentation/widgets/course_form_error_line.h"

#include "core/network/api_exception.h"
#include "core/theme/app_icons.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/numeric_field.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <limits>

using CourseFormErrors::errorLine;
using CourseFormErrors::showError;

CourseBulkRows::CourseBulkRows(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("courseBulkRows"));
    auto* bulk = new QVBoxLayout(this);
    bulk->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(QStringLiteral("Titres des cours"), this);
    bulk->addWidget(m_heading);
    m_rowsLayout = new QVBoxLayout;
    bulk->addLayout(m_rowsLayout);
    m_titleError = errorLine(QStringLiteral("bulkTitleError"), this);
    bulk->addWidget(m_titleError);
    auto* note = new QLabel(QStringLiteral("Max = points par période (optionnel). Examens au double."), this);
    note->setWordWrap(true);
    bulk->addWidget(note);
    auto* addLine = new QHBoxLayout;
    m_addRow = new QPushButton(AppIcons::onFilled(QStringLiteral("add")), QStringLiteral("Ajouter un cours"), this);
    m_addRow->setObjectName(QStringLiteral("bulkAddRow"));
    addLine->addWidget(m_addRow);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("bulkCount"));
    addLine->addWidget(m_count);
    addLine->addStretch(1);
    bulk->addLayout(addLine);
    connect(m_addRow, &QPushButton::clicked, this, [this] { addRow(); });
    addRow();
}

NumericSpec CourseBulkRows::maxSpec() { return NumericSpec::score(10'000, 0).withMin(1); }

std::optional<qint64> CourseBulkRows::positiveWhole(const QString& text) {
    const NumberRead read = NumberInput::read(maxSpec(), text);
    if (!read.ok()) return std::nullopt;
    return qint64(*read.value);
}

QStringList CourseBulkRows::collectTitles(const QStringList& titles) {
    QStringList out;
    for (const BulkCourseEntry& e : collectCourses(titles, QStringList())) out << e.title;
    return out;
}

QList<BulkCourseEntry> CourseBulkRows::collectCourses(const QStringList& titles, const QStringList& maxima) {
    QList<BulkCourseEntry> out;
    QSet<QString> seen;
    for (int i = 0; i < titles.size(); ++i) {
        const QString title = titles[i].trimmed();
        if (title.isEmpty()) continue;
        const QString key = title.toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        const QString maxText = i < maxima.size() ? maxima[i].trimmed() : QString();
        std::optional<qint64> max;
        if (!maxText.isEmpty()) {
            max = positiveWhole(maxText);
            if (!max)
                throw ApiException(QStringLiteral("Le max par période de \"") + title +
                                   QStringLiteral("\" doit être un entier positif"));
        }
        out.append({max, title});
    }
    return out;
}

QStringList CourseBulkRows::titles() const {
    QStringList out;
    for (const Row& r : m_rows) out << r.title->text();
    return out;
}

QStringList CourseBulkRows::maxima() const {
    QStringList out;
    for (const Row& r : m_rows) out << r.max->text();
    return out;
}

void CourseBulkRows::addRow() {
    auto* row = new QWidget(this);
    auto* line = new QBoxLayout(QBoxLayout::LeftToRight, row);
    line->setContentsMargins(0, 0, 0, 0);
    Row r{row, new QLabel(row), new QLineEdit(row), new QLineEdit(row), nullptr, new QToolButton(row)};
    NumericField::attach(r.max, maxSpec());
    r.remove->setIcon(AppIcons::icon(QStringLiteral("remove_circle_outline")));
    r.remove->setToolTip(QStringLiteral("Retirer"));
    r.remove->setAutoRaise(true);
    auto* maxBox = new QWidget(row);
    auto* maxColumn = new QVBoxLayout(maxBox);
    maxColumn->setContentsMargins(0, 0, 0, 0);
    maxColumn->addWidget(r.max);
    r.maxError = errorLine(QString(), maxBox);
    maxColumn->addWidget(r.maxError);
    // A maximum that does not read is said on the row's own line as it is typed.
    QPointer<QLabel> maxError(r.maxError);
    NumericField::showMessagesWith(r.max, [maxError](const QString& message) {
        if (!maxError) return;
        maxError->setText(message);
        maxError->setVisible(!message.isEmpty());
    });
    line->addWidget(r.label);
    line->addWidget(r.title, 1);
    line->addWidget(maxBox);
    line->addWidget(r.remove);
    m_rowsLayout->addWidget(row);
    m_rows.append(r);
    // The counters follow the typing.
    connect(r.title, &QLineEdit::textChanged, this, [this] {
        refresh();
        emit changed();
    });
    QPointer<QWidget> rowGuard(row);
    connect(r.remove, &QToolButton::clicked, this, [this, rowGuard] {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].widget == rowGuard) return removeRow(i);
    });
    refresh();
    emit changed();
}

void CourseBulkRows::removeRow(int index) {
    if (m_rows.size() < 2 || index < 0 || index >= m_rows.size()) return;
    Row r = m_rows.takeAt(index);
    // Out of the tree at once: the rows after it take its names now.
    LayoutClearing::discard(r.widget);
    refresh();
    emit changed();
}

void CourseBulkRows::setSaving(bool saving) {
    m_saving = saving;
    refresh();
}

void CourseBulkRows::setCompact(bool compact) {
    m_compact = compact;
    refresh();
}

bool CourseBulkRows::validate() {
    bool ok = distinctCount() > 0;
    showError(m_titleError, ok ? std::nullopt : std::optional(QStringLiteral("Au moins un titre est requis")));
    for (const Row& r : m_rows) {
        const QString error = NumericField::error(r.max);  // also on a row without title
        const bool bad = !error.isEmpty();
        showError(r.maxError, bad ? std::optional(error) : std::nullopt);
        ok = ok && !bad;
    }
    return ok;
}

void CourseBulkRows::refresh() {
    m_heading->setVisible(!m_compact);
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        const QString label = i == 0 ? QStringLiteral("Cours 1 *") : QStringLiteral("Cours %1").arg(i + 1);
        r.label->setText(label);
        r.title->setObjectName(QStringLiteral("bulkTitle_%1").arg(i));
        r.max->setObjectName(QStringLiteral("bulkMax_%1").arg(i));
        r.maxError->setObjectName(QStringLiteral("bulkMaxError_%1").arg(i));
        r.remove->setObjectName(QStringLiteral("bulkRemove_%1").arg(i));
        r.remove->setVisible(m_rows.size() >= 2);
        r.title->setEnabled(!m_saving);
        r.max->setEnabled(!m_saving);
        r.remove->setEnabled(!m_saving);
        static_cast<QBoxLayout*>(r.widget->layout())
            ->setDirection(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        r.label->setVisible(!m_compact);
        if (!m_compact) r.label->setFixedWidth(148);  // hidden in the compact layout
        r.title->setPlaceholderText(m_compact ? label : QStringLiteral("Ex: Mathématiques"));
        r.max->setPlaceholderText(m_compact ? QStringLiteral("Max (Opt.)") : QStringLiteral("Max"));
        r.max->parentWidget()->setFixedWidth(m_compact ? 88 : 72);
    }
    m_addRow->setEnabled(!m_saving);
    const int count = distinctCount();
    m_count->setText(count > 0 ? QString::number(count) + QStringLiteral(" cours") : QString());
    m_count->setVisible(count > 0);
}
