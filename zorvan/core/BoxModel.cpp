/*
 * Makes a box part that joins the current match, if there is one, only when newly built, not when
 * read from a stream.
 */
#include "zorvan/core/BoxModel.h"

#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(BoxModel, "class zorvan::BoxModel");

BoxModel::BoxModel() {
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

BoxModel::BoxModel(ulk::bistream& in) : Base(in) {}

void BoxModel::updateMatrix(ulk::matrix44& m) { m.translate(getRelativePosition()); }

}  // namespace zorvan
