/*
 * Builds the text of particle effects as XML property lists and returns it as strings, writing
 * nothing to disk. An effect function starts from the defaults of an Emitter, overrides the fields
 * that give the effect its look, and passes the result to plist. That function turns the settings
 * into key and value lines through two small formatting helpers and adds the texture name. No
 * state is shared, so the effects can be built in any order.
 */
#include "tools/assetgen/particles.h"

#include <cstdio>
#include <string>

namespace assetgen {

namespace {

// Settings of one effect. A field that an effect leaves alone reaches the output with the default
// given here, so changing a default changes the effects that rely on it. All three effects set
// finish_size themselves, so its -1 stays out of their output.
struct Emitter {
  int max_particles = 50;
  double duration = -1;
  double life = 1, life_var = 0;
  double angle = 90, angle_var = 0;
  double speed = 50, speed_var = 0;
  double pos_var_x = 0, pos_var_y = 0;
  double gravity_x = 0, gravity_y = 0;
  double radial = 0, tangential = 0;
  double start_size = 16, start_size_var = 0, finish_size = -1, finish_size_var = 0;
  // Colours hold red, green, blue and alpha in that order, on a scale of 0 to 1. By default a
  // particle fades from opaque white to fully transparent white.
  double start[4] = {1, 1, 1, 1}, start_var[4] = {0, 0, 0, 0};
  double finish[4] = {1, 1, 1, 0}, finish_var[4] = {0, 0, 0, 0};
  int blend_src = 770, blend_dst = 771;
};

// %g keeps six significant digits and drops trailing zeros, so 0.85 is written as 0.85 and 9.0 as
// 9. Text beyond 127 characters would lose its closing tag; the longest key used,
// finishParticleSizeVariance, gives at most about 73.
std::string real(const char* key, double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <real>%g</real>\n", key, v);
  return buf;
}
std::string integer(const char* key, int v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <integer>%d</integer>\n", key, v);
  return buf;
}

std::string plist(const Emitter& e) {
  static const char* const channel[4] = {"Red", "Green", "Blue", "Alpha"};
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n  <dict>\n";
  s += integer("emitterType", 0);
  s += integer("maxParticles", e.max_particles);
  s += real("duration", e.duration);
  s += real("particleLifespan", e.life);
  s += real("particleLifespanVariance", e.life_var);
  s += real("angle", e.angle);
  s += real("angleVariance", e.angle_var);
  s += real("speed", e.speed);
  s += real("speedVariance", e.speed_var);
  s += real("sourcePositionx", 0);
  s += real("sourcePositiony", 0);
  s += real("sourcePositionVariancex", e.pos_var_x);
  s += real("sourcePositionVariancey", e.pos_var_y);
  s += real("gravityx", e.gravity_x);
  s += real("gravityy", e.gravity_y);
  s += real("radialAcceleration", e.radial);
  s += real("radialAccelVariance", 0);
  s += real("tangentialAcceleration", e.tangential);
  s += real("tangentialAccelVariance", 0);
  s += real("startParticleSize", e.start_size);
  s += real("startParticleSizeVariance", e.start_size_var);
  s += real("finishParticleSize", e.finish_size);
  s += real("finishParticleSizeVariance", e.finish_size_var);
  s += real("rotationStart", 0);
  s += real("rotationStartVariance", 0);
  s += real("rotationEnd", 0);
  s += real("rotationEndVariance", 0);
  // Index i ties the channel name to the array slot: i = 3 writes startColorAlpha from start[3].
  // The joined key is a temporary that lives until the end of its statement, long enough for real
  // to copy it.
  for (int i = 0; i < 4; ++i) {
    s += real(("startColor" + std::string(channel[i])).c_str(), e.start[i]);
    s += real(("startColorVariance" + std::string(channel[i])).c_str(), e.start_var[i]);
    s += real(("finishColor" + std::string(channel[i])).c_str(), e.finish[i]);
    s += real(("finishColorVariance" + std::string(channel[i])).c_str(), e.finish_var[i]);
  }
  s += integer("blendFuncSource", e.blend_src);
  s += integer("blendFuncDestination", e.blend_dst);
  // A string value fits neither helper, so this entry is put together by hand.
  s += std::string("    <key>textureFileName</key>\n    <string>") + kParticleTexture +
       "</string>\n";
  s += "  </dict>\n</plist>\n";
  return s;
}

}  // namespace

std::string backgroundParticles() {
  Emitter e;
  e.max_particles = 60;
  e.life = 9;
  e.life_var = 2;
  // An angle of 270 with variance 12 gives directions from 258 to 282, a narrow downward fan. At
  // speed 70 and a life of 9 a typical particle covers about 630 units before gravity adds its
  // share.
  e.angle = 270;
  e.angle_var = 12;
  e.speed = 70;
  e.speed_var = 25;
  e.pos_var_x = 560;
  e.gravity_y = -4;
  e.start_size = 14;
  e.start_size_var = 8;
  e.finish_size = 6;
  e.start[3] = 0.85;
  e.start_var[2] = 0.1;
  e.finish[3] = 0.2;
  return plist(e);
}

std::string findBurst() {
  Emitter e;
  e.max_particles = 60;
  // Emission stops after 0.25. The longest life is 0.6 + 0.2 = 0.8, so the burst has vanished
  // about 1.05 after it began.
  e.duration = 0.25;
  e.life = 0.6;
  e.life_var = 0.2;
  e.angle = 90;
  // A variance of 180 on either side of 90 covers the full circle.
  e.angle_var = 180;
  e.speed = 170;
  e.speed_var = 60;
  e.start_size = 22;
  e.start_size_var = 6;
  e.finish_size = 4;
  e.start[0] = 1, e.start[1] = 0.85, e.start[2] = 0.25, e.start[3] = 1;
  e.finish[0] = 1, e.finish[1] = 0.45, e.finish[2] = 0, e.finish[3] = 0;
  e.blend_dst = 1;  // additive: the burst glows
  return plist(e);
}

std::string hintMarker() {
  Emitter e;
  // The duration keeps its default of -1, unlike the burst. Speed 45 over a life of 0.5 is about
  // 22 units of travel, which holds the cloud close to its point.
  e.max_particles = 70;
  e.life = 0.5;
  e.life_var = 0.15;
  e.angle = 90;
  e.angle_var = 180;
  e.speed = 45;
  e.speed_var = 15;
  e.pos_var_x = 4;
  e.pos_var_y = 4;
  e.start_size = 42;
  e.start_size_var = 8;
  e.finish_size = 8;
  e.start[0] = 0.45, e.start[1] = 0.95, e.start[2] = 1, e.start[3] = 1;
  e.finish[0] = 0.2, e.finish[1] = 0.4, e.finish[2] = 1, e.finish[3] = 0;
  e.blend_dst = 1;
  return plist(e);
}

}  // namespace assetgen
