#pragma once
#include <string>

#include "ulk/streamio.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// The team an object fights for (not owned). No verbs.
template <typename B>
class HaveTeam : public B {
public:
    HaveTeam() : team(nullptr) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeInt32(out, getObjectId(team));
    }
    explicit HaveTeam(ulk::bistream& in) : B(in), team(nullptr) {
        uint32_t teamId = 0;
        ulk::readInt32(in, teamId);
        checkRead(in, "HaveTeam::HaveTeam()");
        pushLinkageId(teamId);
    }

    // An id of no object, or of one that is not a team, fails the whole read.
    void reconstructLinkage() override {
        B::reconstructLinkage();
        team = ReconstructLinkage<ITeam>();
    }

    virtual void setTeam(ITeam* t) { team = t; }
    virtual ITeam* getTeam() const { return team; }

    std::string describe() const override {
        return B::describe() + formatText("  team: %p\n", static_cast<const void*>(team));
    }

    ITeam* team;
};

}  // namespace zorvan
