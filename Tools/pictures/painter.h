// Draws one picture of the table onto a canvas of its size.
#pragma once

#include "canvas.h"
#include "picture_table.h"

namespace pictures {

// False when a label could not be drawn (missing font, text too long for
// visual order): a picture without its labels is not written.
bool Paint(const Picture& picture, Canvas& canvas);

}  // namespace pictures
