/*
 * Resizes a picture in two passes, across and then down, using weights worked out once per axis at
 * construction. Each run handles the next band of target rows, counted from the bottom, and done_
 * carries the position to the next call. Colours are summed multiplied by alpha and divided by it
 * again when the pixel is packed.
 */
#include "engine/platform/sdl/PictureResize.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Lists, for each target pixel, the source pixels it draws on and their weights, stored end to end
// in weight from offset. Shrinking 4 to 2 gives radius 2; target 0 has centre 0.5, takes sources 0
// to 2 with 0.75, 0.75 and 0.25, and divides by their sum, 1.75.
PictureResize::Taps PictureResize::MakeTaps(int n, int outN) {
  Taps t;
  float scale = static_cast<float>(outN) / static_cast<float>(n);
  float radius = scale < 1 ? 1 / scale : 1;  // in source pixels
  for (int i = 0; i < outN; ++i) {
    float centre = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
    // Pixels exactly one radius away would weigh 0 and are left out, so at equal sizes each target
    // pixel has a single tap.
    int lo = static_cast<int>(std::floor(centre - radius)) + 1, hi = static_cast<int>(std::ceil(centre + radius)) - 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, n - 1);
    if (hi < lo) lo = hi = std::clamp(static_cast<int>(std::lround(centre)), 0, n - 1);
    t.first.push_back(lo);
    t.count.push_back(hi - lo + 1);
    t.offset.push_back(static_cast<int>(t.weight.size()));
    float sum = 0;
    for (int j = lo; j <= hi; ++j) {
      float wt = std::max(0.0f, 1 - std::abs(static_cast<float>(j) - centre) / radius);
      t.weight.push_back(wt);
      sum += wt;
    }
    auto from = t.weight.begin() + t.offset.back();
    if (sum <= 0) {
      // Only the clamped edge pixel is near: it alone.
      std::fill(from, t.weight.end(), 0.0f);
      *from = 1;
    } else {
      // Taps cut off at the border would otherwise leave the sum below 1 and fade the edge.
      std::for_each(from, t.weight.end(), [&](float& wt) { wt /= sum; });
    }
  }
  return t;
}

// Sizes below 1 become 1, which keeps MakeTaps from dividing by zero. The tap tables read the size
// members, so those must stay declared before them.
PictureResize::PictureResize(int w, int h, int outW, int outH)
    : w_(std::max(w, 1)),
      h_(std::max(h, 1)),
      outW_(std::max(outW, 1)),
      outH_(std::max(outH, 1)),
      across_(MakeTaps(w_, outW_)),
      down_(MakeTaps(h_, outH_)) {}

void PictureResize::Run(std::span<const Color32> in, std::uint32_t* out, int outPitch, int rows, int firstOutRow) {
  int end = std::min(outH_, done_ + std::max(rows, 0));
  if (done_ >= end || in.size() < static_cast<std::size_t>(w_) * h_) return;
  // Source rows resized across (alpha-weighted colour and alpha, 4 floats a pixel),
  // made once for the band: the source rows its target rows need.
  int srcLo = down_.first[static_cast<std::size_t>(done_)];
  // One past the last source row needed. Centres rise with the target row, so the band's first row
  // already gives the lowest source row.
  int srcHi = srcLo;
  for (int oy = done_; oy < end; ++oy)
    srcHi = std::max(srcHi, down_.first[static_cast<std::size_t>(oy)] + down_.count[static_cast<std::size_t>(oy)]);
  std::vector<float> across(static_cast<std::size_t>(srcHi - srcLo) * outW_ * 4);
  for (int y = srcLo; y < srcHi; ++y) {
    const Color32* src = in.data() + static_cast<std::size_t>(y) * w_;
    float* row = across.data() + static_cast<std::size_t>(y - srcLo) * outW_ * 4;
    for (int x = 0; x < outW_; ++x) {
      std::size_t i = static_cast<std::size_t>(x);
      const float* wt = across_.weight.data() + across_.offset[i];
      const Color32* s = src + across_.first[i];
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0, n = across_.count[i]; k < n; ++k) {
        float wa = wt[k] * static_cast<float>(s[k].a);
        r += wa * static_cast<float>(s[k].r);
        g += wa * static_cast<float>(s[k].g);
        b += wa * static_cast<float>(s[k].b);
        a += wa;
      }
      row[4 * i] = r;
      row[4 * i + 1] = g;
      row[4 * i + 2] = b;
      row[4 * i + 3] = a;
    }
  }
  std::vector<float> sum(static_cast<std::size_t>(outW_) * 4);
  // With outH_ 10 and firstOutRow 6, row 0 lands on row 3 of out. firstOutRow must not exceed
  // outH_ - end, or the band's last rows would fall before out.
  for (int oy = done_; oy < end; ++oy) {
    std::size_t o = static_cast<std::size_t>(oy);
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* wt = down_.weight.data() + down_.offset[o];
    for (int k = 0, n = down_.count[o]; k < n; ++k) {
      const float* row = across.data() + static_cast<std::size_t>(down_.first[o] + k - srcLo) * outW_ * 4;
      float wk = wt[k];
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += wk * row[i];
    }
    // Engine rows run bottom-up, the target's top-down.
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(outH_ - 1 - oy - firstOutRow) * outPitch;
    for (int x = 0; x < outW_; ++x) {
      const float* p = sum.data() + 4 * static_cast<std::size_t>(x);
      std::uint32_t pixel = 0;
      // Alpha that rounds to 0 leaves the pixel 0, which also avoids dividing by zero.
      if (p[3] >= 0.5f) {
        // Opaque red averaged equally with a clear pixel sums to alpha 127.5 and red 32512.5;
        // dividing restores red 255, with alpha rounded to 128.
        float inv = 1 / p[3];
        auto channel = [&](float v) { return static_cast<std::uint32_t>(std::min(v * inv + 0.5f, 255.0f)); };
        auto alpha = static_cast<std::uint32_t>(std::min(p[3] + 0.5f, 255.0f));
        pixel = alpha << 24 | channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
      }
      dst[x] = pixel;
    }
  }
  done_ = end;
}

}  // namespace engine
