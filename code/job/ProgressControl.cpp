#include "job/ProgressControl.h"

int32_t progress_control = quendal::kJobIdle;
