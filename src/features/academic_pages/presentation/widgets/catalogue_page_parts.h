// The catalogue page parts now live with the shared widgets; kept so existing includes still work.
#pragma once

#include "core/widgets/catalogue_page_parts.h"
