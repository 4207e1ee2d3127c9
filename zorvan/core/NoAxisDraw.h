#pragma once

namespace zorvan {

// Builds a spin base without drawing its axis, for the classes that draw
// their own and must take no more draws than that.
struct NoAxisDraw {};

}  // namespace zorvan
