// Sound effects and music through SDL_mixer on the dummy audio driver, the
// music state of a snapshot, and the once-per-frame explosion.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/support/MediaContext.h"

using zorvan::Music;
using zorvan::Sound;

namespace {

// The build writes the generated set into resource/ beside the tests.
const std::string kTitle = "resource/title.ogg";
const std::string kVs = "resource/vs.ogg";

// Mixer state and currentMusic are global, so teardown halts the music and all channels (-1 means
// every channel) and clears the pointer. Without that, one test's sound could still be playing
// when the next one begins.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // device that did not open.
        ASSERT_TRUE(zorvantest::openAudio(&error)) << error;
    }
    void TearDown() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        zorvan::currentMusic = nullptr;
    }
};

std::vector<unsigned char> bytesOf(ulk::bbuffer& b) { return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end()); }

// Hands out music like the manager and remembers what it was asked for.
class MusicOnly : public zorvan::IResource {
public:
    std::vector<std::string> asked;
    boost::intrusive_ptr<zorvan::IMusic> held;
    boost::intrusive_ptr<ulk::Texture> getTexture(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<zorvan::IVertexBufferObject> getVertexBuffer(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<zorvan::IMusic> getMusic(const std::string& name) override {
        asked.push_back(name);
        // The reference in held keeps the track alive after the caller drops its own, and lets a
        // test compare it with currentMusic. The next getMusic call replaces it.
        held = new Music("resource/" + name, true);
        return held;
    }
    boost::intrusive_ptr<zorvan::ISound> getSound(const std::string&) override { return nullptr; }
};

// Builds a music state by hand in the layout that readMusicState expects: a length-prefixed name,
// then the position in milliseconds as 32 bits.
void writeState(ulk::bbuffer& b, const std::string& name, int32_t position) {
    ulk::writeString(b, name);
    ulk::writeInt32(b, position);
}

}  // namespace

// Uses no fixture, and passes false to the constructors to switch audio off. Every request must
// then report failure or do nothing, and none may set currentMusic.
TEST(SoundWithoutAudio, EverythingIsSilent) {
    Music music(kTitle, false);
    EXPECT_FALSE(music.isLoaded());
    EXPECT_EQ(music.getName(), kTitle);
    EXPECT_FALSE(music.play(-1));
    EXPECT_EQ(music.getPosition(), 0);
    EXPECT_FALSE(music.fadeOut(100));
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    Sound sound(false);
    // Other tests load this same file with audio on, so the refusal here comes from the flag and
    // not from the file.
    EXPECT_FALSE(sound.load("resource/lock.wav"));
    EXPECT_FALSE(sound.play(-1, 0));
    EXPECT_FALSE(zorvan::fadeOutMusic(100));
    // These three have nothing to act on; the test only requires that they return.
    zorvan::pauseMusic();
    zorvan::resumeMusic();
    zorvan::endMusicFadeOut();

    // No music ever became current: the state says "null".
    ulk::bbuffer b;
    zorvan::writeMusicState(b);
    const std::vector<unsigned char> expected = {
        4, 0, 0, 0,          // name length
        'n', 'u', 'l', 'l',  // name
        0, 0, 0, 0,          // position
    };
    EXPECT_EQ(bytesOf(b), expected);
}

TEST_F(Audio, PlayMakesTheTrackCurrentAndStopClearsIt) {
    Music title(kTitle, true), vs(kVs, true);
    ASSERT_TRUE(title.isLoaded());
    ASSERT_TRUE(title.play(-1));
    // currentMusic holds the address of the playing object, not a copy, so identity is what gets
    // compared.
    EXPECT_EQ(zorvan::currentMusic, &title);
    EXPECT_TRUE(Mix_PlayingMusic());
    // Another track takes over; the first no longer acts on the mixer.
    ASSERT_TRUE(vs.play(0));
    EXPECT_EQ(zorvan::currentMusic, &vs);
    // title lost its place when vs started, so its stop must leave the mixer alone. The same rule
    // makes its position read 0 below.
    title.stop();
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(title.getPosition(), 0);
    vs.stop();
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());
}

// A failed load still leaves a usable object. Its play must return false before it touches
// currentMusic, or the free functions would act on a track with no music behind it.
TEST_F(Audio, MissingFileGivesATrackThatNeverPlays) {
    Music none("resource/none.ogg", true);
    EXPECT_FALSE(none.isLoaded());
    EXPECT_FALSE(none.play(-1));
    EXPECT_EQ(zorvan::currentMusic, nullptr);
}

