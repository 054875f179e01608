/*
 * Makes the texts and small verdicts that the pack checks share. The hint search compares a
 * missing name with the folder's spare files in three ever looser ways, and sound detection
 * matches known bytes at fixed offsets. The other functions mostly join a fault and its fix into
 * one phrase; phrases such as "is empty" have no subject because the row already names the file.
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include "hosts/packcheck/pack_words.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_sound_file.h"

namespace packcheck {

namespace {

std::string lower(std::string s) {
  // The lambda takes unsigned char because tolower() is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Keeps the slash: "fx/a.png" gives "fx/", and a name at the top of the folder gives an empty
// string.
std::string folderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string stemOf(const std::string& name) {
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('/');
  // A dot before the last slash belongs to a folder, so "v1.2/notes" has no extension and is
  // returned whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// The edit distance of two names, or `limit + 1` once it is known to pass `limit`.
std::size_t editDistance(const std::string& a, const std::string& b, std::size_t limit) {
  // The distance is at least the difference in length, so names too far apart in size skip the
  // table.
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  // Two rows are enough: row[j] is the distance from the letters of `a` done so far to the first j
  // letters of `b`, and `next` is the same with one more letter of `a`.
  std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    std::size_t best = next[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t swap = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, swap});
      best = std::min(best, next[j]);
    }
    // The smallest value of a row never falls in later rows, so once it passes the limit the final
    // distance must pass it too.
    if (best > limit) return limit + 1;
    row.swap(next);
  }
  return row[b.size()];
}

}  // namespace

std::string nearMissHint(const std::string& wanted, const std::vector<std::string>& present) {
  // The whole path is compared without case, so a folder spelled in another case is found as well.
  const std::string want_lower = lower(wanted);
  const std::string want_stem = lower(stemOf(wanted));
  const std::string folder = folderOf(wanted);
  const std::string quoted = "'" + wanted + "'";
  // The closest kind of miss wins: the same name in another case, then another extension,
  // then a name one or two letters away in the same folder.
  const std::string* other_case = nullptr;
  const std::string* other_extension = nullptr;
  const std::string* similar = nullptr;
  // One more than the largest distance accepted, which is two edits.
  std::size_t similar_distance = 3;
  for (const std::string& name : present) {
    const std::string name_lower = lower(name);
    if (name_lower == want_lower) {
      other_case = &name;
      // No other kind of miss beats this one, so the search ends; a weaker match only waits in its
      // pointer.
      break;
    }
    // The stem includes the folder, so a file with another extension counts only in the same
    // folder. The first such file is kept.
    if (other_extension == nullptr && lower(stemOf(name)) == want_stem) {
      other_extension = &name;
      continue;
    }
    if (folderOf(name) != folder) continue;
    // The limit tightens with each find, so only a strictly closer name replaces the last. For
    // "bg3.png", "bg12.png" is two edits away and is taken, "bg4.png" at one edit replaces it, and
    // "bg5.png" after that does not.
    const std::size_t d = editDistance(name_lower, want_lower, similar_distance - 1);
    if (d < similar_distance) similar = &name, similar_distance = d;
  }
  if (other_case != nullptr) {
    return "the folder has '" + *other_case + "': names are case-sensitive, rename it to " + quoted;
  }
  if (other_extension != nullptr) {
    return "the folder has '" + *other_extension + "': rename it to " + quoted +
           " (the game tells the format from the content, not the name)";
  }
  if (similar != nullptr) {
    return "the folder has '" + *similar + "', which the game does not use: if it is this file, " +
           "rename it to " + quoted;
  }
  return {};
}

std::string byteCount(std::uint64_t bytes) {
  char text[32];
  constexpr double kMb = 1024.0 * 1024.0;
  if (bytes < 1024 * 1024) {
    // Rounds up, so that a file of 1 byte shows as 1 KB and only an empty one as 0 KB.
    std::snprintf(text, sizeof text, "%llu KB",
                  static_cast<unsigned long long>((bytes + 1023) / 1024));
  } else if (bytes % (1024 * 1024) == 0) {
    std::snprintf(text, sizeof text, "%llu MB",
                  static_cast<unsigned long long>(bytes / (1024 * 1024)));
  } else {
    // Reached only for sizes that are not whole megabytes: one byte over 100 MB reads "100.0 MB",
    // while exactly 100 MB reads "100 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / kMb);
  }
  return text;
}

SoundFormat soundFormat(std::span<const std::uint8_t> head) {
  auto at = [&](std::size_t offset, const char* magic) {
    const std::size_t len = std::strlen(magic);
    // The length is tested first, so a short head simply fails to match and is never read past its
    // end.
    return head.size() >= offset + len && std::memcmp(head.data() + offset, magic, len) == 0;
  };
  // RIFF and FORM are containers for other content too, so the type at offset 8 has to match as
  // well.
  if (at(0, "RIFF") && at(8, "WAVE")) return SoundFormat::Wav;
  if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) return SoundFormat::Aiff;
  if (at(0, "Creative Voice File")) return SoundFormat::Voc;
  // With a single segment the Ogg page header takes 28 bytes. The Opus packet starts with its name
  // right there, while Vorbis puts a type byte before it, hence 29. Any other codec in Ogg is
  // Unknown.
  if (at(0, "OggS")) {
    // The first page's packet names the codec.
    if (at(28, "OpusHead")) return SoundFormat::OggOpus;
    if (at(29, "vorbis")) return SoundFormat::OggVorbis;
    return SoundFormat::Unknown;
  }
  if (at(0, "fLaC")) return SoundFormat::Flac;
  if (at(0, "MThd")) return SoundFormat::Midi;
  // An MP3 without an ID3 tag has only its frame sync, eleven set bits: 0xFF 0xFB matches because
  // 0xFB & 0xE0 is 0xE0. So weak a test comes after all the others.
  if (at(0, "ID3") || (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))
    return SoundFormat::Mp3;
  return SoundFormat::Unknown;
}

const char* soundFormatName(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav:
      return "WAV";
    case SoundFormat::Aiff:
      return "AIFF";
    case SoundFormat::Voc:
      return "VOC";
    case SoundFormat::OggVorbis:
      return "Ogg Vorbis";
    case SoundFormat::OggOpus:
      return "Ogg Opus";
    case SoundFormat::Flac:
      return "FLAC";
    case SoundFormat::Mp3:
      return "MP3";
    case SoundFormat::Midi:
      return "MIDI";
    case SoundFormat::Unknown:
      break;
  }
  return "unknown";
}

bool browserPlays(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav:
    case SoundFormat::Aiff:
    case SoundFormat::Voc:
    case SoundFormat::OggVorbis:
    case SoundFormat::Mp3:
      return true;
    // A format added later counts as not playable until it is listed above.
    default:
      return false;
  }
}

std::string emptySoundWords() {
  return "is empty (0 bytes): export the sound again";
}

std::string soundTooLargeWords(std::uint64_t bytes) {
  return "is " + byteCount(bytes) + "; the game plays sound files up to " +
         byteCount(engine::sdl::kMaxSoundFileBytes) +
         " and this one stays silent: shorten it, or save it as Ogg Vorbis or MP3";
}

std::string notASoundWords() {
  return "is not a sound the game plays: save it as WAV, Ogg Vorbis or MP3";
}

std::string particlesUnreadableWords(const std::string& parse_error) {
  return parse_error + "; save it again from the particle tool";
}

std::string noTextureWords() {
  return "names no texture: give textureFileName a picture in the folder";
}

std::string textureOutsideWords(const std::string& texture) {
  return "texture '" + texture +
         "' is not a name inside the folder: name a file in the folder (no '..', no '/' at the "
         "start)";
}

std::string missingSettingWords(const std::string& keys) {
  return "no value for " + keys + ": add a line " + keys + "=VALUE";
}

std::string fontNotListedWords(const std::string& font) {
  return std::string(engine::sdl::kFontMapFile) + " lists no file for it: add a line '" + font +
         " = FILE.ttf'";
}

std::string fontTriedWords(const std::string& tried) {
  return tried + ": name a TrueType or OpenType file";
}

}  // namespace packcheck
