/*
 * Keeps an editable list of name and code rows and turns it into the items of a save. `m_rows`
 * holds the widgets in display order; adding, removing and the busy flag all go through
 * `renumber`, which brings names, labels and buttons back in line with that order. Reading goes
 * the other way: `texts` takes the raw strings and the static `collect` applies the rules to them,
 * with no widget involved. `items` keeps what passes, while `refusal` reports the first fault and
 * marks its field.
 */
#include "features/academic_pages/presentation/widgets/sub_domain_rows.h"

#include "core/theme/app_icons.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QHash>
#include <QToolButton>

namespace {

QString rowName(int position) { return QStringLiteral("Sous-domaine %1").arg(position); }

}  // namespace

// The first row is added here, so the form opens with one; its `changed` is emitted before a
// caller can connect.
SubDomainRows::SubDomainRows(QString titleLabel, QString codeHint, QWidget* parent)
    : QWidget(parent), m_titleLabel(std::move(titleLabel)), m_codeHint(std::move(codeHint)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    addRow();
}

void SubDomainRows::addRow() {
    Row row{};
    row.box = new QWidget(this);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.title = new CustomTextField(m_titleLabel, {.hint = QStringLiteral("Ex: Algèbre")}, row.box);
    row.code = new CustomTextField(QStringLiteral("Code"), {.hint = m_codeHint}, row.box);
    line->addWidget(row.title, 3);
    line->addWidget(row.code, 2);
    row.remove = new QToolButton(row.box);
    row.remove->setIcon(AppIcons::icon(QStringLiteral("remove_circle_outline")));
    row.remove->setToolTip(QStringLiteral("Retirer"));
    row.remove->setAccessibleName(QStringLiteral("Retirer"));
    row.remove->setAutoRaise(true);
    line->addWidget(row.remove, 0, Qt::AlignBottom);
    connect(row.title, &CustomTextField::textChanged, this, &SubDomainRows::changed);
    connect(row.code, &CustomTextField::textChanged, this, &SubDomainRows::changed);
    QWidget* box = row.box;
    // The row is found again by its box, as an index captured here would go stale once an earlier
    // row is removed. Boxes are unique, so going on with the loop after a removal matches no other
    // row.
    connect(row.remove, &QToolButton::clicked, this, [this, box] {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].box == box) removeRow(i);
    });
    m_rows.append(row);
    m_layout->addWidget(row.box);
    // Runs after the append, since it walks `m_rows`: the new row gets its number, and a second
    // row makes the first one's remove button appear.
    renumber();
    emit changed();
}

void SubDomainRows::removeRow(int index) {
    // An index out of range, or the last remaining row, is ignored without a signal.
    if (m_rows.size() <= 1 || index < 0 || index >= m_rows.size()) return;
    Row row = m_rows.takeAt(index);
    // The call can come from the click of a button inside this box, so deletion waits for the
    // event loop; hiding takes the row out of sight at once.
    row.box->hide();
    row.box->deleteLater();
    renumber();
    emit changed();
}

// Only the remove buttons follow the flag. It is kept in a member so that a row added while busy
// starts with its button disabled too.
void SubDomainRows::setBusy(bool busy) {
    m_busy = busy;
    renumber();
}

// Names follow the current order, not the order of creation: with three rows, removing the second
// turns "subDomainRowTitle_3" into "subDomainRowTitle_2".
void SubDomainRows::renumber() {
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString n = QString::number(i + 1);
        Row& row = m_rows[i];
        row.title->setObjectName(QStringLiteral("subDomainRowTitle_") + n);
        row.code->setObjectName(QStringLiteral("subDomainRowCode_") + n);
        row.remove->setObjectName(QStringLiteral("subDomainRowRemove_") + n);
        // The label is reached by name inside the field and used directly, so the field must have
        // a child called "fieldLabel".
        row.title->findChild<QWidget*>(QStringLiteral("fieldLabel"))->setProperty("text", m_titleLabel + n);
        row.remove->setVisible(m_rows.size() > 1);
        row.remove->setEnabled(!m_busy);
    }
}

QList<QPair<QString, QString>> SubDomainRows::texts() const {
    QList<QPair<QString, QString>> out;
    for (const Row& row : m_rows) out.append({row.title->text(), row.code->text()});
    return out;
}

// For ("Algèbre", "ALG"), ("", ""), ("Géométrie", "alg"), the first row becomes an item at
// position 1, the blank one is skipped, and the third is refused as row 3 repeating the code of
// row 1.
QList<StudySubDomainInput> SubDomainRows::collect(const QList<QPair<QString, QString>>& rows,
                                                  std::optional<QString>* refusal) {
    QList<StudySubDomainInput> items;
    QHash<QString, int> firstRowOfCode;
    for (int i = 0; i < rows.size(); ++i) {
        const int position = i + 1;
        const QString title = rows[i].first.trimmed();
        const QString code = rows[i].second.trimmed();
        if (title.isEmpty() && code.isEmpty()) continue;
        if (title.isEmpty() || code.isEmpty()) {
            // Only the first fault is written; later rows are still examined, so the returned
            // items do not depend on `refusal` being passed.
            if (refusal && !*refusal)
                *refusal = title.isEmpty()
                               ? rowName(position) + QStringLiteral(" (code « ") + code +
                                     QStringLiteral(" ») : le nom est requis")
                               : rowName(position) + QStringLiteral(" « ") + title +
                                     QStringLiteral(" » : le code est requis");
            continue;
        }
        // Lower case serves the comparison alone; the item keeps the code as typed.
        const QString key = code.toLower();
        if (const auto seen = firstRowOfCode.constFind(key); seen != firstRowOfCode.cend()) {
            if (refusal && !*refusal)
                *refusal = rowName(position) + QStringLiteral(" « ") + title + QStringLiteral(" » : le code « ") +
                           code + QStringLiteral(" » est déjà celui du sous-domaine ") + QString::number(*seen);
            continue;
        }
        // Reached by accepted rows only, so an incomplete row does not reserve its code against a
        // later one.
        firstRowOfCode.insert(key, position);
        items.append({title, code, position});
    }
    return items;
}

// Faulty rows are left out here without notice; `refusal` is what tells the user about them.
QList<StudySubDomainInput> SubDomainRows::items() const { return collect(texts()); }

std::optional<QString> SubDomainRows::refusal() {
    std::optional<QString> why;
    collect(texts(), &why);
    if (!why) return why;
    // Mark the field at fault, so the row named in the message is also the one shown in red.
    QHash<QString, int> seen;
    // The tests run in the order `collect` uses (blank, name, code, repeat) and stop at the first
    // hit. Changing the order in one place only could mark another field than the one the message
    // names.
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString title = m_rows[i].title->text().trimmed();
        const QString code = m_rows[i].code->text().trimmed();
        if (title.isEmpty() && code.isEmpty()) continue;
        if (title.isEmpty()) {
            m_rows[i].title->setExternalError(QStringLiteral("Le nom est requis"));
            break;
        }
        if (code.isEmpty()) {
            m_rows[i].code->setExternalError(QStringLiteral("Le code est requis"));
            break;
        }
        if (seen.contains(code.toLower())) {
            m_rows[i].code->setExternalError(QStringLiteral("Code déjà utilisé"));
            break;
        }
        seen.insert(code.toLower(), i);
    }
    return why;
}
