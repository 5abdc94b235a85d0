/*
 * Times each frame by noting the clocks when the engine polls input and again once the wrapped
 * backend has presented. Both calls only add to memory, and Write later turns the samples into
 * text. A frame's index is its position in frames_, which is also what the scene marks refer to.
 */
#include "app/FrameStats.h"

#include <time.h>

#include <cstdio>
#include <fstream>

namespace app {

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the calling thread, in ms.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

FrameStatsBackend::FrameStatsBackend(engine::Backend& inner, std::chrono::steady_clock::time_point programStart)
    : inner_(inner), programStart_(programStart) {
  // Room for 16384 frames, about 4.5 minutes at 60 a second, before push_back has to reallocate.
  frames_.reserve(1 << 14);
}

void FrameStatsBackend::PollEvents(std::vector<engine::InputEvent>& out) {
  // The engine polls first thing in a frame.
  frameStart_ = std::chrono::steady_clock::now();
  frameCpuStart_ = ThreadCpuMs();
  inFrame_ = true;
  inner_.PollEvents(out);
}

void FrameStatsBackend::Present(const engine::DrawList& list) {
  // Forwarded before the clocks are read, so the cost of presenting counts towards the frame.
  inner_.Present(list);
  auto end = std::chrono::steady_clock::now();
  double cpu = ThreadCpuMs();
  // A frame drawn without a tick before it (none is, today) is counted from here.
  if (!inFrame_) {
    frameStart_ = end;
    frameCpuStart_ = cpu;
  }
  frames_.push_back({Ms(end - programStart_), Ms(end - frameStart_), cpu - frameCpuStart_});
  inFrame_ = false;
}

bool FrameStatsBackend::Write(const std::string& path) const {
  std::ofstream out(path);
  if (!out) return false;
  auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(programStart_.time_since_epoch()).count();
  out << "# carfix frame stats: frame index, end of the frame in ms since the program started, length of the frame in ms, "
         "processor time of the main thread in the frame in ms\n"
      << "# program start on the monotonic clock: " << startNs << " ns\n";
  char line[96];
  for (const SceneMark& m : scenes_) out << "# scene " << m.buildIndex << " first shown in frame " << m.firstFrame << "\n";
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    std::snprintf(line, sizeof line, "%zu %.3f %.3f %.3f\n", i, frames_[i].endMs, frames_[i].lengthMs, frames_[i].cpuMs);
    out << line;
  }
  // Flushing here brings out an error, such as a full disk, that buffered output would otherwise
  // hide until the stream is destroyed.
  return static_cast<bool>(out.flush());
}

}  // namespace app
