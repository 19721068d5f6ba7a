/*
 * Builds the four stacked faces of a grades view and switches between them. The owner fills
 * dataPage(), calls addGrid() once its own widgets are in the column, and then on every update
 * asks showState() first; when that returns false it calls showGrid() for new data or showData()
 * for unchanged data. showGrid() uses the widgets made by addGrid(), whose pointers are null until
 * then.
 */
#include "features/grades/presentation/widgets/student_grading_states.h"

#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These values serve as stack indexes in showState() and showData(), so a face added or moved in
// the constructor has to move here too, or the wrong one is shown.
enum Page { LoadingPage, ErrorPage, DataPage, EmptyPage };  // in the order they are added

}  // namespace

// Plain text keeps any markup in the text visible as typed instead of rendering it.
QLabel* StudentGradingStates::centredLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

StudentGradingStates::StudentGradingStates(QString prefix, std::function<void()> onRetry, QWidget* parent)
    : QStackedWidget(parent), m_prefix(std::move(prefix)) {
    auto* loading = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loading);
    m_spinner = new LoadingIndicator(loading);
    loadingColumn->addStretch();
    loadingColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    loadingColumn->addStretch();
    addWidget(loading);

    const CataloguePageParts::ErrorState error = CataloguePageParts::errorState(
        m_prefix + QStringLiteral("ErrorText"), m_prefix + QStringLiteral("RetryButton"), this);
    m_errorText = error.message;
    m_errorText->setWordWrap(true);
    // The callback is moved into the connection, which owns it from then on. An empty one is
    // skipped, as calling an empty std::function throws.
    connect(error.retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    addWidget(error.widget);

    m_data = new QWidget(this);
    addWidget(m_data);

    auto* empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    emptyColumn->addWidget(centredLabel(QStringLiteral("📊"), empty, m_prefix + QStringLiteral("EmptyIcon")));
    emptyColumn->addWidget(
        centredLabel(QStringLiteral("Aucune cotation disponible"), empty, m_prefix + QStringLiteral("EmptyText")));
    emptyColumn->addStretch();
    addWidget(empty);
}

// Both widgets get the same stretch in the column, yet they do not share the space: showGrid()
// hides one of them, and a hidden widget takes no room in a layout.
StudentGradingGridView* StudentGradingStates::addGrid(QVBoxLayout* dataColumn) {
    m_noCourses =
        centredLabel(QStringLiteral("Aucun cours disponible"), m_data, m_prefix + QStringLiteral("NoCourses"));
    dataColumn->addWidget(m_noCourses, 1);
    m_grid = new StudentGradingGridView(m_data);
    dataColumn->addWidget(m_grid, 1);
    return m_grid;
}

bool StudentGradingStates::showState(bool loading, const std::optional<QString>& error, bool empty) {
    const LoadStatePages::StatePages pages{widget(LoadingPage), widget(ErrorPage), m_errorText, widget(EmptyPage)};
    return LoadStatePages::showState(this, pages, loading, error, empty);
}

void StudentGradingStates::showGrid(StudentGradingGrid grid, const StudentGradingGridView::Widths& widths) {
    // hasCourses is read before the grid is moved away below. The grid view is filled even when
    // hidden, so its grid() matches the latest data.
    m_noCourses->setVisible(!grid.hasCourses);
    m_grid->setVisible(grid.hasCourses);
    m_grid->setGrid(std::move(grid), widths);
    showData();
}

// Leaves the grid and the "no courses" label as the last showGrid() set them, which spares a
// rebuild.
void StudentGradingStates::showData() { setCurrentIndex(DataPage); }
