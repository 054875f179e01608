// The store on disk: its loading, fallback, flushing and side files, run over a folder that
// holds fuzzed contents for "<file>", "<file>.bak" and "<file>.tmp", each side file missing, a
// file, a link to a file that is not the store's, or a named pipe. What the store loads is
// checked against the file format's own reading, what it writes against what it holds, and no
// file but its own is ever written.
//
// Input: a flags byte, the store's length and the fallback copy's (two bytes each, little
// endian), then the three contents one after the other.
//   flags bits 0-1  the temporary file: 0 missing, 1 a file, 2 a link, 3 a named pipe
//         bits 2-3  the fallback copy, likewise
//         bit 4     the store's file is there
//         bits 5, 6 the store's file, the fallback copy, get a checksum line that holds
//         bit 7     a second flush after the first
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/key_value_store.h"
#include "engine/store_file.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Missing, File, Link, Pipe };

// A fresh folder for one input, in memory where the system has such a folder (flushes sync);
// removed with all it holds when the input is done.
class Folder {
 public:
  Folder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string name = (base / "ho-store-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir = name;
    store = (dir / "progress.store").string();
    bak = store + ".bak";
    tmp = store + ".tmp";
    damaged = store + ".damaged";
    victim = (dir / "not the store's").string();
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  fs::path dir;
  std::string store, bak, tmp, damaged, victim;
};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void make(const std::string& path, Kind kind, const std::string& text, const Folder& f) {
  switch (kind) {
    case Kind::Missing:
      break;
    case Kind::File:
      write(path, text);
      break;
    case Kind::Link:
      fs::create_symlink(f.victim, path);
      break;
    case Kind::Pipe:
      ::mkfifo(path.c_str(), 0600);
      break;
  }
}

bool isKind(const std::string& path, Kind kind) {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(path, ec).type();
  switch (kind) {
    case Kind::Missing:
      return type == fs::file_type::not_found;
    case Kind::File:
      return type == fs::file_type::regular;
    case Kind::Link:
      return type == fs::file_type::symlink;
    case Kind::Pipe:
      return type == fs::file_type::fifo;
  }
  return false;
}

// The store must hold exactly `expected`: its next file is the one the format writes for it.
void checkHolds(engine::KeyValueStore& store, const engine::StoreContent& expected) {
  for (const auto& [key, value] : expected.values) {
    if (store.getInteger(key) != value) fuzzing::broken("the store holds what its file says");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  fuzzing::quietEngine();
  const Folder f;

  const std::uint8_t flags = data[0];
  const Kind tmp_kind = static_cast<Kind>(flags & 3);
  const Kind bak_kind = static_cast<Kind>((flags >> 2) & 3);
  const bool store_there = (flags & 16) != 0;
  const bool second_flush = (flags & 128) != 0;
  const std::string_view rest = fuzzing::text(data + 5, size - 5);
  const std::size_t store_size = std::min<std::size_t>(rest.size(), data[1] | data[2] << 8);
  const std::size_t bak_size =
      std::min<std::size_t>(rest.size() - store_size, data[3] | data[4] << 8);
  std::string store_text(rest.substr(0, store_size));
  std::string bak_text(rest.substr(store_size, bak_size));
  const std::string tmp_text(rest.substr(store_size + bak_size));
  if (flags & 32) store_text = fuzzing::withStoreChecksum(std::move(store_text));
  if (flags & 64) bak_text = fuzzing::withStoreChecksum(std::move(bak_text));

  // A link names a file holding the fallback copy's text: read through the link, it would
  // load; written through, it would change.
  write(f.victim, bak_text);
  if (store_there) write(f.store, store_text);
  make(f.bak, bak_kind, bak_text, f);
  make(f.tmp, tmp_kind, tmp_text, f);

  // What the format says of each file; a fallback copy is read only when it is a file.
  std::string reason;
  engine::StoreContent main_content, bak_content;
  const bool main_whole = store_there && engine::parseStore(store_text, main_content, reason);
  const bool main_good = main_whole && main_content.set_aside.empty();
  const bool bak_whole =
      bak_kind == Kind::File && engine::parseStore(bak_text, bak_content, reason);

  engine::StoreContent expected;
  engine::StoreOpen expected_state = engine::StoreOpen::Ok;
  if (main_whole) {
    expected = main_content;
    if (!main_good) expected_state = engine::StoreOpen::Recovered;
  } else {
    if (store_there) expected_state = engine::StoreOpen::Recovered;
    if (bak_whole) expected = bak_content;
  }
  expected.set_aside.clear();

  bool saved = false;  // the last flush wrote the file
  {
    engine::KeyValueStore store;
    if (store.open(f.store) != expected_state) fuzzing::broken("the store opens as its files say");
    checkHolds(store, expected);
    if (store_there && read(f.damaged) != (main_good ? "" : store_text)) {
      fuzzing::broken("a damaged file is kept aside byte for byte, and only a damaged one");
    }
    if (store_there && !main_whole && fs::exists(f.store)) {
      fuzzing::broken("a damaged file is moved aside");
    }

    const int flushes = second_flush ? 2 : 1;
    bool good_on_disk = main_good;  // what the flush would copy to the fallback
    std::string on_disk = main_whole ? store_text : "";
    for (int n = 0; n < flushes; ++n) {
      const std::string key = "fuzz" + std::to_string(n);
      const int value = static_cast<int>(size) * (n + 1);
      store.setInteger(key, value);
      expected.values[key] = value;
      expected.negative_zero.erase(key);
      const bool refused_side =
          tmp_kind == Kind::Link || tmp_kind == Kind::Pipe ||
          (good_on_disk && (bak_kind == Kind::Link || bak_kind == Kind::Pipe));
      const bool flushed = store.flush();
      if (flushed == refused_side)
        fuzzing::broken("a flush fails exactly when a side file is refused");
      if (tmp_kind != Kind::File && !isKind(f.tmp, tmp_kind)) {
        fuzzing::broken("a temporary file is never left behind, and what was there stays");
      }
      if (tmp_kind == Kind::File && fs::exists(f.tmp)) fuzzing::broken("no temporary file is left");
      if (bak_kind != Kind::File && bak_kind != Kind::Missing && !isKind(f.bak, bak_kind)) {
        fuzzing::broken("a link or a pipe in the fallback copy's place stays");
      }
      if (!flushed) {
        if (read(f.store) != on_disk) fuzzing::broken("a failed flush leaves the file as it was");
        saved = false;
        break;
      }
      const std::string written = read(f.store);
      if (written != engine::serializeStore(expected.values, expected.negative_zero)) {
        fuzzing::broken("a flush writes what the store holds, -0 as it was read");
      }
      if (good_on_disk && read(f.bak) != on_disk) {
        fuzzing::broken("the file a flush replaces, when good, becomes the fallback copy");
      }
      good_on_disk = true;
      on_disk = written;
      saved = true;
    }
    if (read(f.victim) != bak_text) fuzzing::broken("no file but the store's own is written");
  }

  // Once the first copy has closed it, the store opens again; as it is, once a flush wrote it.
  {
    engine::KeyValueStore again;
    const engine::StoreOpen state = again.open(f.store);
    if (saved ? state != engine::StoreOpen::Ok
              : state != engine::StoreOpen::Ok && state != engine::StoreOpen::Recovered) {
      fuzzing::broken("a store opens again once the first copy closed it");
    }
    if (saved) checkHolds(again, expected);
  }
  return 0;
}
