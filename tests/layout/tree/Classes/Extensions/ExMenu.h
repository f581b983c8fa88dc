#pragma once

#include "Lib/common/UtilFunc.h"
#include "widgets/UI_Label.h"
