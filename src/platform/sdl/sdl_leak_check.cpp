// The sanitizer build's leak check, made to look at our own code: what the host's libraries
// keep until the process ends (the session bus connection, X's caches, the GL driver's tables)
// is not counted, by library name, and everything else is reported as usual.
//
// Naming a library only works while it is still loaded when the check runs at the end. The GL
// driver is not: SDL unloads it when the window closes, and the driver unloads its own parts.
// What the unloaded code still held then shows as leaks in "<unknown module>", which no name
// can match. So in a sanitizer build nothing is ever unloaded (dlclose does nothing): the
// driver's blocks stay reachable from its own tables, and anything it really leaks carries its
// name. A normal build has neither piece.
#if defined(__SANITIZE_ADDRESS__)
#define HOOFSTORM_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOOFSTORM_LEAK_CHECK 1
#endif
#endif

#ifdef HOOFSTORM_LEAK_CHECK

extern "C" {

// Read by LeakSanitizer when it starts; LSAN_OPTIONS (a suppressions file among them) adds to
// these. Which suppressions were used is not worth a report of its own.
const char* __lsan_default_options() { return "print_suppressions=0"; }

const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}

// Takes the place of the C library's for every library in the process.
int dlclose(void*) { return 0; }

}  // extern "C"

#endif
