// One record of a list on a mobile-width window: a flat bordered card with an optional index badge,
// the title (bold, at most two lines), label/value rows for the record's main fields (empty values
// left out), and an optional footer (the record's actions). With onTap the whole card is a button
// (click, Enter or Space).
//
//     auto* card = new MobileListCard(student.fullName,
//         {{QStringLiteral("Classe"), student.className}, {QStringLiteral("Matricule"), student.matricule}},
//         {.index = QString::number(row + 1), .onTap = [=] { openStudent(student); }, .showChevron = true});
//
// Children: "cardIndex", "cardTitle", "cardChevron", "cardFieldLabel"/"cardFieldValue" per row.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

struct MobileListCardField {
    QString label;
    QString value;
};

struct MobileListCardOptions {
    std::optional<QString> index;  // short text in a badge before the title (a 1-based position, a key)
    std::function<void()> onTap;
    QWidget* footer = nullptr;    // under the field rows; the card takes ownership
    QWidget* trailing = nullptr;  // at the end of the title line (a menu button); owned too
    // Asks for a chevron hinting at a detail view, when nothing else ends the title line.
    bool showChevron = false;
};

class MobileListCard : public QWidget {
    Q_OBJECT
public:
    using Options = MobileListCardOptions;

    MobileListCard(QString title, QList<MobileListCardField> fields, Options options = {}, QWidget* parent = nullptr);

    bool isTappable() const { return static_cast<bool>(m_onTap); }
    bool hasChevron() const { return m_chevron != nullptr; }
    // The labels of the rows shown, in order.
    QStringList shownFieldLabels() const;
    QString shownTitle() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyTheme();
    // Runs the tap action.
    void tap();
    QFrame* m_frame;
    QLabel* m_title;
    QLabel* m_index = nullptr;
    QLabel* m_chevron = nullptr;
    QList<QLabel*> m_fieldLabels;
    QList<QLabel*> m_fieldValues;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};
