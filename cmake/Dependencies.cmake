# Third-party libraries, all from Debian 12 packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(SDL REQUIRED)
find_package(SDL_mixer REQUIRED)
find_package(Boost REQUIRED COMPONENTS system thread regex)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)

# SDL 1.2 ships no imported target.
add_library(zorvan_sdl INTERFACE)
target_include_directories(zorvan_sdl INTERFACE ${SDL_INCLUDE_DIR} ${SDL_MIXER_INCLUDE_DIRS})
target_link_libraries(zorvan_sdl INTERFACE ${SDL_MIXER_LIBRARIES} ${SDL_LIBRARY})

add_library(zorvan_gl INTERFACE)
target_link_libraries(zorvan_gl INTERFACE GLEW::GLEW OpenGL::GL OpenGL::GLU PkgConfig::FTGL)

add_library(zorvan_third_party INTERFACE)
target_link_libraries(zorvan_third_party INTERFACE
  zorvan_sdl zorvan_gl ZLIB::ZLIB PNG::PNG
  Boost::system Boost::thread Boost::regex Threads::Threads)
