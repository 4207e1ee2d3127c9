#pragma once
#include "ulk/Camera.h"
#include "ulk/Fog.h"
#include "ulk/Material.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace zorvan {

// Each component x of v moves by (target - x) * rate, for x, y, z.
void easeTowards(ulk::vector4& v, const ulk::vector4& target, float rate);
// The root view's background colour, when there is a root view.
void setScreenClearColor(const ulk::vector4& color);
// The match camera's target; the origin without a match camera.
ulk::vector4 getMatchCameraTarget();

// The camera, fog and material forms, in that order; a failed read raises
// zorvan::Error with what.
void writeView(ulk::bostream& out, const ulk::PerspectiveCamera& camera, const ulk::Fog& fog,
               const ulk::Material& material);
void readView(ulk::bistream& in, ulk::PerspectiveCamera& camera, ulk::Fog& fog, ulk::Material& material,
              const char* what);

}  // namespace zorvan
