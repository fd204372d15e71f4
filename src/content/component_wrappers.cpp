#include "content/component_wrappers.h"