// Positions are checked against the ticks that really passed, so a slow
// machine cannot make them flaky.
TEST_F(Audio, PositionStandsStillWhilePausedAndRunsAfterResume) {
    Music title(kTitle, true);
    // Ticks are read on both sides of each call to give the shortest and longest possible playing
    // time. If play ran between 1000 and 1002 and pause between 1303 and 1305, the position must
    // lie between 1303 - 1002 = 301 and 1305 - 1000 = 305.
    const uint32_t beforePlay = SDL_GetTicks();
    ASSERT_TRUE(title.play(-1));
    const uint32_t afterPlay = SDL_GetTicks();
    SDL_Delay(300);
    const uint32_t beforePause = SDL_GetTicks();
    title.pause();
    const uint32_t afterPause = SDL_GetTicks();
    EXPECT_TRUE(Mix_PausedMusic());
    int32_t paused = title.getPosition();
    EXPECT_GE(paused, int32_t(beforePause - afterPlay));
    EXPECT_LE(paused, int32_t(afterPause - beforePlay));
    SDL_Delay(200);
    // The mixer still counts paused music as playing; the clock must not.
    EXPECT_EQ(title.getPosition(), paused);
    title.pause();  // a second pause adds nothing
    EXPECT_EQ(title.getPosition(), paused);
    const uint32_t beforeResume = SDL_GetTicks();
    title.resume();
    const uint32_t afterResume = SDL_GetTicks();
    EXPECT_FALSE(Mix_PausedMusic());
    SDL_Delay(200);
    const uint32_t beforeAsk = SDL_GetTicks();
    int32_t now = title.getPosition();
    const uint32_t afterAsk = SDL_GetTicks();
    // The position continues from the paused value, so the 200 ms spent in pause must not be
    // counted. Only the time since the resume is added.
    EXPECT_GE(now, paused + int32_t(beforeAsk - afterResume));
    EXPECT_LE(now, paused + int32_t(afterAsk - beforeResume));
}

TEST_F(Audio, SeekRestartsTheClockFromTheSeek) {
    Music title(kTitle, true);
    ASSERT_TRUE(title.play(-1));
    SDL_Delay(200);
    const uint32_t beforeSeek = SDL_GetTicks();
    title.setPosition(1500);
    const uint32_t afterSeek = SDL_GetTicks();
    SDL_Delay(200);
    const uint32_t beforeAsk = SDL_GetTicks();
    int32_t now = title.getPosition();
    const uint32_t afterAsk = SDL_GetTicks();
    // The seek replaces the time already played. With 200 ms before it and 200 ms after it, an
    // answer near 1700 is right, while one near 1900 would mean that the first 200 ms had been
    // added.
    EXPECT_GE(now, 1500 + int32_t(beforeAsk - afterSeek));
    EXPECT_LE(now, 1500 + int32_t(afterAsk - beforeSeek));
}

TEST_F(Audio, FadesAndPausing) {
    Music title(kTitle, true);
    ASSERT_TRUE(title.play(-1));
    // Two seconds is long enough for the fade to be still running during the checks that follow.
    EXPECT_TRUE(title.fadeOut(2000));
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    // No pause during a fade.
    title.pause();
    EXPECT_FALSE(Mix_PausedMusic());
    // Ending the fade stops the track at once.
    zorvan::endMusicFadeOut();
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(zorvan::fadeOutMusic(100));  // nothing current
}

TEST_F(Audio, FadingOutDuringAFadeInStopsAtOnce) {
    Music title(kTitle, true);
    ASSERT_TRUE(title.play(-1));
    // Whatever started the fade-in, the current track's fade-out ends it.
    Mix_Music* other = Mix_LoadMUS(kVs.c_str());
    ASSERT_NE(other, nullptr);
    // This goes straight to SDL_mixer, so currentMusic still names title although the mixer now
    // plays the other track. The fade-out of title therefore meets a fade-in that it did not
    // start.
    ASSERT_EQ(Mix_FadeInMusic(other, -1, 2000), 0);
    ASSERT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    EXPECT_TRUE(title.fadeOut(1000));
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());
    // The raw handle belongs to no Music object, so the test frees it itself.
    Mix_FreeMusic(other);
}

