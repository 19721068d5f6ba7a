// Lays a teaching picker page over a host widget's whole area and keeps it sized with the host.
#pragma once

#include "core/utils/qt_fwd.h"

namespace AssignmentPickerOverlay {

void show(QWidget* host, QWidget* picker);

}  // namespace AssignmentPickerOverlay
