#pragma once

// Images and the layout element, where callers have always found them.
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
