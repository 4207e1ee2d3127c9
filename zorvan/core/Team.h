#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ITeam.h"

namespace zorvan {

// A team as a game object: it travels in the snapshot like any other.
class Team : public HavePosition<ITeam> {
public:
    typedef HavePosition<ITeam> Base;

    class PlayerRecord : public IPlayerRecord {
    public:
        PlayerRecord(int32_t sid, const std::string& name);
        // SID, name, fraction kills, player kills, deaths
        void serialize(ulk::bostream& out) const;
        explicit PlayerRecord(ulk::bistream& in);

        int32_t getSID() const override { return sid_; }
        std::string getName() const override { return name_; }
        int32_t getFractionKill() const override { return fractionKill_; }
        int32_t getPlayerKill() const override { return playerKill_; }
        int32_t getDeath() const override { return death_; }
        void addFractionKill() override { ++fractionKill_; }
        void addPlayerKill() override { ++playerKill_; }
        void addDeath() override { ++death_; }

    private:
        int32_t sid_;
        std::string name_;
        int32_t fractionKill_;
        int32_t playerKill_;
        int32_t death_;
    };

    // Registers with the current Game and joins the list of teams.
    Team();
    ~Team() override;

    // HavePosition part, uint32 record count, the records
    void serialize(ulk::bostream& out) const override;
    // Joins the list of teams once read whole.
    explicit Team(ulk::bistream& in);

    std::string describe() const override;

    void addPlayer(int32_t sid) override;
    void removePlayer(int32_t sid) override;
    void sortByPlayerKill() override;
    void sortByFractionKill() override;
    uint32_t getRecordCount() const override { return static_cast<uint32_t>(records_.size()); }
    RecordRef getRecord(uint32_t index) const override;
    // Raises std::runtime_error "Team::getRecordBySID()" when no record has the SID.
    RecordRef getRecordBySID(int32_t sid) const;
    bool hasRecord(int32_t sid) const override;
    uint32_t getPlayerCount() const override { return getRecordCount(); }
    IPlayer* getPlayerShip(uint32_t index) const override;
    int32_t getFractionKill() const override;
    int32_t getPlayerKill() const override;
    int32_t getDeath() const override;
    void addFractionKill(int32_t sid) override;
    void addPlayerKill(int32_t sid) override;
    void addDeath(int32_t sid) override;

private:
    IPlayerRecord* findRecord(int32_t sid) const;

    std::vector<RecordRef> records_;
};

// Every existing team, oldest first.
const std::vector<Team*>& getTeamList();
// The first team with a record of the SID, or null.
Team* findTeamBySID(int32_t sid);
Team* getTeamBySID(int32_t sid);
// findTeamBySID of the current Game's local player.
Team* getLocalTeam();
// Null at or past the number of teams.
Team* getTeam(uint32_t index);

}  // namespace zorvan
