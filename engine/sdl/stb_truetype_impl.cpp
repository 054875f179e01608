// The one translation unit that holds stb_truetype's implementation (the header declares it
// everywhere else). Built without the project's warnings: the code is the library's.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
