#pragma once

// Moved below the HTTP layer, which signs the text translation too.
#include "Utils/ZevazoVivSign.h"
