/* Preloaded into address-sanitizer test runs. Mesa's GL driver keeps blocks in its globals until the process
 * ends, but the GL libraries unload the driver when the display closes; the leak checker, which runs after that,
 * no longer sees those globals and reports the blocks as leaks it cannot even name. Keeping the driver loaded
 * leaves them reachable. */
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