// None of these functions is handed a track; they find it through currentMusic, which play has
// set.
TEST_F(Audio, TheFreeFunctionsActOnTheCurrentMusic) {
    Music title(kTitle, true);
    ASSERT_TRUE(title.play(-1));
    zorvan::pauseMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    zorvan::resumeMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(zorvan::fadeOutMusic(500));
}

// The inner braces end the track's life before the checks. Its destructor has to clear
// currentMusic, which would otherwise point at a dead object.
TEST_F(Audio, DestroyingThePlayingTrackStopsIt) {
    {
        Music title(kTitle, true);
        ASSERT_TRUE(title.play(-1));
    }
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(Audio, ANamedBusyChannelIsStoppedFirstAndMinusOnePicksAFreeOne) {
    Sound longer(true), lock(true);
    ASSERT_TRUE(longer.load("resource/explosion6.wav"));
    ASSERT_TRUE(lock.load("resource/lock.wav"));
    ASSERT_TRUE(longer.play(6, 0));
    EXPECT_TRUE(zorvan::isChannelPlaying(6));
    ASSERT_TRUE(lock.play(6, 0));
    EXPECT_TRUE(zorvan::isChannelPlaying(6));
    // The explosion (4 s) left channel 6 for the short lock sound.
    Mix_Chunk* playing = Mix_GetChunk(6);
    ASSERT_NE(playing, nullptr);
    // alen is the size of the sample data in bytes, so the limit separates the short lock sound
    // from the four-second explosion.
    EXPECT_LT(playing->alen, 100000u);
    zorvan::stopChannel(6);
    EXPECT_FALSE(zorvan::isChannelPlaying(6));

    // Channel 6 was stopped above, so the count starts from nothing. Two plays of the same sound
    // on free channels must overlap and give 2; had the second cut off the first, the count would
    // be 1.
    ASSERT_TRUE(longer.play(-1, 0));
    ASSERT_TRUE(longer.play(-1, 0));
    EXPECT_EQ(Mix_Playing(-1), 2);  // nothing was stopped
}

// A Sound that failed to load can be kept and asked to play like any other; play answers false
// even for a named channel.
TEST_F(Audio, ASoundThatDoesNotLoadStillExistsAndNeverPlays) {
    Sound none(true);
    EXPECT_FALSE(none.load("resource/none.wav"));
    EXPECT_FALSE(none.play(3, 0));
}

namespace {
class CountingSound : public zorvan::ISound {
public:
    int plays = 0;
    // -2 is neither a channel number nor the -1 that means any free channel or endless looping, so
    // an untouched value cannot pass for a real call.
    int lastChannel = -2, lastLoops = -2;
    bool play(int channel, int loops) override {
        ++plays;
        lastChannel = channel;
        lastLoops = loops;
        return true;
    }
};
}  // namespace

// The last start is remembered as a pair of sound and frame. Frame 100 asked twice plays once,
// frame 101 brings the count to 2, and a different sound in frame 101 still plays because the pair
// differs. No mixer is needed, as the counting sounds only record the call.
TEST(Explosion, StartsOncePerFrameOnChannelZero) {
    CountingSound boom, other;
    zorvan::explosionSound = &boom;
    zorvan::playExplosionOncePerFrame(100);
    zorvan::playExplosionOncePerFrame(100);
    EXPECT_EQ(boom.plays, 1);
    EXPECT_EQ(boom.lastChannel, 0);
    EXPECT_EQ(boom.lastLoops, 0);
    zorvan::playExplosionOncePerFrame(101);
    EXPECT_EQ(boom.plays, 2);
    // The record holds the sound too: another sound in the same frame plays.
    zorvan::explosionSound = &other;
    zorvan::playExplosionOncePerFrame(101);
    EXPECT_EQ(other.plays, 1);
    // explosionSound is global while both sounds live on this test's stack, so it must be cleared
    // before they go.
    zorvan::explosionSound = nullptr;
    zorvan::playExplosionOncePerFrame(102);  // none set: nothing happens
}

TEST_F(Audio, MusicStateNamesTheCurrentTrackAndItsPosition) {
    Music vs(kVs, true);
    ASSERT_TRUE(vs.play(-1));
    // Taken before the seek, so the time measured from here is never shorter than what the track
    // has played since. That makes it a valid upper bound.
    const uint32_t seeked = SDL_GetTicks();
    vs.setPosition(2000);
    ulk::bbuffer b;
    zorvan::writeMusicState(b);
    const int32_t since = int32_t(SDL_GetTicks() - seeked);
    std::vector<unsigned char> bytes = bytesOf(b);
    ASSERT_EQ(bytes.size(), 4u + kVs.size() + 4u);
    EXPECT_EQ(bytes[0], kVs.size());  // name length, little-endian
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 4 + long(kVs.size())), kVs);
    // The name has 15 bytes, so the position starts at byte 4 + 15 = 19 and ends at byte 22. A
    // different length of kVs would move these indexes.
    int32_t position = int32_t(bytes[19] | bytes[20] << 8 | bytes[21] << 16 | bytes[22] << 24);
    EXPECT_GE(position, 2000);
    EXPECT_LE(position, 2000 + since);
}

