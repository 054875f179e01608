// The two native entries under the names the platform's Java layer binds to. The renderer
// class is org.hiddenobjects.game.GameRenderer (see java/ beside this file): it declares
//   static native void nativeInit(int width, int height);
// and calls it from its surface-created callback on the rendering thread.

#include <jni.h>

#include "app/android/jni_platform.h"
#include "app/native_entry.h"
#include "engine/engine.h"

// Called by the virtual machine when it loads the library; the runtime handle is the VM.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  return hoModuleLoad(vm);
}

extern "C" JNIEXPORT void JNICALL Java_org_hiddenobjects_game_GameRenderer_nativeInit(
    JNIEnv* /*env*/, jclass /*renderer*/, jint width, jint height) {
  if (!engine::installed() && !hoInstallPlatform()) return;
  hoNativeInit(width, height);
}
