// What an X display offers this program, asked of the X server itself: whether there is a GPU
// to draw with, and whether a window manager will put the window into fullscreen.
//
// Without a GPU, SDL's OpenGL renderer still starts, on Mesa's software rasteriser: a dozen
// threads, a hundred megabytes and most of a core for a picture the window surface shows for
// next to nothing. So before any OpenGL starts: a virtual frame buffer (no direct rendering
// extension), a display over the network (direct rendering needs a local server) and a
// machine whose only OpenGL is a software one (Mesa says so without making a context) all
// count as no GPU.
//
// SDL already brings in Xlib; the few functions needed are looked up in the loaded library,
// as the X error guard does.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string>

#include "platform/sdl/sdl_backend.h"

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xatom.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct Xlib {
    bool loaded = false;
    Bool (*queryExtension)(Display*, const char*, int*, int*, int*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                             unsigned long*, unsigned long*, unsigned char**) = nullptr;
    int (*freeData)(void*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*defaultScreen)(Display*) = nullptr;
    char* (*displayString)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
};

template <typename Function>
void lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
}

const Xlib& xlib() {
    static Xlib x;
    static bool tried = false;
    if (tried) return x;
    tried = true;
    void* library = SDL_LoadObject("libX11.so.6");  // kept loaded: SDL holds it too
    if (library == nullptr) return x;
    lookUp(library, "XQueryExtension", x.queryExtension);
    lookUp(library, "XInternAtom", x.internAtom);
    lookUp(library, "XGetWindowProperty", x.getWindowProperty);
    lookUp(library, "XFree", x.freeData);
    lookUp(library, "XDefaultRootWindow", x.defaultRootWindow);
    lookUp(library, "XDefaultScreen", x.defaultScreen);
    lookUp(library, "XDisplayString", x.displayString);
    lookUp(library, "XSync", x.sync);
    lookUp(library, "XSetErrorHandler", x.setErrorHandler);
    x.loaded = x.queryExtension && x.internAtom && x.getWindowProperty && x.freeData &&
               x.defaultRootWindow && x.defaultScreen && x.displayString && x.sync &&
               x.setErrorHandler;
    return x;
}

Display* x11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

bool hasExtension(Display* display, const char* name) {
    int opcode, event, error;
    return xlib().queryExtension(display, name, &opcode, &event, &error) != 0;
}

// A display named host:N (rather than :N or unix:N) is reached over the network.
bool overTheNetwork(Display* display) {
    std::string name = xlib().displayString(display);
    size_t colon = name.rfind(':');
    std::string host = colon == std::string::npos ? "" : name.substr(0, colon);
    return !host.empty() && host != "unix";
}

// Mesa's answer, without a context: 1 when its renderer for the screen runs on a GPU, 0 when
// it is software, -1 when there is no Mesa to ask (another vendor's OpenGL).
int mesaRendererAccelerated(Display* display) {
    void* gl = SDL_LoadObject("libGL.so.1");
    if (gl == nullptr) return 0;  // no OpenGL at all: nothing for a renderer to use
    using QueryExtensions = const char* (*)(Display*, int);
    using GetProcAddress = void* (*)(const unsigned char*);
    using QueryRenderer = Bool (*)(Display*, int, int, int, unsigned int*);
    QueryExtensions queryExtensions = nullptr;
    GetProcAddress getProcAddress = nullptr;
    lookUp(gl, "glXQueryExtensionsString", queryExtensions);
    lookUp(gl, "glXGetProcAddressARB", getProcAddress);
    int screen = xlib().defaultScreen(display);
    const char* extensions = queryExtensions ? queryExtensions(display, screen) : nullptr;
    int answer = -1;
    if (extensions != nullptr && getProcAddress != nullptr &&
        std::strstr(extensions, "GLX_MESA_query_renderer") != nullptr) {
        auto queryRenderer = reinterpret_cast<QueryRenderer>(getProcAddress(
            reinterpret_cast<const unsigned char*>("glXQueryRendererIntegerMESA")));
        constexpr int kRendererAccelerated = 0x8186;  // GLX_RENDERER_ACCELERATED_MESA
        unsigned int value = 0;
        if (queryRenderer != nullptr &&
            queryRenderer(display, screen, 0, kRendererAccelerated, &value))
            answer = value != 0 ? 1 : 0;
    }
    // libGL stays loaded: SDL's renderer will use it.
    return answer;
}

int ignoreError(Display*, XErrorEvent*) { return 0; }

// A 32-bit property of `window` as a list of values.
bool readProperty(Display* display, Window window, Atom property, Atom type,
                  unsigned long* values, unsigned long capacity, unsigned long* count) {
    Atom actualType;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    *count = 0;
    if (xlib().getWindowProperty(display, window, property, 0, static_cast<long>(capacity),
                                 False, type, &actualType, &format, &items, &after,
                                 &data) != Success ||
        data == nullptr)
        return false;
    if (actualType == type && format == 32) {
        auto* longs = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < items && i < capacity; ++i) values[i] = longs[i];
        *count = items < capacity ? items : capacity;
    }
    xlib().freeData(data);
    return *count > 0;
}

}  // namespace

HostGpu sdlX11HostGpu(SDL_Window* window) {
    Display* display = x11DisplayOf(window);
    if (display == nullptr) return HostGpu::unknown;
    if (!xlib().loaded) return HostGpu::unknown;
    if (overTheNetwork(display)) return HostGpu::none;
    bool directRendering = hasExtension(display, "DRI3") || hasExtension(display, "DRI2");
    bool nvidia = hasExtension(display, "NV-GLX");
    if (!directRendering && !nvidia) return HostGpu::none;
    if (!directRendering) return HostGpu::present;  // the vendor's own driver
    return mesaRendererAccelerated(display) == 0 ? HostGpu::none : HostGpu::present;
}

bool sdlX11HasFullscreenManager(SDL_Window* window) {
    Display* display = x11DisplayOf(window);
    if (display == nullptr || !xlib().loaded) return true;  // not X: SDL's fullscreen works
    const Xlib& x = xlib();
    Window root = x.defaultRootWindow(display);
    unsigned long check[1];
    unsigned long count = 0;
    Atom checkAtom = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    if (!readProperty(display, root, checkAtom, XA_WINDOW, check, 1, &count)) return false;
    // The manager's own window names itself; a manager that has gone leaves a stale id behind,
    // which the server answers with an error, so errors are ignored for the look.
    x.sync(display, False);
    Xlib::ErrorHandler previous = x.setErrorHandler(ignoreError);
    unsigned long self[1];
    bool alive = readProperty(display, static_cast<Window>(check[0]), checkAtom, XA_WINDOW, self,
                              1, &count) &&
                 self[0] == check[0];
    x.sync(display, False);
    x.setErrorHandler(previous);
    if (!alive) return false;
    unsigned long supported[512];
    Atom supportedAtom = x.internAtom(display, "_NET_SUPPORTED", False);
    if (!readProperty(display, root, supportedAtom, XA_ATOM, supported, 512, &count)) return false;
    Atom fullscreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long i = 0; i < count; ++i)
        if (supported[i] == fullscreen) return true;
    return false;
}

#else

HostGpu sdlX11HostGpu(SDL_Window*) { return HostGpu::unknown; }
bool sdlX11HasFullscreenManager(SDL_Window*) { return true; }

#endif