TEST_F(Audio, ReadingAMusicStateStartsTheTrackLoopingFromItsPosition) {
    MusicOnly resource;
    ulk::bbuffer b;
    writeState(b, "resource/vs.ogg", 1500);
    // Read before the state is applied, so the elapsed time below covers all that the new track
    // can have played.
    const uint32_t read = SDL_GetTicks();
    zorvan::readMusicState(b, resource);
    // The stored name carries the folder, but the manager is asked for the bare file name, since
    // it adds the folder itself.
    ASSERT_EQ(resource.asked, std::vector<std::string>{"vs.ogg"});
    ASSERT_NE(zorvan::currentMusic, nullptr);
    EXPECT_EQ(zorvan::currentMusic, resource.held.get());
    EXPECT_GE(zorvan::currentMusic->getPosition(), 1500);
    EXPECT_LE(zorvan::currentMusic->getPosition(), 1500 + int32_t(SDL_GetTicks() - read));
    EXPECT_TRUE(Mix_PlayingMusic());

    // "null" leaves the playing track alone.
    zorvan::IMusic* before = zorvan::currentMusic;
    ulk::bbuffer none;
    writeState(none, "null", 0);
    zorvan::readMusicState(none, resource);
    EXPECT_EQ(resource.asked.size(), 1u);
    EXPECT_EQ(zorvan::currentMusic, before);
}

// The leading folder name comes off, even when it stands there twice, and what remains must be a
// plain file name. "resource/resource/horde1.ogg" gives "horde1.ogg", while
// "resource/music/vs.ogg" leaves "music/vs.ogg" and is refused for its remaining slash. Refusal is
// shown by an empty result.
TEST(MusicState, NamesThatReachOutsideTheFolderAreRefused) {
    struct Case {
        const char* stored;
        const char* file;  // "" when refused
    } cases[] = {
        {"resource/vs.ogg", "vs.ogg"},
        {"title.ogg", "title.ogg"},
        {"resource/resource/horde1.ogg", "horde1.ogg"},
        {"../vs.ogg", ""},
        {"resource/../../etc/passwd", ""},
        {"/etc/passwd", ""},
        {"resource/music/vs.ogg", ""},
        {"..\\vs.ogg", ""},
        {"resource/..", ""},
        {"resource/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(zorvan::musicFileName(c.stored), c.file) << c.stored;
    MusicOnly resource;
    for (const char* bad : {"../vs.ogg", "resource/../../x.ogg", "/tmp/x.ogg"}) {
        ulk::bbuffer b;
        writeState(b, bad, 0);
        // Here a refused name becomes an exception, unlike "null", which is a normal state and
        // changes nothing.
        EXPECT_THROW(zorvan::readMusicState(b, resource), zorvan::Error) << bad;
    }
    // The refusal has to come before the lookup, so the manager never sees a bad name.
    EXPECT_TRUE(resource.asked.empty());
}

TEST(MusicState, TruncatedOrOversizedStatesAreErrors) {
    MusicOnly resource;
    ulk::bbuffer shortName;
    ulk::writeInt32(shortName, int32_t(100));  // says 100 bytes, holds 3
    shortName.write("abc", 3);
    EXPECT_THROW(zorvan::readMusicState(shortName, resource), zorvan::Error);
    // The name is valid here, yet the manager must still not be asked. Both fields therefore have
    // to be read before any track is fetched or started.
    ulk::bbuffer noPosition;
    ulk::writeString(noPosition, "vs.ogg");  // position missing
    EXPECT_THROW(zorvan::readMusicState(noPosition, resource), zorvan::Error);
    EXPECT_TRUE(resource.asked.empty());
}
