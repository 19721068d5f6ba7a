// A failed load in the class workspace: the message in the error colour above "Réessayer", whose
// refresh icon is in the primary colour.
#pragma once

#include "core/widgets/load_state_pages.h"

LoadStatePages::Failed classFailedPage(QWidget* parent, const QString& messageName, const QString& retryName,
                                       std::function<void()> onRetry, const QString& pageName = {});
