#pragma once
#include "imaging/surface.h"
namespace pinewick {
void ResamplePremultiplied(const Surface& source, int width, int height, Surface& target);
}
