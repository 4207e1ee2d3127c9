#pragma once
// What a copy of the match holds for its own machine only, cleared from a
// serialized state so that two machines' states can be compared byte for
// byte: look-only pictures drawn from each copy's clock-seeded look-only
// generator, and what follows the local participant.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <type_traits>
#include <vector>

#include "ulk/streamio.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/Shine.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/BoxGeometry.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/rule/DeathmatchBackground.h"
#include "zorvan/rule/HordeBackground.h"

namespace lockstep {

// The first place of `pattern` in bytes [from, end), or bytes.size().
// memmem, as states are long and searched once per masked record.
inline size_t findBytes(const std::vector<char>& bytes, size_t from, const char* pattern, size_t n) {
    if (from >= bytes.size()) return bytes.size();
    const void* p = memmem(bytes.data() + from, bytes.size() - from, pattern, n);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - bytes.data()) : bytes.size();
}

// The u, v of every box model: each face is flipped by a look-only draw.
inline void maskBoxTexcoords(std::vector<char>& bytes, size_t from) {
    static const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    constexpr size_t stride = zorvan::kBoxVertexFloats * 4;
    constexpr size_t size = zorvan::kBoxVertexCount * stride;
    char first[12];
    std::memcpy(first, faces[0], 12);
    size_t it = from + 8;
    while ((it = findBytes(bytes, it, first, 12)) != bytes.size()) {
        const size_t start = it - 8;
        bool model = start + size <= bytes.size();
        for (int v = 0; model && v < zorvan::kBoxVertexCount; ++v)
            model = std::memcmp(bytes.data() + start + v * stride + 8, faces[v / 4], 12) == 0;
        if (!model) {
            ++it;
            continue;
        }
        for (int v = 0; v < zorvan::kBoxVertexCount; ++v) std::memset(bytes.data() + start + v * stride, 0, 8);
        it = start + size;
    }
}

