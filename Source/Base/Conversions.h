// The conversion and amount-formatting family in one include.
#pragma once

#include "AmountFormat.h"
#include "Bitmap.h"
#include "HexBcd.h"
#include "StrUtil.h"
