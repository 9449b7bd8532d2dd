/* Preloaded into sanitizer test runs: the GL libraries unload Mesa's driver when the display closes. The leak
 * checker, which runs after that, no longer sees the driver's globals and reports the blocks they hold as leaks it
 * cannot even name; the thread checker ends the program when a library its suppressions name is unloaded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int isGlDriver(const char* name)
{
    return name && (strstr(name, "_dri.so") || strstr(name, "libGLX_mesa") || strstr(name, "libEGL_mesa"));
}

int dlclose(void* handle)
{
    static int (*next)(void*);
    struct link_map* map = NULL;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && isGlDriver(map->l_name))
        return 0;
    if (!next)
        next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    return next(handle);
}
