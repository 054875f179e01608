#pragma once

// `hidden-objects preview-pack DIR OUT`: `argv` holds the arguments after "preview-pack".
// Exit status 0 when every picture was written, 1 when one could not be, 2 for bad arguments
// (DIR not a folder, OUT not one and not creatable).
int runPreviewPack(int argc, char** argv);
