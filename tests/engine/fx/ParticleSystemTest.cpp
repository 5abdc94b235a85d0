/*
 * Steps particle systems frame by frame and checks their state, particle counts and motion against
 * numbers worked out by hand. Tests start from the same steady settings, change what they need,
 * add the component to an object and let the harness run frames. Play, Pause, Stop and Emit act
 * between frames, while particles age, move and leave during them, so the expected values depend
 * on how many frames lie between two calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/ParticleSystem.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A step of 1/16 s is exact in binary floating point, so times add up without rounding: four
  // frames are exactly 0.25 s.
  ParticleSystemTest() { h.step = 1.0f / 16; }

  // Emits 16 a second for 1/16 s a frame, which is one particle a frame; each lives 0.5 s, or
  // eight frames. Play on awake is off so that tests choose the moment of the start.
  static ParticleSettings Steady() {
    ParticleSettings s;
    s.playOnAwake = false;
    s.rateOverTime = 16;  // one particle a frame
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    return s;
  }

  Harness h;
  Engine& e = h.engine();
};

TEST_F(ParticleSystemTest, StateQueriesFollowPlayPauseStopAndClear) {
  GameObject& o = e.CreateObject("Smoke");
  ParticleSystem& p = o.AddComponent<ParticleSystem>(Steady());
  EXPECT_TRUE(p.isStopped());
  EXPECT_FALSE(p.isAlive());

  p.Play();
  EXPECT_TRUE(p.isPlaying());
  EXPECT_TRUE(p.isAlive()) << "about to emit";
  h.Frames(4);
  EXPECT_EQ(p.particleCount(), 4);

  p.Pause();
  EXPECT_TRUE(p.isPaused());
  EXPECT_FALSE(p.isPlaying());
  // Taken by value, as a reference would follow the particle and the comparison below could not
  // fail.
  glm::vec3 frozen = p.particles().front().position;
  h.Frames(20);
  EXPECT_EQ(p.particleCount(), 4) << "paused particles neither age nor leave";
  EXPECT_EQ(p.particles().front().position, frozen);
  EXPECT_TRUE(p.isAlive());

  p.Play();
  EXPECT_TRUE(p.isPlaying());
  // The four frames before the pause make 4/16 s; the twenty paused ones add nothing.
  EXPECT_FLOAT_EQ(p.time(), 0.25f) << "playing a paused effect resumes it";
  h.Frames(2);
  // Four from before the pause and two new ones; the oldest has lived six of its eight frames.
  EXPECT_EQ(p.particleCount(), 6);

  p.Clear();
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_TRUE(p.isPlaying()) << "clearing does not stop";
  h.Frames(8);

  p.Stop();
  EXPECT_TRUE(p.isStopped());
  EXPECT_TRUE(p.isAlive()) << "particles out live on";
  // The last particle came out in the final frame before Stop and has eight frames to live. After
  // seven frames the older ones are gone and it alone is left; the next frame takes it too.
  h.Frames(7);
  EXPECT_EQ(p.particleCount(), 1);
  h.Frame();
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isAlive());

  // Pausing a stopped effect must not turn the next Play into a resume, which would keep the old
  // time.
  p.Pause();
  p.Play();
  EXPECT_FLOAT_EQ(p.time(), 0) << "playing after a stop starts a new cycle";

  p.Stop(true, true);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ParticleSystemTest, SeededRandomGivesTheSameParticlesWithinTheCone) {
  ParticleSettings s = Steady();
  s.lifetimeMin = 1, s.lifetimeMax = 2;
  s.speedMin = 10, s.speedMax = 20;
  // The spread is the full width of the cone: 40 degrees around 90 gives 70 to 110, the bounds
  // checked below.
  s.direction = 90, s.spread = 40;
  s.rotationMin = -30, s.rotationMax = 30;
  // Each run gets its own harness and a freshly seeded random source, so no earlier draw can shift
  // the sequence. The particles are returned as a copy because the harness ends with the run.
  auto run = [&](std::uint32_t seed) {
    Harness local;
    local.step = 1.0f / 16;
    local.engine().SetRandom(std::make_unique<DefaultRandom>(seed));
    GameObject& o = local.engine().CreateObject("O");
    o.transform().SetPosition({100, 50, 0});
    ParticleSystem& p = o.AddComponent<ParticleSystem>(s);
    p.Play();
    local.Frames(10);
    return p.particles();
  };
  std::vector<Particle> a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 10u);
  ASSERT_EQ(b.size(), a.size());
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].lifetime, b[i].lifetime);
    EXPECT_EQ(a[i].rotation, b[i].rotation);
    // One differing position is enough: single particles of two seeds might agree by chance.
    differs = differs || a[i].position != c[i].position;
    float speed = glm::length(a[i].velocity);
    float angle = glm::degrees(std::atan2(a[i].velocity.y, a[i].velocity.x));
    EXPECT_GE(speed, 10 - 1e-3);
    EXPECT_LE(speed, 20 + 1e-3);
    EXPECT_GE(angle, 70 - 1e-3);
    EXPECT_LE(angle, 110 + 1e-3);
    EXPECT_GE(a[i].lifetime, 1);
    EXPECT_LE(a[i].lifetime, 2);
  }
  EXPECT_TRUE(differs) << "another seed, other particles";
  // A particle appears at the end of its first frame without moving, so ten frames move it nine
  // times. The 50 is the emitter's height.
  EXPECT_NEAR(a.front().position.y - 50, a.front().velocity.y * 9 / 16, 1e-3) << "moved by its speed for nine frames";
}

TEST_F(ParticleSystemTest, BurstsRepeatEachCycleAndAOneShotEffectStopsWhenItsParticlesAreGone) {
  ParticleSettings looping = Steady();
  looping.rateOverTime = 0;
  looping.duration = 1;
  // Longer than the test runs, so no particle leaves and the count is the total of the bursts so
  // far.
  looping.lifetimeMin = looping.lifetimeMax = 10;
  looping.bursts = {{0, 5}, {0.5f, 2}};
  GameObject& o = e.CreateObject("O");
  ParticleSystem& p = o.AddComponent<ParticleSystem>(looping);
  p.Play();
  h.Frame();
  EXPECT_EQ(p.particleCount(), 5);
  h.Seconds(2.5f);  // cycles start at 0, 1 and 2 s; the bursts at 0.5, 1.5 and 2.5 s
  EXPECT_EQ(p.particleCount(), 3 * 5 + 3 * 2);

  ParticleSettings once = Steady();
  once.looping = false;
  once.duration = 1;
  GameObject& q = e.CreateObject("Q");
  ParticleSystem& shot = q.AddComponent<ParticleSystem>(once);
  shot.Play();
  // Emission ends with the duration of 1 s, but the last particles have up to 0.5 s left, which
  // the second wait covers.
  h.Seconds(1);
  EXPECT_FALSE(shot.isEmitting());
  EXPECT_TRUE(shot.isPlaying()) << "still playing while its particles live";
  int left = shot.particleCount();
  EXPECT_GT(left, 0);
  h.Seconds(0.5f);
  EXPECT_TRUE(shot.isStopped());
  EXPECT_FALSE(shot.isAlive());
}

TEST_F(ParticleSystemTest, SizeColourAndGravityOverALifetime) {
  ParticleSettings s = Steady();
  s.rateOverTime = 0;
  s.speedMin = s.speedMax = 0;
  s.lifetimeMin = s.lifetimeMax = 1;
  s.startSize = 10, s.endSize = 0;
  s.startColor = {1, 1, 1, 1}, s.endColor = {1, 0, 0, 0};
  s.gravity = {0, -16};
  s.maxParticles = 3;
  GameObject& o = e.CreateObject("O");
  ParticleSystem& p = o.AddComponent<ParticleSystem>(s);
  p.Emit(5);
  EXPECT_EQ(p.particleCount(), 3) << "no more than maxParticles";
  EXPECT_TRUE(p.isStopped()) << "emitting by hand does not play";
  // Emitted between frames, the particles start at age 0, so eight frames bring them to 0.5 s,
  // half their lifetime: size 10 to 0 gives 5, green 1 to 0 gives 0.5.
  h.Frames(8);
  const Particle& q = p.particles().front();
  EXPECT_FLOAT_EQ(q.size, 5);
  EXPECT_FLOAT_EQ(q.color.g, 0.5f);
  EXPECT_FLOAT_EQ(q.color.a, 0.5f);
  // Gravity adds -16/16 = -1 a frame. The position sums the speeds 1 to 8, which is 36, times 1/16
  // s: -2.25.
  EXPECT_FLOAT_EQ(q.velocity.y, -8);
  // Velocity first, then position, each frame of 1/16 s.
  EXPECT_FLOAT_EQ(q.position.y, -16.0f / 256 * (8 * 9 / 2));
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterAndWorldOnesStayBehind) {
  ParticleSettings s = Steady();
  s.rateOverTime = 0;
  s.speedMin = s.speedMax = 0;
  s.lifetimeMin = s.lifetimeMax = 10;
  GameObject& local = e.CreateObject("Local");
  ParticleSystem& pl = local.AddComponent<ParticleSystem>(s);
  // Set after the first system was added: the checks below rely on that one keeping its local
  // setting.
  s.worldSpace = true;
  GameObject& world = e.CreateObject("World");
  ParticleSystem& pw = world.AddComponent<ParticleSystem>(s);
  h.Frame();
  pl.Emit(1);
  pw.Emit(1);
  local.transform().SetPosition({100, 0, 0});
  world.transform().SetPosition({100, 0, 0});
  local.transform().SetLocalEulerAngles({0, 0, 90});
  h.Frame();
  EXPECT_NEAR(pl.particles().front().position.x, 100, 1e-3);
  // The particle itself has no rotation; the 90 degrees come from the emitter.
  EXPECT_NEAR(pl.particles().front().rotation, 90, 1e-3);
  EXPECT_NEAR(pw.particles().front().position.x, 0, 1e-3);
}

TEST_F(ParticleSystemTest, PlayStopAndPauseReachTheEffectsBelowAndActivationRestarts) {
  ParticleSettings s = Steady();
  GameObject& root = e.CreateObject("Smoke");
  ParticleSystem& top = root.AddComponent<ParticleSystem>(s);
  GameObject& child = e.CreateObject("Sparks", &root.transform());
  ParticleSystem& below = child.AddComponent<ParticleSystem>(s);
  top.Play();
  EXPECT_TRUE(below.isPlaying());
  top.Pause();
  EXPECT_TRUE(below.isPaused());
  top.Stop();
  EXPECT_TRUE(below.isStopped());
  // The false keeps the call to this system, where the plain Play above also started the child.
  top.Play(false);
  EXPECT_TRUE(below.isStopped());
  h.Frames(3);
  EXPECT_TRUE(top.isAlive()) << "its own particles";
  EXPECT_FALSE(below.isAlive());

  s.playOnAwake = true;
  // The child keeps playOnAwake off, so its staying stopped at the end shows that a start by
  // activation does not reach down.
  top.SetSettings(s);
  root.SetActive(false);
  EXPECT_EQ(top.particleCount(), 0) << "an inactive effect shows nothing";
  EXPECT_TRUE(top.isStopped());
  root.SetActive(true);
  EXPECT_TRUE(top.isPlaying()) << "plays on becoming active";
  EXPECT_TRUE(below.isStopped());
}

}  // namespace
