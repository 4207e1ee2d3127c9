/*
 * Plays music and sound effects through SDL_mixer and saves the music's state with the match.
 * Music::play makes a track current, and the other playback controls act on the current track
 * alone, so a replaced one cannot disturb its successor. The free functions reach that track
 * through currentMusic. Its position is reckoned from SDL's tick clock, not asked of the mixer.
 */
#include "zorvan/core/Sound.h"

#include <SDL.h>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Resource.h"

namespace zorvan {

// Not an owner: Music::play sets it, and stop and the destructor clear it.
Music* currentMusic = nullptr;
// Not owned here either; while it is null, playExplosionOncePerFrame does nothing.
ISound* explosionSound = nullptr;

namespace {
// The last play through playExplosionOncePerFrame.
const ISound* lastExplosion = nullptr;
int32_t lastExplosionFrame = 0;

// Whether the mixer has an open device: what the audio-available flag
// records, asked where no sound object carries the flag.
bool mixerOpen() {
    // Mix_QuerySpec returns how often the device was opened, 0 when it is not open.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}
}  // namespace

// ---- Music ----------------------------------------------------------------

Music::Music(const std::string& name, bool audio)
    : handle_(nullptr), position_(0), startTicks_(0), audio_(audio) {
    // The result is dropped: after a failed load the handle stays null and play returns false.
    load(name);
}

Music::~Music() {
    if (handle_ != nullptr) {
        // Halts the track first if it is current, since freeing music in the middle of a fade-out
        // would wait for the fade.
        stop();
        Mix_FreeMusic(handle_);
    }
    // Never leave a dangling current music, whatever the flag says.
    if (currentMusic == this) currentMusic = nullptr;
}

bool Music::isCurrent() const { return audio_ && currentMusic == this; }

bool Music::load(const std::string& name) {
    name_ = name;
    if (!audio_) return false;
    if (handle_ != nullptr) {
        stop();
        Mix_FreeMusic(handle_);
        handle_ = nullptr;
    }
    handle_ = Mix_LoadMUS(name.c_str());
    return handle_ != nullptr;
}

bool Music::play(int loops) {
    if (!audio_ || handle_ == nullptr) return false;
    if (Mix_PlayMusic(handle_, loops) != 0) return false;
    // position_ holds the milliseconds played up to startTicks_; while the music runs, the time
    // since then is added on top.
    position_ = 0;
    startTicks_ = SDL_GetTicks();
    currentMusic = this;
    return true;
}

void Music::stop() {
    if (!isCurrent()) return;
    currentMusic = nullptr;
    Mix_HaltMusic();
}

void Music::pause() {
    if (!isCurrent()) return;
    // A second pause would count the time before the first one twice.
    if (Mix_FadingMusic() != MIX_NO_FADING || Mix_PausedMusic()) return;
    // Started at tick 1000 and paused at 4000, the track stands at 3000; resumed at 9000, it
    // reports 3500 at 9500. The subtraction is unsigned, so a wrap of the tick counter does no
    // harm.
    position_ += int32_t(SDL_GetTicks() - startTicks_);
    Mix_PauseMusic();
}

void Music::resume() {
    if (!isCurrent()) return;
    if (!Mix_PausedMusic()) return;
    startTicks_ = SDL_GetTicks();
    Mix_ResumeMusic();
}

void Music::setPosition(int32_t ms) {
    if (!isCurrent()) return;
    position_ = ms;
    // The clock runs from the seek, or the position would count the time
    // before it as well.
    startTicks_ = SDL_GetTicks();
    // The mixer wants seconds: 1500 ms becomes 1.5.
    Mix_SetMusicPosition(ms / 1000.0);
}

int32_t Music::getPosition() {
    if (!isCurrent()) return 0;
    // Paused music counts as playing to the mixer; its clock stands still.
    if (Mix_PlayingMusic() && !Mix_PausedMusic()) return position_ + int32_t(SDL_GetTicks() - startTicks_);
    return position_;
}

bool Music::fadeOut(int ms) {
    if (!isCurrent()) return false;
    // A track still fading in is halted at once instead of faded, and counts as success.
    if (Mix_FadingMusic() == MIX_FADING_IN) {
        stop();
        return true;
    }
    return Mix_FadeOutMusic(ms) != 0;
}

void Music::endFadeOut() {
    if (!isCurrent()) return;
    // Cuts a running fade-out short; music in any other state plays on.
    if (Mix_FadingMusic() == MIX_FADING_OUT && Mix_PlayingMusic()) stop();
}

// ---- Sound ----------------------------------------------------------------

Sound::Sound(bool audio) : chunk_(nullptr), audio_(audio) {}

Sound::~Sound() {
    if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
}

bool Sound::load(const std::string& path) {
    if (!audio_) return false;
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) return false;
    chunk_ = Mix_LoadWAV_RW(rw, 1);  // the mixer frees the reader
    return chunk_ != nullptr;
}

bool Sound::play(int channel, int loops) {
    if (!audio_) return false;
    // Channel -1 lets the mixer pick a free one, so there is nothing to halt. A given channel is
    // silenced even when this sound has no chunk to play.
    if (channel != -1 && Mix_Playing(channel)) Mix_HaltChannel(channel);
    if (chunk_ == nullptr) return false;
    return Mix_PlayChannelTimed(channel, chunk_, loops, -1) != -1;
}

// ---- Free functions ---------------------------------------------------------

void pauseMusic() {
    if (currentMusic) currentMusic->pause();
}

void resumeMusic() {
    if (currentMusic) currentMusic->resume();
}

void endMusicFadeOut() {
    if (currentMusic) currentMusic->endFadeOut();
}

bool fadeOutMusic(int ms) { return currentMusic ? currentMusic->fadeOut(ms) : false; }

// The device is checked first, so Mix_Playing is not called without one. Channel -1 asks about all
// channels together, and stopChannel(-1) halts them all.
bool isChannelPlaying(int channel) { return mixerOpen() && Mix_Playing(channel) != 0; }

void stopChannel(int channel) {
    if (isChannelPlaying(channel)) Mix_HaltChannel(channel);
}

void playExplosionOncePerFrame(int32_t frame) {
    if (explosionSound == nullptr) return;
    // Three explosions in frame 120 with the same sound start it once; a different sound in that
    // frame still plays. The old pointer is only compared, never followed.
    if (lastExplosion == explosionSound && lastExplosionFrame == frame) return;
    explosionSound->play(0, 0);
    lastExplosion = explosionSound;
    lastExplosionFrame = frame;
}

void writeMusicState(ulk::bostream& out) {
    if (currentMusic != nullptr) {
        int32_t position = currentMusic->getPosition();
        ulk::writeString(out, currentMusic->getName());
        ulk::writeInt32(out, position);
    } else {
        // The word stands for no music. A position follows it all the same, so the reader takes
        // the same two fields in both cases.
        ulk::writeString(out, "null");
        ulk::writeInt32(out, int32_t(0));
    }
}

std::string musicFileName(const std::string& stored) {
    static const std::string prefix = "resource/";
    std::string name = stored;
    // "resource/a.ogg" becomes "a.ogg". The search goes on from the cut, so a prefix formed across
    // it stays, and its slash makes the test below reject the name.
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at)) name.erase(at, prefix.size());
    // Only a plain file name inside "resource/": no folders, no way up.
    if (name.empty() || name == "." || name == "..") return "";
    // The length 3 is given because the set contains a zero character, which would otherwise end
    // it.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return "";
    return name;
}

void readMusicState(ulk::bistream& in, IResource& resource) {
    std::string name;
    int32_t position = 0;
    ulk::readString(in, name);
    ulk::readInt32(in, position);
    if (in.readFailed()) throw Error("readMusicState(): truncated music state");
    if (name == "null") return;
    std::string file = musicFileName(name);
    if (file.empty()) throw Error("readMusicState(): bad music name: " + name);
    boost::intrusive_ptr<IMusic> music = resource.getMusic(file);
    // Loops without end. play must come before setPosition, which ignores a track that is not
    // current; if play fails, the seek does nothing.
    music->play(-1);
    music->setPosition(position);
}

}  // namespace zorvan
