package org.hiddenobjects.game;

/**
 * The renderer side of the native module's contract. The application layer loads the
 * library (the virtual machine then calls JNI_OnLoad, the module-load entry) and calls
 * nativeInit from its surface-created callback, on the thread that renders, each time the
 * drawing surface is created.
 */
public final class GameRenderer {
  private GameRenderer() {}

  /** Surface width and height in pixels. */
  public static native void nativeInit(int width, int height);
}
