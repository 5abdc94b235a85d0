#include "engine/locale/Translated.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/locale/Strings.h"
#include "engine/ui/Text.h"

namespace engine {

void Translated::Awake() {
  if (english.empty())
    if (const Text* text = gameObject().GetComponent<Text>()) english = text->text;
  Apply();
}

void Translated::LateUpdate() {
  if (!applied_ || generation_ != engine().Module<Strings>().generation()) Apply();
}

void Translated::Apply() {
  Text* text = gameObject().GetComponent<Text>();
  // No English text: the caption is the code's to set (a shared part whose text
  // each use fills in).
  if (!text || english.empty()) return;
  Strings& strings = engine().Module<Strings>();
  text->text = strings.Get(english);
  generation_ = strings.generation();
  applied_ = true;
}

void RegisterLocaleComponents(ComponentRegistry& r) {
  r.Register<Translated>("Translated", [](Translated& c, FieldReader& f) { f.Read("english", c.english); });
}

}  // namespace engine
