#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <string>

#include "ulk/bstream.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

class IResource;

// One music track through SDL_mixer. Only one track plays at a time: the
// one that last started playing is the current music. With audio off every
// operation does nothing and answers false or 0; all but play also do
// nothing unless this track is the current music.
class IMusic : public RefCounter {
public:
    ~IMusic() override {}
    virtual const std::string& getName() const = 0;
    virtual void setPosition(int32_t ms) = 0;
    virtual int32_t getPosition() = 0;
    virtual bool play(int loops) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool fadeOut(int ms) = 0;
    virtual void endFadeOut() = 0;
};

class Music : public IMusic {
public:
    // Loads the file at once; a file the mixer cannot open gives a track
    // that never plays. audio: the application's audio-available flag.
    Music(const std::string& name, bool audio);
    ~Music() override;

    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    bool load(const std::string& name);

    const std::string& getName() const override { return name_; }
    void setPosition(int32_t ms) override;
    int32_t getPosition() override;
    // loops -1 plays forever.
    bool play(int loops) override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool fadeOut(int ms) override;
    void endFadeOut() override;

    bool isLoaded() const { return handle_ != nullptr; }

private:
    bool isCurrent() const;

    Mix_Music* handle_;
    std::string name_;
    int32_t position_;     // ms played up to the last pause or seek
    uint32_t startTicks_;  // SDL ticks of the last start, resume or seek
    bool audio_;
};

// One sound effect (a mixer chunk from a WAV file).
class ISound : public RefCounter {
public:
    ~ISound() override {}
    // channel -1 lets the mixer pick a free one; a busy named channel is
    // stopped first.
    virtual bool play(int channel, int loops) = 0;
};

class Sound : public ISound {
public:
    explicit Sound(bool audio);
    ~Sound() override;

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Loads the whole file into memory; false when the mixer cannot.
    bool load(const std::string& path);
    bool play(int channel, int loops) override;

    bool isLoaded() const { return chunk_ != nullptr; }

private:
    Mix_Chunk* chunk_;
    bool audio_;
};

// The track that started playing last, null when none.
extern Music* currentMusic;
// The shared debris explosion ("explosion1.wav"); set by the debris code.
extern ISound* explosionSound;

// On the current music; nothing (or false) when there is none.
void pauseMusic();
void resumeMusic();
void endMusicFadeOut();
bool fadeOutMusic(int ms);

// Channels; false or nothing while the mixer is not open (no audio device).
bool isChannelPlaying(int channel);
void stopChannel(int channel);

// Plays explosionSound on channel 0 once per Game frame, however many
// pieces burst in it.
void playExplosionOncePerFrame(int32_t frame);

// The music state of a game-state snapshot: the current music's name (or
// "null") and position in ms.
void writeMusicState(ulk::bostream& out);
// Starts the named track looping from the stored position; "null" leaves the
// playing music alone. A truncated state or a name that reaches outside
// "resource/" throws Error.
void readMusicState(ulk::bistream& in, IResource& resource);

// The file name a stored music name stands for: every "resource/" taken out.
// "" when what is left is not a plain file name inside "resource/".
std::string musicFileName(const std::string& stored);

}  // namespace zorvan
