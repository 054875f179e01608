// Which renderer draws the window: OpenGL only when it is likely to run on a GPU (asked for
// by name, it is taken whatever it runs on); SDL's software renderer otherwise, and always
// when OpenGL cannot be had. One log line says what was chosen and why.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_renderer_choice.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

using engine::sdl::RendererChoice;
using engine::sdl::RendererEvidence;

TEST(RendererChoice, NamesAndSoftwareRasterisers) {
  RendererChoice choice = RendererChoice::Auto;
  EXPECT_TRUE(engine::sdl::parseRendererChoice("software", choice));
  EXPECT_EQ(choice, RendererChoice::Software);
  EXPECT_TRUE(engine::sdl::parseRendererChoice("opengl", choice));
  EXPECT_EQ(choice, RendererChoice::OpenGL);
  EXPECT_TRUE(engine::sdl::parseRendererChoice("auto", choice));
  EXPECT_EQ(choice, RendererChoice::Auto);
  for (const char* bad : {"", "OpenGL", "gl", "vulkan", "software "}) {
    EXPECT_FALSE(engine::sdl::parseRendererChoice(bad, choice)) << bad;
  }

  const std::pair<const char*, bool> renderers[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (auto [name, soft] : renderers) {
    EXPECT_EQ(engine::sdl::isSoftwareRasteriser(name), soft) << name;
  }
}

TEST(RendererChoice, TheTwoSteps) {
  struct Case {
    RendererChoice choice;
    RendererEvidence evidence;
    const char* gl_renderer;  // null: OpenGL is not tried
    bool keep;
    const char* reason;  // part of the reason for the software renderer, or empty
  };
  const RendererEvidence gpu{false, true}, no_gpu{false, false}, forced{true, true};
  const Case cases[] = {
      {RendererChoice::Software, gpu, nullptr, false, "as asked"},
      {RendererChoice::Auto, no_gpu, nullptr, false, "no GPU device"},
      {RendererChoice::Auto, forced, nullptr, false, "LIBGL_ALWAYS_SOFTWARE"},
      {RendererChoice::Auto, gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", false, "llvmpipe"},
      {RendererChoice::Auto, gpu, "Mesa Intel(R) UHD Graphics 620", true, ""},
      {RendererChoice::OpenGL, no_gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", true, ""},
      {RendererChoice::OpenGL, forced, "softpipe", true, ""},
  };
  for (const Case& c : cases) {
    std::string reason;
    const bool tried = engine::sdl::shouldTryOpenGl(c.choice, c.evidence, reason);
    EXPECT_EQ(tried, c.gl_renderer != nullptr) << c.reason;
    if (tried) {
      EXPECT_EQ(engine::sdl::shouldKeepOpenGl(c.choice, c.gl_renderer, reason), c.keep)
          << c.gl_renderer;
    }
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    if (c.keep) {
      EXPECT_TRUE(reason.empty()) << reason;
    }
  }
}

TEST(RendererChoice, GpuDevicesAreFoundByTheirNodes) {
  struct Case {
    const char* what;
    std::vector<const char*> nodes;
    bool gpu;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"an empty dri folder", {"dri/"}, false},
      {"a render node", {"dri/", "dri/renderD128"}, true},
      {"a card node", {"dri/", "dri/card0"}, true},
      {"the NVIDIA driver", {"nvidiactl"}, true},
      {"other devices only", {"dri/", "dri/by-path", "null", "tty0"}, false},
  };
  for (const Case& c : cases) {
    sdl_tests::TempDir dev;
    for (const char* node : c.nodes) {
      const std::string path = dev.file(node);
      if (path.back() == '/') {
        std::filesystem::create_directories(path);
      } else {
        std::ofstream(path).put('\0');
      }
    }
    EXPECT_EQ(engine::sdl::gatherRendererEvidence(dev.path()).gpu_device, c.gpu) << c.what;
  }
  const sdl_tests::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "");
  for (auto [value, forced] : {std::pair{"1", true}, {"true", true}, {"0", false}, {"", false}}) {
    software.set(value);
    EXPECT_EQ(engine::sdl::gatherRendererEvidence().software_forced, forced) << value;
  }
}

// A window's backend with the given choice: its renderer's name and the log line.
std::pair<std::string, std::string> windowRenderer(RendererChoice choice) {
  engine::sdl::SdlBackend::Options options;
  options.target = engine::sdl::SdlBackend::Target::Window;
  options.size = {64, 48};
  options.audio = false;
  options.renderer = choice;
  std::string error;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  if (backend == nullptr) return {"", error};
  SDL_RendererInfo info;
  SDL_GetRendererInfo(backend->renderer().sdlRenderer(), &info);
  return {info.name, backend->rendererLine()};
}

TEST(RendererChoice, AWindowGetsWhatWasChosenAndSaysSo) {
  const auto [software, software_line] = windowRenderer(RendererChoice::Software);
  EXPECT_EQ(software, "software");
  EXPECT_EQ(software_line, "renderer: software (as asked)");

  // OpenGL may or may not exist under the test's video driver: either it is taken and the
  // line names it, or the software renderer stands in and the line says why.
  const auto [gl, gl_line] = windowRenderer(RendererChoice::OpenGL);
  if (gl == "software") {
    EXPECT_EQ(gl_line.rfind("renderer: software (no OpenGL", 0), 0u) << gl_line;
  } else {
    EXPECT_EQ(gl_line.rfind("renderer: " + gl + " (", 0), 0u) << gl_line;
    EXPECT_NE(gl_line.find("as asked"), std::string::npos) << gl_line;
  }
}

}  // namespace
