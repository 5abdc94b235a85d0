#pragma once
// A design tool of the design stage: painting, stickers or wheel discs. The design
// stage controller passes it the per-frame calls while it is the active tool.
#include <any>

namespace ZelkProject {

class IObjectScenThird {
 public:
  virtual ~IObjectScenThird() = default;
  virtual bool IsRepair() const = 0;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
  // Called each time the tool becomes active.
  virtual void CreatingTexture() = 0;
  // The choice made in the tool's popup (a colour, a Stiker value or a disc picture).
  virtual void SelectContent(const std::any& param) = 0;
};

}  // namespace ZelkProject
