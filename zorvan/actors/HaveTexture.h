#pragma once
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Texture.h"
#include "ulk/bstream.h"

namespace zorvan {

// The texture a beam draws with. Never on the stream: every constructor
// takes it from the resource manager again.
template <typename B>
class HaveTexture : public B {
public:
    HaveTexture() {}
    explicit HaveTexture(ulk::bistream& in) : B(in) {}

    void setTexture(const boost::intrusive_ptr<ulk::Texture>& t) { texture = t; }
    boost::intrusive_ptr<ulk::Texture> getTexture() const { return texture; }

    boost::intrusive_ptr<ulk::Texture> texture;
};

// The preloaded texture of that name; empty when no resource manager is
// installed (tests without a display).
boost::intrusive_ptr<ulk::Texture> findActorTexture(const std::string& name);

}  // namespace zorvan
