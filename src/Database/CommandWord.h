#pragma once

// The records moved below every folder that uses them.
#include "Records/CommandWord.h"
