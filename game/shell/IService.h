#pragma once
// What every game service does: start once, tick every frame and every fixed step.

namespace ZelkProject {

class IService {
 public:
  virtual ~IService() = default;
  virtual void Init() = 0;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
};

}  // namespace ZelkProject
