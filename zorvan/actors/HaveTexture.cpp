/*
 * Asks the resource manager installed at the time of each call, so a replaced manager takes effect
 * at once.
 */
#include "zorvan/actors/HaveTexture.h"

#include "zorvan/actors/ActorServices.h"

namespace zorvan {

boost::intrusive_ptr<ulk::Texture> findActorTexture(const std::string& name) {
    IResource* resource = getActorResource();
    if (!resource) return boost::intrusive_ptr<ulk::Texture>();
    return resource->getTexture(name);
}

}  // namespace zorvan
