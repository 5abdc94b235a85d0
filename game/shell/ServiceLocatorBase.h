/*
 * Owns the services and finds them by interface type. AddService stores each service twice: the
 * owning pointer in order_, which drives the passes, and a plain interface pointer in Services,
 * which GetService reads.
 */
#pragma once
// Services by the interface they were registered under. Registration order is the
// order of every Init, Update and FixedUpdate pass; nothing is ever removed.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Error.h"
#include "game/shell/IService.h"
#include "game/shell/TypeName.h"

namespace ZelkProject {

class IServiceLocator {
 public:
  virtual ~IServiceLocator() = default;
  virtual void Update() = 0;
};

class ServiceLocatorBase : public IServiceLocator {
 public:
  template <class T>
  void AddService(std::unique_ptr<IService> service) {
    // T need not be related to IService: the cast goes through the service's real class, which has
    // to derive from both.
    T* asT = dynamic_cast<T*>(service.get());
    if (!asT) {
      IService& s = *service;
      throw engine::Error("Service " + TypeName(typeid(s)) + " have not implemented interface: " + TypeName<T>());
    }
    // The void pointer holds exactly a T*, so the cast back in GetService is valid only because
    // the key is the same T.
    auto [it, added] = Services.emplace(std::type_index(typeid(T)), asT);
    if (!added) throw engine::Error("Service " + TypeName<T>() + " is already registered");
    // Moving the unique_ptr leaves the service at its address, so pointers in Services survive
    // growth of order_.
    order_.push_back(std::move(service));
  }

  template <class T>
  T& GetService() const {
    auto it = Services.find(std::type_index(typeid(T)));
    if (it == Services.end()) throw engine::Error("Service " + TypeName<T>() + " is not registered!");
    return *static_cast<T*>(it->second);
  }

  void InitServices() {
    // A service must not call AddService during a pass, as growing order_ would invalidate this
    // loop.
    for (auto& s : order_) s->Init();
  }
  void Update() override {
    for (auto& s : order_) s->Update();
  }
  void FixedUpdate() {
    for (auto& s : order_) s->FixedUpdate();
  }

  const std::vector<std::unique_ptr<IService>>& services() const { return order_; }

 protected:
  // Interface -> service, pointing into order_.
  std::unordered_map<std::type_index, void*> Services;

 private:
  std::vector<std::unique_ptr<IService>> order_;
};

}  // namespace ZelkProject
