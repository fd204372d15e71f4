#pragma once

// RequestErrorModel is one of the account records; the networked services reach it from here.
#include "data/account_models.h"
