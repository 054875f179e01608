#pragma once

// `hidden-objects check-pack DIR [--json]`: `argv` holds the arguments after "check-pack".
// Exit status 0 when the game can use everything it needs from DIR, 1 when not (or DIR is not
// a folder), 2 for bad arguments.
int runCheckPack(int argc, char** argv);
