// The row a strip shown above the pages is built on: the strip fills the width, an icon stands on
// the left and a text that wraps takes the rest. `name` prefixes the parts' object names
// (`<name>Icon`, `<name>Text`), which the tests look them up by.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

struct BannerRow {
    static constexpr int kIconSize = 20;

    QHBoxLayout* row = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;

    static BannerRow build(QWidget* banner, const QString& name) {
        banner->setAttribute(Qt::WA_StyledBackground);
        banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        BannerRow parts;
        parts.row = new QHBoxLayout(banner);
        parts.row->setContentsMargins(12, 8, 12, 8);
        parts.row->setSpacing(8);
        parts.icon = new QLabel(banner);
        parts.icon->setObjectName(name + QStringLiteral("Icon"));
        parts.icon->setFixedSize(kIconSize, kIconSize);
        parts.row->addWidget(parts.icon, 0, Qt::AlignVCenter);
        parts.text = new QLabel(banner);
        parts.text->setObjectName(name + QStringLiteral("Text"));
        parts.text->setWordWrap(true);
        parts.text->setProperty("role", "bodyMedium");
        parts.text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        parts.row->addWidget(parts.text, 1);
        return parts;
    }
};
