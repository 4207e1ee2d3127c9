/*
 * Small helpers that link a background to the root view, the match camera and the stream.
 */
#include "zorvan/rule/BackgroundServices.h"

#include <string>

#include "ovo/View.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

// The step shrinks as v nears the target: from 1 towards 2 at rate 0.01 it goes to 1.01, then
// 1.0199. w is left alone.
void easeTowards(ulk::vector4& v, const ulk::vector4& target, float rate) {
    v.x += (target.x - v.x) * rate;
    v.y += (target.y - v.y) * rate;
    v.z += (target.z - v.z) * rate;
}

void setScreenClearColor(const ulk::vector4& color) {
    if (ovo::View* view = ovo::getRootView()) view->setBackgroundColor(color);
}

ulk::vector4 getMatchCameraTarget() {
    IGame* game = getCurrentGame();
    ulk::PerspectiveCamera* camera = game ? game->getCamera() : nullptr;
    return camera ? camera->getTarget() : ulk::vector4(0, 0, 0, 1);
}

void writeView(ulk::bostream& out, const ulk::PerspectiveCamera& camera, const ulk::Fog& fog,
               const ulk::Material& material) {
    camera.serialize(out);
    fog.serialize(out);
    material.serialize(out);
}

void readView(ulk::bistream& in, ulk::PerspectiveCamera& camera, ulk::Fog& fog, ulk::Material& material,
              const char* what) {
    // The reads stop at the first failure, and their order must match writeView().
    if (!camera.deserialize(in) || !fog.deserialize(in) || !material.deserialize(in))
        throw Error(std::string(what) + " : truncated stream");
}

}  // namespace zorvan
