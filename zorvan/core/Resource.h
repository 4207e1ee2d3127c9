#pragma once
#include <boost/intrusive_ptr.hpp>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ulk/QRBExtracter.h"
#include "ulk/ShaderObject.h"
#include "ulk/Texture.h"
#include "ulk/biostream.h"
#include "zorvan/core/RefCounter.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/VertexBufferObject.h"

namespace zorvan {

// The game's textures, sounds, music, shader sources and shared vertex
// buffers, handed out by file name relative to "resource/".
class IResource : public RefCounter {
public:
    ~IResource() override {}
    // The preloaded texture; any other name throws Error "<name>: texture not found".
    virtual boost::intrusive_ptr<ulk::Texture> getTexture(const std::string& name) = 0;
    // "plane", "cube" or "generic"; empty for any other name.
    virtual boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string& name) = 0;
    // A new shader compiled on every call; a source found nowhere throws
    // Error "<name>: shader not found".
    virtual boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string& name) = 0;
    virtual boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string& name) = 0;
    // A new track from "resource/" + name; the one held before is given up
    // first. Never fails: a track that cannot load never plays.
    virtual boost::intrusive_ptr<IMusic> getMusic(const std::string& name) = 0;
    // The preloaded sound; any other name throws Error "<name>: sound not found".
    virtual boost::intrusive_ptr<ISound> getSound(const std::string& name) = 0;
};

// What the manager needs of the application's configuration, given by the
// application that creates it.
struct ResourceOptions {
    bool audio = false;         // the audio-available flag: Mix_OpenAudio succeeded
    bool vertexBuffers = true;  // "vertex_buffer": GL buffer objects, else memory
};

// The one implementation. Needs a current GL context; loads everything at
// construction and throws Error "<name>: texture not found" (or sound) when
// a preloaded file is neither under "resource/" nor in
// "resource/resource.qrb".
class Resource : public IResource {
public:
    explicit Resource(const ResourceOptions& options);
    ~Resource() override;

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    boost::intrusive_ptr<ulk::Texture> getTexture(const std::string& name) override;
    boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string& name) override;
    boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string& name) override;
    boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string& name) override;
    boost::intrusive_ptr<IMusic> getMusic(const std::string& name) override;
    boost::intrusive_ptr<ISound> getSound(const std::string& name) override;

    // The preload lists, in loading order.
    static const char* const kTextures[17];
    static const char* const kSounds[11];

private:
    // The path of name, extracted from the archive when there is no loose
    // file (then *temporary is set: the caller deletes it after loading).
    // Throws Error "name: <kind> not found" when neither has it, and says
    // "corrupt" when the archive's entry does not unpack. kind is
    // "texture", "sound" or "shader".
    std::string find(const std::string& name, const char* kind, bool* temporary);

    ResourceOptions options_;
    std::map<std::string, boost::intrusive_ptr<ulk::Texture>> textures_;
    std::map<std::string, boost::intrusive_ptr<IVertexBufferObject>> vertexBuffers_;
    std::map<std::string, boost::intrusive_ptr<ISound>> sounds_;
    boost::intrusive_ptr<IMusic> music_;
    std::fstream archiveFile_;
    std::unique_ptr<ulk::biostream> archiveStream_;
    std::unique_ptr<ulk::QRBExtracter> extracter_;
};

boost::intrusive_ptr<IResource> createResource(const ResourceOptions& options);

}  // namespace zorvan
