#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/GameObject.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

class IPlayer;

// A side of the match: its participants and, for each, the kills and
// deaths credited to them. Objects that fight for one hold a plain pointer
// to it; in streams it is an object id, relinked with its type checked.
class ITeam : public GameObject {
public:
    class IPlayerRecord : public RefCounter {
    public:
        virtual int32_t getSID() const = 0;
        virtual std::string getName() const = 0;
        virtual int32_t getFractionKill() const = 0;
        virtual int32_t getPlayerKill() const = 0;
        virtual int32_t getDeath() const = 0;
        virtual void addFractionKill() = 0;
        virtual void addPlayerKill() = 0;
        virtual void addDeath() = 0;
    };
    typedef boost::intrusive_ptr<IPlayerRecord> RecordRef;

    ITeam() {}
    explicit ITeam(ulk::bistream& in) : GameObject(in) {}

    // Neutral answers here, so that stand-in sides need not spell them out;
    // Team gives the real ones.
    //
    // A new record when the match has a player with the SID; no check for
    // an existing record.
    virtual void addPlayer(int32_t) {}
    // The first record with the SID, if any.
    virtual void removePlayer(int32_t) {}
    // Descending; records with equal counts keep no defined order.
    virtual void sortByPlayerKill() {}
    virtual void sortByFractionKill() {}
    virtual uint32_t getRecordCount() const { return 0; }
    // Null at or past the count.
    virtual RecordRef getRecord(uint32_t) const { return RecordRef(); }
    virtual bool hasRecord(int32_t) const { return false; }
    virtual uint32_t getPlayerCount() const { return 0; }
    // The record's player's current ship; null while it is dead, or when
    // the player has left the match or the index is out of range.
    virtual IPlayer* getPlayerShip(uint32_t) const { return nullptr; }
    // Sums over the records.
    virtual int32_t getFractionKill() const { return 0; }
    virtual int32_t getPlayerKill() const { return 0; }
    virtual int32_t getDeath() const { return 0; }
    // Credited to the SID's record; nothing without one.
    virtual void addFractionKill(int32_t) {}
    virtual void addPlayerKill(int32_t) {}
    virtual void addDeath(int32_t) {}
};

}  // namespace zorvan
