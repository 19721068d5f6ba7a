/*
 * Lays child tiles out by hand in rows of equal cells and reports the height those rows need.
 * Adding a tile or changing the columns places the tiles at once, then asks the parent layout to
 * measure again.
 */
#include "features/home/presentation/widgets/fixed_ratio_grid.h"

#include "core/utils/responsive_helper.h"
#include "core/widgets/tablet_sidebar_provider.h"

#include <algorithm>
#include <cmath>

// At least one column is enforced because the column count is used as a divisor.
FixedRatioGrid::FixedRatioGrid(int columns, double ratio, int spacing, QWidget* parent)
    : QWidget(parent), m_columns(std::max(1, columns)), m_ratio(ratio), m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FixedRatioGrid::statsColumns(const QWidget* context) {
    switch (ResponsiveHelper::getDeviceType(context)) {
        case DeviceType::mobile:
            return 2;
        case DeviceType::desktop:
            return 4;
        case DeviceType::tablet:
            return TabletSidebarProvider::maybeOf(context).value_or(false) ? 2 : 3;
    }
    return 2;
}

void FixedRatioGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    m_tiles << tile;
    // Qt leaves a child added to an already visible parent hidden until it is shown.
    tile->show();
    place();
    updateGeometry();
}

void FixedRatioGrid::setColumns(int columns) {
    columns = std::max(1, columns);
    if (columns == m_columns) return;
    m_columns = columns;
    place();
    updateGeometry();
}

// Must use the same tile size as place(), or rows would be cut off or leave a gap. With width 400,
// 3 columns, spacing 8 and ratio 1.5, a tile is 128 by 85, and 5 tiles need 2 rows: 178.
int FixedRatioGrid::heightForWidth(int width) const {
    if (m_tiles.isEmpty()) return 0;
    const int rows = int((m_tiles.size() + m_columns - 1) / m_columns);
    const double tileWidth = double(width - m_spacing * (m_columns - 1)) / m_columns;
    const int tileHeight = std::max(1, int(std::floor(tileWidth / m_ratio)));
    return rows * tileHeight + (rows - 1) * m_spacing;
}

QSize FixedRatioGrid::sizeHint() const {
    const int w = 200 * m_columns;
    return {w, heightForWidth(w)};
}

QSize FixedRatioGrid::minimumSizeHint() const { return {m_columns * 40, 0}; }

void FixedRatioGrid::resizeEvent(QResizeEvent*) { place(); }

void FixedRatioGrid::place() {
    const int w = width();
    const double tileWidth = double(w - m_spacing * (m_columns - 1)) / m_columns;
    const int tileHeight = std::max(1, int(std::floor(tileWidth / m_ratio)));
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i / m_columns);
        const int col = int(i % m_columns);
        // Both edges are rounded from the exact position, so errors do not add up: width 100 in 3
        // columns without spacing gives 33, 34 and 33.
        const int x = int(std::round(col * (tileWidth + m_spacing)));
        const int right = int(std::round(col * (tileWidth + m_spacing) + tileWidth));
        m_tiles[i]->setGeometry(x, row * (tileHeight + m_spacing), right - x, tileHeight);
    }
}
