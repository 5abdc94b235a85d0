#pragma once
// What the engine needs from a WAV header: the length of the sound.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Seconds of sound in a RIFF/WAVE file; an Error naming `file` when the header is
// not one.
float WavLength(std::string_view bytes, const std::string& file);
// The same for a file on disk, reading only its chunk headers.
float WavFileLength(const std::filesystem::path& disk, const std::string& file);

}  // namespace engine
