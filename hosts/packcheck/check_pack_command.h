#pragma once

// `hidden-objects check-pack DIR [--json] [--target desktop|web|all]`: `argv` holds the
// arguments after "check-pack". Exit status 0 when the game can use everything it needs from
// DIR for the target builds, 1 when not (or DIR is not a folder), 2 for bad arguments. With
// --json every outcome answers one JSON object on stdout.
int runCheckPack(int argc, char** argv);
