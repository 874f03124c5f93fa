#pragma once

/** The lane types and everything a kernel over them is written with: the pack types
    (LanePack.h), the vocabulary shared with the scalar code (LaneShims.h), the standard
    library's functions lane by lane (LaneMath.h) and the table reads (LaneGathers.h). */
#include "dsp/LaneGathers.h"
#include "dsp/LaneMath.h"
#include "dsp/LanePack.h"
#include "dsp/LaneShims.h"
