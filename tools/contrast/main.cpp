// contrast IMAGE X,Y,W,H[,LABEL] ...: for each region of the image (pixels, origin top left),
// the two main colours and their contrast ratio.
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "tools/contrast/contrast.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contrast IMAGE X,Y,W,H[,LABEL] ...\n");
    return 2;
  }
  SDL_Surface* image = IMG_Load(argv[1]);
  if (image == nullptr) {
    std::fprintf(stderr, "contrast: cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  // A malformed region turns this to 2 but the remaining ones are still measured; a region of one
  // colour leaves it alone.
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    SDL_Rect r{};
    char label[64] = "";
    // Four converted numbers are enough, as the label is optional: "10,20,300,40" gives 4 and
    // leaves the label empty, "10,20,300,40,Play now" gives 5 and keeps the space. The limit of 63
    // leaves room for the terminating zero.
    if (std::sscanf(argv[i], "%d,%d,%d,%d,%63[^\n]", &r.x, &r.y, &r.w, &r.h, label) < 4) {
      std::fprintf(stderr, "contrast: '%s' is not X,Y,W,H[,LABEL]\n", argv[i]);
      status = 2;
      continue;
    }
    const contrast::Measure m = contrast::measure(image, r);
    if (!m.ok) {
      std::printf("%-24s %d,%d,%d,%d  one colour only\n", label, r.x, r.y, r.w, r.h);
      continue;
    }
    std::printf("%-24s %d,%d,%d,%d  %s on %s  %.2f:1\n", label, r.x, r.y, r.w, r.h,
                contrast::hex(m.text).c_str(), contrast::hex(m.background).c_str(), m.ratio);
  }
  SDL_FreeSurface(image);
  return status;
}
