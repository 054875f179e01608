#pragma once

// The pack checker's words for what it finds: the hint for a file that is not where the game
// looks, and what a sound file's first bytes say it holds (names are shown as
// hosts/common/terminal_text.h escapes them).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace packcheck {

// For a name the folder lacks: where the file may be instead, and how to fix it ("the folder
// has 'bg3.png': ..."), from `present`, the folder's files that the game does not ask for
// (folder-relative). Empty when nothing is close.
std::string nearMissHint(const std::string& wanted, const std::vector<std::string>& present);

// A byte count for people: "12 KB", "100.0 MB" (1 MB is 1024 × 1024 bytes).
std::string byteCount(std::uint64_t bytes);

// What a sound file holds, told from its first bytes (at least kSoundHeadBytes of them when the
// file is that long) as SDL_mixer tells it.
enum class SoundFormat { Wav, Aiff, Voc, OggVorbis, OggOpus, Flac, Mp3, Midi, Unknown };
inline constexpr std::size_t kSoundHeadBytes = 64;
SoundFormat soundFormat(std::span<const std::uint8_t> head);
const char* soundFormatName(SoundFormat format);
// The browser build's SDL_mixer decodes WAV (with AIFF and VOC), Ogg Vorbis and MP3 only.
bool browserPlays(SoundFormat format);

// The words of the rows that the full check and the player's look both write, with the fix.
std::string emptySoundWords();
std::string soundTooLargeWords(std::uint64_t bytes);
std::string notASoundWords();
std::string particlesUnreadableWords(const std::string& parse_error);
std::string noTextureWords();
std::string textureOutsideWords(const std::string& texture);
std::string missingSettingWords(const std::string& keys);
std::string fontNotListedWords(const std::string& font);
std::string fontTriedWords(const std::string& tried);

}  // namespace packcheck
