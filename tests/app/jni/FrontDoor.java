import org.hiddenobjects.game.GameRenderer;

/** Loads the native module as the platform's application layer would and starts it twice. */
public final class FrontDoor {
  public static void main(String[] args) {
    // The VM calls JNI_OnLoad here; a version it does not know would throw.
    System.load(args[0]);
    // The first surface launches the game; the second only rebuilds graphics.
    GameRenderer.nativeInit(800, 600);
    GameRenderer.nativeInit(800, 600);
    System.out.println("front door: started");
  }
}
