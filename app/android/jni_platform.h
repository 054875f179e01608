#pragma once

// The platform half of the JNI module: installs the engine over the platform's backends
// before the first start-up call. Every build of the module links exactly one definition
// (on a desktop JDK, the headless one in hosts/). Returns false, with a log line, when the
// engine cannot be installed; the start-up call is then skipped.
bool hoInstallPlatform();
