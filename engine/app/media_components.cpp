/*
 * Runs both registrations inside a static's initialiser, which C++ executes once even if threads
 * call together.
 */
#include "engine/app/media_components.h"

#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"

namespace engine {

void RegisterMediaComponents() {
  static const bool registered = [] {
    RegisterRenderComponents();
    ui::RegisterUiComponents();
    return true;
  }();
  (void)registered;
}

}  // namespace engine
