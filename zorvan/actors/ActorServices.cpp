/*
 * Keeps one shared resource pointer and a counter that setActorResource raises with each change,
 * so results cached under an older count can be told apart.
 */
#include "zorvan/actors/ActorServices.h"

namespace zorvan {

namespace {
boost::intrusive_ptr<IResource>& resourceSlot() {
    static boost::intrusive_ptr<IResource> resource;
    return resource;
}
unsigned resourceGeneration = 0;
}  // namespace

IResource* getActorResource() { return resourceSlot().get(); }

void setActorResource(const boost::intrusive_ptr<IResource>& resource) {
    resourceSlot() = resource;
    ++resourceGeneration;
}

unsigned getActorResourceGeneration() { return resourceGeneration; }

}  // namespace zorvan
