#pragma once

// The audio output moved down to the engine, which plays through it.
#include "platform/engine/audio_output.h"
