#include "engine/app/leak_check.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNPARK_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNPARK_LEAK_CHECK 1
#endif

#if defined(UNPARK_LEAK_CHECK) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>

// Kept loaded, the driver's globals still point at what it holds, which is then no leak (so it is
// with Mesa's software renderer). What a driver does drop is left out by module: the GL stack's
// dispatch libraries, Mesa's loader and drivers, the shader compiler behind the software
// renderer. A leak of the program's own never has one of them on its stack.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n";
}

namespace engine {

void KeepGraphicsDriverForLeakCheck() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // A second reference that is never dropped, marked "never unload": the module's frames keep
        // their names until the leak check at exit.
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace engine

#else

namespace engine {
void KeepGraphicsDriverForLeakCheck() {}
}  // namespace engine

#endif
