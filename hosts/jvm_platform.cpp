// The platform half of the JNI module on a desktop JDK: the engine runs over the headless
// backend, which draws nothing and writes the debug log to stderr. The asset folder is
// $HO_ASSETS, else the pack built in the build tree; the store is $HO_STORE, else memory.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/android/jni_platform.h"
#include "app/native_entry.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"

namespace {

std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

}  // namespace

bool hoInstallPlatform() {
  // The module-load entry must have run: it is the virtual machine's proof of life.
  if (hoRuntimeHandle() == nullptr) {
    std::fprintf(stderr, "jvm platform: the module-load entry has not run; not starting\n");
    return false;
  }
  // Lives until the process ends, like the engine it serves.
  static engine::HeadlessBackend backend;
  backend.setEchoLog(true);
  engine::install(backend.platform(),
                  {fromEnvironment("HO_ASSETS", HO_ASSET_DIR), fromEnvironment("HO_STORE", "")});
  return true;
}
