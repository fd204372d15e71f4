#pragma once

#include "meta/menu.h"
#include "views/view.h"