// Clears the look-only parts of `bytes`, a state written by `game.serialize`,
// from offset `at` (the first object record) on. Particle sets lose their
// particles, so the length changes.
inline void maskLookOnly(zorvan::Game& game, std::vector<char>& bytes, size_t at) {
    // What follows the match camera or is drawn for the local participant
    // only: the local ship's muzzle light, the screen point a blur centres
    // on, the local ship's damage flash (the last `tail` bytes of their
    // records). Drawn from the look-only generator, which each copy of the
    // program seeds from its own clock: the stage background (its view too)
    // and a shine's direction, length and alpha.
    // Records come in the order of the object list: each search goes on
    // from the last one found.
    size_t from = static_cast<size_t>(at);
    auto find = [&bytes, &from](const zorvan::Serializer& record) -> size_t {
        const std::vector<char>& v = record.bytes();
        return findBytes(bytes, from, v.data(), v.size());
    };
    auto mask = [&](const zorvan::Serializer& record, size_t tail = 0) {
        const size_t pos = find(record), n = record.bytes().size();
        if (pos == bytes.size()) return;
        from = pos + n;
        const size_t skip = tail ? n - std::min(tail, n) : 0;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pos + skip),
                  bytes.begin() + static_cast<std::ptrdiff_t>(pos + n), 0);
    };
    // Zeroes the bytes [at, at + n) of each part inside the record.
    auto maskParts = [&](const zorvan::Serializer& record, std::initializer_list<std::pair<size_t, size_t>> parts) {
        const size_t pos = find(record), n = record.bytes().size();
        if (pos == bytes.size()) return;
        from = pos + n;
        for (const auto& part : parts) {
            const size_t a = std::min(part.first, n), b = std::min(part.first + part.second, n);
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pos + a),
                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + b), 0);
        }
    };
    // Where a light's record lies inside its owner's record.
    auto lightAt = [](const zorvan::Serializer& record, const ulk::Light& light) {
        zorvan::Serializer own;
        light.serialize(own);
        const std::vector<char>& r = record.bytes();
        const std::vector<char>& l = own.bytes();
        const auto it = std::search(r.begin(), r.end(), l.begin(), l.end());
        return std::make_pair(static_cast<size_t>(it - r.begin()), l.size());
    };
    // Cuts a particle set's particles, keeping the set's own fields:
    // explosion debris and beam sparks scatter, turn and fade by the
    // look-only generator, which differs between machines (how many are
    // still alive too). The match never reads them.
    auto cutParticles = [&](auto* set) {
        zorvan::Serializer whole, own;
        set->serialize(whole);
        using Set = std::remove_pointer_t<decltype(set)>;
        set->Set::Base::serialize(own);
        const size_t pos = find(whole), n = whole.bytes().size();
        if (pos == bytes.size()) return;
        const size_t keep = own.bytes().size();
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(pos + keep),
                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        from = pos + keep;
    };
    // The objects that died in the last frame follow the live ones on the
    // stream, with the same look-only fields: a dying ship still carries its
    // muzzle light and flash.
    std::vector<zorvan::GameObject*> records(game.getObjects().begin(), game.getObjects().end());
    records.insert(records.end(), game.getDiedLastFrame().begin(), game.getDiedLastFrame().end());
    for (zorvan::GameObject* o : records) {
        zorvan::Serializer view;
        if (auto* bg = dynamic_cast<zorvan::rule::horde::Background*>(o)) {
            bg->serialize(view);
            mask(view);
        } else if (auto* tunnel = dynamic_cast<zorvan::rule::deathmatch::Background*>(o)) {
            // Its view follows the match camera, and its blocks are kept
            // sorted by depth from that view.
            tunnel->serialize(view);
            mask(view);
        } else if (auto* shine = dynamic_cast<zorvan::Shine*>(o)) {
            // Direction, length and alpha: look-only draws.
            shine->serialize(view);
            mask(view, 24);
        } else if (auto* ship = dynamic_cast<zorvan::Player*>(o)) {
            // Its muzzle light, lit only with a GL light number free in
            // this process.
            ship->muzzleLight.serialize(view);
            mask(view);
        } else if (auto* blur = dynamic_cast<zorvan::BlueBlur*>(o)) {
            // The screen point it centres on, from this machine's view.
            blur->serialize(view);
            mask(view, 8);
        } else if (auto* flash = dynamic_cast<zorvan::DamageFlash*>(o)) {
            // Its intensity: the local ship's flash.
            flash->serialize(view);
            mask(view, 4);
        } else if (auto* impact = dynamic_cast<zorvan::ImpactBase*>(o)) {
            // Its light: the diffuse follows the intensities of the impacts
            // burning, which a snapshot leaves out (a joiner's restored ones
            // have none), and it is lit only with a GL light number free in
            // this process.
            impact->serialize(view);
            maskParts(view, {lightAt(view, impact->light)});
        } else if (auto* push = dynamic_cast<zorvan::DirectionalImpact*>(o)) {
            // Its light, lit as above, and its strength, the last 4 bytes:
            // weakened by the intensities of the impacts burning.
            push->serialize(view);
            maskParts(view, {lightAt(view, push->light), {view.bytes().size() - 4, 4}});
        } else if (auto* explode = dynamic_cast<zorvan::Explode::Drawer*>(o)) {
            cutParticles(static_cast<zorvan::ParticleSet<zorvan::Explode>*>(explode));
        } else if (auto* cube = dynamic_cast<zorvan::CubeExplode::Drawer*>(o)) {
            cutParticles(static_cast<zorvan::ParticleSet<zorvan::CubeExplode>*>(cube));
        } else if (auto* sparks = dynamic_cast<zorvan::BlueParticle::Drawer*>(o)) {
            cutParticles(static_cast<zorvan::ParticleSet<zorvan::BlueParticle>*>(sparks));
        }
    }
    maskBoxTexcoords(bytes, static_cast<size_t>(at));
}

}  // namespace lockstep
